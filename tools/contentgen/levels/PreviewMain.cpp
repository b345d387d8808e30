// contentgen_levels_preview FOLDER: writes every generated level item (with its usual file
// extension where it is a picture) and the contact-sheet panels as PNG files into FOLDER.
#include <cstdio>   // FILE, fprintf
#include <string>   // paths
#include <vector>   // bytes

#include "levelmaker/ImageEncode.h"   // PNG of the panels
#include "tools/contentgen/levels/LevelContent.h"  // the items
#include "levelmaker/Raster.h"        // Canvas

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string extensionOf(const std::vector<uint8_t>& b) {
    if (b.size() > 4 && b[0] == 0x89 && b[1] == 'P') return ".png";
    if (b.size() > 3 && b[0] == 0xFF && b[1] == 0xD8) return ".jpg";
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace contentgen::levels;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    for (const GeneratedItem& item : generateAll())
        if (!writeFile(dir + "/" + item.name + extensionOf(item.bytes), item.bytes)) {
            std::fprintf(stderr, "cannot write %s\n", item.name.c_str());
            return 1;
        }
    for (const PreviewImage& p : contactSheetPanels()) {
        Canvas c(p.width, p.height);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                uint32_t v = p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
                c.set(x, y, {float((v >> 16) & 255) / 255.f, float((v >> 8) & 255) / 255.f, float(v & 255) / 255.f},
                      float(v >> 24) / 255.f);
            }
        if (!writeFile(dir + "/" + p.name + ".png", encodePng(c))) {
            std::fprintf(stderr, "cannot write %s\n", p.name.c_str());
            return 1;
        }
    }
    return 0;
}
