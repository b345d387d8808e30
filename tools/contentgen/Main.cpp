// tesselar-contentgen: writes the game's archive, and on request a contact sheet of its pictures.
//
//   tesselar-contentgen --out ARCHIVE [--contact-sheet PNG]
//   tesselar-contentgen --from ARCHIVE --contact-sheet PNG
//   tesselar-contentgen --icon SIZE PNG [--icon SIZE PNG]...
//
// The icons are the window icon's design (shell/BuiltinArt) drawn at SIZE x SIZE pixels, for
// the desktop's icon theme; they may come with either of the other uses.
#include <cstdio>      // FILE, fprintf
#include <cstdlib>     // strtol
#include <cstring>     // strcmp
#include <exception>   // exception
#include <filesystem>  // rename
#include <fstream>     // reading an archive
#include <iterator>    // istreambuf_iterator
#include <string>
#include <utility>     // pair
#include <vector>

#include "resources/ArchiveFormat.h"
#include "shell/BuiltinArt.h"
#include "tools/contentgen/Encode.h"
#include "tools/contentgen/Generator.h"

namespace {

// Exit status 2 marks a bad command line.
int usage() {
    std::fprintf(stderr,
                 "usage: tesselar-contentgen --out ARCHIVE [--contact-sheet PNG]\n"
                 "       tesselar-contentgen --from ARCHIVE --contact-sheet PNG\n"
                 "       tesselar-contentgen --icon SIZE PNG [--icon SIZE PNG]...\n");
    return 2;
}

// Writes to path + ".tmp" and renames only after the write and the close both succeed, so path
// never holds a partial file. A failed rename also returns false.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    return ok && !ec;
}

// Reads the whole file and parses its directory with archive::readDirectory. Each entry is then
// copied out by its offset and size into an Item.
bool readArchive(const std::string& path, std::vector<archive::Item>& items, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    archive::MemorySource src(bytes.data(), bytes.size());
    archive::Directory dir;
    if (!archive::readDirectory(src, bytes.size(), dir, error)) return false;
    for (const archive::Entry& e : dir.entries)
        items.push_back(archive::Item{e.name, std::vector<uint8_t>(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size)});
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, from, sheet;
    std::vector<std::pair<int, std::string>> icons;
    for (int i = 1; i < argc; ++i) {
        // Takes the next argument as the option's value; returns false if none is left.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) return false;
            dst = argv[++i];
            return true;
        };
        bool ok = false;
        if (!std::strcmp(argv[i], "--out")) ok = value(out);
        else if (!std::strcmp(argv[i], "--from")) ok = value(from);
        else if (!std::strcmp(argv[i], "--contact-sheet")) ok = value(sheet);
        else if (!std::strcmp(argv[i], "--icon") && i + 2 < argc) {
            char* end = nullptr;
            long size = std::strtol(argv[i + 1], &end, 10);
            // The whole argument must be decimal, so "64px" is rejected, and the value must lie in
            // 16..1024.
            ok = end && *end == 0 && size >= 16 && size <= 1024;
            if (ok) icons.emplace_back(int(size), argv[i + 2]);
            i += 2;
        }
        if (!ok) return usage();
    }
    // Icons are written before any archive work, so a later archive failure still leaves them on
    // disk.
    for (const auto& [size, path] : icons) {
        BuiltinPicture p = builtinIcon(size);
        // An icon whose drawn width differs from the requested size is treated as a write failure.
        if (p.width != size || !writeFile(path, cg::encodePngWords(p.pixels, p.width, p.height))) {
            std::fprintf(stderr, "tesselar-contentgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // Icons alone are a complete run.
    if (!icons.empty() && out.empty() && from.empty()) return 0;
    // Exactly one of --out and --from is needed, and --from also needs --contact-sheet; for
    // example, --out with --from prints the usage.
    if (out.empty() == from.empty() || (!from.empty() && sheet.empty())) return usage();
    try {
        std::vector<archive::Item> items;
        if (!out.empty()) {
            cg::GenerateReport report;
            items = cg::generateArchive(&report);
            std::string tmp = out + ".tmp", error;
            FILE* f = std::fopen(tmp.c_str(), "wb");
            if (!f) {
                std::fprintf(stderr, "tesselar-contentgen: cannot write %s\n", tmp.c_str());
                return 1;
            }
            // The archive goes to a ".tmp" file first, like writeFile, then replaces out only if
            // the write and the close succeed.
            bool ok = archive::writeArchive(f, items, error);
            ok = std::fclose(f) == 0 && ok;
            if (!ok) {
                std::fprintf(stderr, "tesselar-contentgen: %s\n", error.empty() ? "write failed" : error.c_str());
                std::remove(tmp.c_str());
                return 1;
            }
            // This rename throws on failure; std::filesystem::filesystem_error derives from
            // std::exception, so the catch below reports it.
            std::filesystem::rename(tmp, out);
            // Notes when the sound or level parts were not built into this tool.
            std::printf("tesselar-contentgen: %zu items%s%s\n", items.size(), report.audio ? "" : " (no sounds yet)",
                        report.levels ? "" : " (no levels yet)");
        } else {
            std::string error;
            if (!readArchive(from, items, error)) {
                std::fprintf(stderr, "tesselar-contentgen: %s\n", error.c_str());
                return 1;
            }
        }
        // The sheet comes from the generated items or the items read back, whichever branch ran.
        if (!sheet.empty() && !writeFile(sheet, cg::contactSheet(items))) {
            std::fprintf(stderr, "tesselar-contentgen: cannot write %s\n", sheet.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tesselar-contentgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
