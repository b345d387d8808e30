#pragma once
// The archive being built: named items with their bytes, pictures encoded in the format their
// use calls for, text items with their trailing NUL, and the section-text writer.
#include <cstdint>  // bytes
#include <set>      // names in use
#include <string>   // names, texts
#include <vector>   // items, params

#include "resources/ArchiveFormat.h"  // archive::Item
#include "tools/contentgen/Paint.h"   // Image

namespace cg {

enum class Format {
    Png,   // RGBA: soft edges, pixel hit tests
    Jpeg,  // large opaque pictures
    Gif    // small palette pieces, one transparent index
};

class Content {
public:
    // Encodes and adds a picture; throws std::runtime_error on a repeated name.
    void picture(const std::string& name, const Image& img, Format format);
    // A text item: the bytes followed by one NUL.
    void text(const std::string& name, const std::string& body);
    void bytes(const std::string& name, std::vector<uint8_t> data);
    bool has(const std::string& name) const { return names.count(name) != 0; }
    const std::vector<archive::Item>& items() const { return list; }
    std::vector<archive::Item>& items() { return list; }

private:
    std::set<std::string> names;
    std::vector<archive::Item> list;
};

// A 32-bit ARGB colour as the signed number the section text must carry (alpha >= 0x80 gives
// a negative value).
long long signedColour(uint32_t argb);

// Builder of a section text ("datfile" and the dialog sub-lists): CR LF line ends, no comments.
class SectionText {
public:
    void header(const std::string& section);  // "<sprites>", "<data>", "<sounds>", "<end>"
    void line(const std::string& text);
    void numbers(const std::vector<long long>& values);
    // name type [image ...] number [number ...]
    void sprite(const std::string& name, const std::string& type, const std::vector<std::string>& images,
                const std::vector<long long>& params);
    const std::string& str() const { return body; }

private:
    std::string body;
};

}  // namespace cg
