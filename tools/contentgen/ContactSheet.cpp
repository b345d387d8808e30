// The contact sheet: every picture of an archive, decoded by the game's own decoders, on a
// grid with its item name, format and size.
#include <algorithm>  // min, max
#include <cstring>    // memcmp

#include "gfx/ImageCodec.h"
#include "tools/contentgen/Encode.h"
#include "tools/contentgen/Generator.h"
#include "tools/contentgen/Style.h"
#ifdef TESSELAR_CONTENTGEN_LEVELS
#include "tools/contentgen/levels/LevelContent.h"
#endif

namespace cg {

namespace {

// Recognises a picture by its leading signature bytes: either GIF header, the eight-byte PNG
// signature, or the JPEG start-of-image marker followed by 0xFF. Any other item, such as a text or
// a table, gives null and is left off the sheet.
const char* formatOf(const std::vector<uint8_t>& b) {
    if (b.size() >= 6 && (!std::memcmp(b.data(), "GIF87a", 6) || !std::memcmp(b.data(), "GIF89a", 6))) return "GIF";
    if (b.size() >= 8 && !std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8)) return "PNG";
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "JPEG";
    return nullptr;
}

// Turns decoded 0xAARRGGBB words into the image's four float channels, with colour multiplied by
// alpha. Without transparency the alpha byte is ignored and every pixel is opaque. For example,
// 0x80FF0000 with transparency gives alpha and red both about 0.502.
Image fromWords(const codec::Decoded& d) {
    Image img(d.width, d.height);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            uint32_t c = d.pixels[size_t(y) * size_t(d.width) + size_t(x)];
            float a = d.hasTransparency ? float(c >> 24) / 255.0f : 1.0f;
            float* p = img.px(x, y);
            p[0] = float((c >> 16) & 255) / 255.0f * a;
            p[1] = float((c >> 8) & 255) / 255.0f * a;
            p[2] = float(c & 255) / 255.0f * a;
            p[3] = a;
        }
    return img;
}

}  // namespace

std::vector<uint8_t> contactSheet(const std::vector<archive::Item>& items) {
    struct Entry {
        std::string label;
        Image img;
    };
    std::vector<Entry> entries;
    for (const archive::Item& it : items) {
        const char* fmt = formatOf(it.data);
        if (!fmt) continue;
        codec::Decoded d;
        std::string label = it.name;
        // A picture whose signature matches but which fails to decode still gets a box, holding a
        // blank 8 x 8 image and a warning label, so it shows on the sheet instead of vanishing.
        if (!codec::decode(it.data.data(), it.data.size(), d)) {
            entries.push_back({label + " (does not decode!)", Image(8, 8)});
            continue;
        }
        entries.push_back({label + "  " + fmt + " " + std::to_string(d.width) + "x" + std::to_string(d.height), fromWords(d)});
    }
#ifdef TESSELAR_CONTENTGEN_LEVELS
    // Each land's cells and stones, and a thumbnail of every board.
    for (const auto& panel : contentgen::levels::contactSheetPanels()) {
        // Panels with no area are skipped. The others are wrapped as transparent decoded words so
        // they go through the same conversion as archive pictures.
        if (panel.width <= 0 || panel.height <= 0) continue;
        codec::Decoded d;
        d.width = panel.width;
        d.height = panel.height;
        d.hasTransparency = true;
        d.pixels.reset(new uint32_t[panel.pixels.size()]);
        std::copy(panel.pixels.begin(), panel.pixels.end(), d.pixels.get());
        entries.push_back({"[" + panel.name + "]", fromWords(d)});
    }
#endif
    // Six columns of 260 x 200 boxes, each with 22 px of label room beneath and 10 px padding,
    // plus 40 px at the top for the heading. For example, 13 entries give 3 rows, W = 6 * 270 + 10
    // = 1630 and H = 3 * 232 + 10 + 40 = 746.
    const int cols = 6, boxW = 260, boxH = 200, labelH = 22, pad = 10;
    int rows = int((entries.size() + cols - 1) / cols);
    int W = cols * (boxW + pad) + pad, H = rows * (boxH + labelH + pad) + pad + 40;
    Image sheet(W, H);
    sheet.fill(solid(hex(0x2A2A2E)));
    style::TextStyle head;
    head.size = 20;
    head.fill = head.fillBottom = hex(0xFFFFFF);
    head.outlineWidth = 0;
    head.shadow = 0;
    style::text(sheet, "tesselarui.bin: " + std::to_string(entries.size()) + " pictures", float(pad), 28, 0, head);
    style::TextStyle lab;
    lab.face = Face::Condensed;
    lab.size = 11;
    lab.fill = lab.fillBottom = hex(0xE8E8E8);
    lab.outlineWidth = 0;
    lab.shadow = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        int bx = pad + int(i % cols) * (boxW + pad), by = 40 + pad + int(i / cols) * (boxH + labelH + pad);
        // A checkerboard shows transparency.
        Image box(boxW, boxH);
        box.fill([](float x, float y) {
            bool dark = (int(x / 8) + int(y / 8)) % 2;
            return dark ? hex(0x5A5A60) : hex(0x76767C);
        });
        const Image& img = entries[i].img;
        // The scale is capped at 1, so pictures are shrunk to fit with their aspect kept but never
        // enlarged. A 520 x 100 picture gives k = 0.5 and is drawn 260 x 50, centred 75 px down.
        float k = std::min(1.0f, std::min(float(boxW) / float(img.width()), float(boxH) / float(img.height())));
        int tw = std::max(1, int(float(img.width()) * k)), th = std::max(1, int(float(img.height()) * k));
        box.draw(k < 1 ? img.resized(tw, th) : img, (boxW - tw) / 2, (boxH - th) / 2);
        sheet.draw(box, bx, by);
        style::text(sheet, entries[i].label, float(bx), float(by + boxH + 15), 0, lab);
    }
    return encodePngRgb(sheet);
}

}  // namespace cg
