/*
 * Gathers the archive's named items and builds section texts. Content::bytes is the one point
 * every item passes through: picture encodes by format and text appends a NUL, then both hand
 * their bytes to it. Its checks therefore cover all items, and items stay in insertion order.
 * SectionText appends each line with CR LF, and its header, numbers and sprite methods all go
 * through line.
 */
#include "tools/contentgen/Content.h"

#include <stdexcept>  // runtime_error

#include "tools/contentgen/Encode.h"  // encoders

namespace cg {

void Content::picture(const std::string& name, const Image& img, Format format) {
    switch (format) {
        case Format::Png: bytes(name, encodePng(img)); break;
        case Format::Jpeg: bytes(name, encodeJpeg(img, 90)); break;
        case Format::Gif: bytes(name, encodeGif(img)); break;
    }
}

void Content::text(const std::string& name, const std::string& body) {
    std::vector<uint8_t> data(body.begin(), body.end());
    data.push_back(0);
    bytes(name, std::move(data));
}

// Names must be 1 to 255 characters and unused. Both checks throw before anything is stored, so
// the name set and the item list stay in step.
void Content::bytes(const std::string& name, std::vector<uint8_t> data) {
    if (name.empty() || name.size() > 255) throw std::runtime_error("bad item name \"" + name + "\"");
    if (!names.insert(name).second) throw std::runtime_error("item \"" + name + "\" made twice");
    list.push_back(archive::Item{name, std::move(data)});
}

// Reinterprets the bits as int32 before widening, so 0xFF000000 becomes -16777216 rather than
// 4278190080.
long long signedColour(uint32_t argb) { return (long long)int32_t(argb); }

void SectionText::header(const std::string& section) { line(section); }

void SectionText::line(const std::string& text) {
    body += text;
    body += "\r\n";
}

void SectionText::numbers(const std::vector<long long>& values) {
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) s += ' ';
        s += std::to_string(values[i]);
    }
    line(s);
}

void SectionText::sprite(const std::string& name, const std::string& type, const std::vector<std::string>& images,
                         const std::vector<long long>& params) {
    if (params.empty()) throw std::runtime_error("sprite entry \"" + name + "\" needs a number");
    // An empty name is written as two quote marks so that the type and numbers keep their field
    // positions.
    std::string s = name.empty() ? "\"\"" : name;
    s += ' ';
    s += type;
    for (const std::string& img : images) {
        s += ' ';
        s += img;
    }
    for (long long p : params) {
        s += ' ';
        s += std::to_string(p);
    }
    line(s);
}

}  // namespace cg
