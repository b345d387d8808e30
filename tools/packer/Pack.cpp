// tesselar-pack: the command-line packer for resource archives and image packs.
//
//   tesselar-pack create ARCHIVE [--keep-ext] [--blob FILE] INPUT...
//   tesselar-pack list ARCHIVE
//   tesselar-pack check ARCHIVE                          (every item against the checksum item)
//   tesselar-pack extract ARCHIVE ITEM [OUTFILE]        (no OUTFILE or "-": standard output)
//   tesselar-pack imagepack PACK [--keep-ext] INPUT...
//   tesselar-pack imagelist PACK
//
// An INPUT is a file, a folder (every regular file below it, in name order), NAME=FILE (the
// item gets that exact name), or @LISTFILE (one INPUT per line; empty lines and lines starting
// with '#' are skipped).  An item is named after its file without the extension ("back1.png"
// gives "back1") unless --keep-ext is given, which keeps the whole file name ("theme.s3m").
// "create" adds the item "ItemChecksums" holding each item's size and CRC-32 (replacing one
// given among the inputs); "check" reads every item back against it.
#include "resources/ArchiveFormat.h"
#include "resources/ImagePack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: tesselar-pack create ARCHIVE [--keep-ext] [--blob FILE] INPUT...\n"
                 "       tesselar-pack list ARCHIVE\n"
                 "       tesselar-pack check ARCHIVE\n"
                 "       tesselar-pack extract ARCHIVE ITEM [OUTFILE]\n"
                 "       tesselar-pack imagepack PACK [--keep-ext] INPUT...\n"
                 "       tesselar-pack imagelist PACK\n"
                 "INPUT: FILE, FOLDER, NAME=FILE or @LISTFILE\n");
    return 1;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string itemName(const fs::path& file, bool keepExt) {
    std::string name = file.filename().string();
    if (keepExt) return name;
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Expands one INPUT into (name, path) pairs.
bool expand(const std::string& input, bool keepExt, std::vector<std::pair<std::string, std::string>>& out) {
    if (!input.empty() && input[0] == '@') {
        std::ifstream list(input.substr(1));
        if (!list) {
            std::fprintf(stderr, "tesselar-pack: cannot read the list %s\n", input.c_str() + 1);
            return false;
        }
        std::string line;
        while (std::getline(list, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            if (!expand(line, keepExt, out)) return false;
        }
        return true;
    }
    size_t eq = input.find('=');
    std::error_code ec;
    // A NAME=FILE argument is a plain file only when such a file exists (a name too long for
    // the file system is simply not one).
    if (eq != std::string::npos && !fs::exists(input, ec)) {
        out.emplace_back(input.substr(0, eq), input.substr(eq + 1));
        return true;
    }
    if (fs::is_directory(input, ec)) {
        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(input, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file()) files.push_back(it->path());
        if (ec) {
            std::fprintf(stderr, "tesselar-pack: cannot read the folder %s: %s\n", input.c_str(), ec.message().c_str());
            return false;
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) out.emplace_back(itemName(f, keepExt), f.string());
        return true;
    }
    out.emplace_back(itemName(fs::path(input), keepExt), input);
    return true;
}

// Parses the options and inputs after the output name into items.
bool gather(int argc, char** argv, int first, std::vector<archive::Item>& items, std::vector<uint8_t>* blob) {
    bool keepExt = false;
    std::vector<std::string> inputs;
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep-ext") == 0) {
            keepExt = true;
        } else if (blob && std::strcmp(argv[i], "--blob") == 0 && i + 1 < argc) {
            if (!readFile(argv[++i], *blob)) {
                std::fprintf(stderr, "tesselar-pack: cannot read %s\n", argv[i]);
                return false;
            }
        } else {
            inputs.push_back(argv[i]);
        }
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& in : inputs)
        if (!expand(in, keepExt, files)) return false;
    for (auto& [name, path] : files) {
        if (name.size() > 255) {
            std::fprintf(stderr, "tesselar-pack: the item name \"%.40s...\" is longer than 255 bytes\n", name.c_str());
            return false;
        }
        archive::Item item;
        item.name = name;
        if (!readFile(path, item.data)) {
            std::fprintf(stderr, "tesselar-pack: cannot read %s\n", path.c_str());
            return false;
        }
        items.push_back(std::move(item));
    }
    return true;
}

// Writes through a temporary file and renames it, so a failed run leaves no half archive.
template <class Writer>
int writeOut(const std::string& path, Writer write) {
    std::string tmp = path + ".part";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "tesselar-pack: cannot create %s: %s\n", tmp.c_str(), std::strerror(errno));
        return 1;
    }
    std::string error;
    bool ok = write(f, error);
    ok = (std::fclose(f) == 0) && ok;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        std::remove(tmp.c_str());
        std::fprintf(stderr, "tesselar-pack: %s: %s\n", path.c_str(), error.empty() ? "write failed" : error.c_str());
        return 1;
    }
    return 0;
}

class FileSource : public archive::ByteSource {
public:
    explicit FileSource(FILE* f) : file(f) {}
    bool readExact(void* buf, size_t n) override { return n == 0 || std::fread(buf, 1, n, file) == n; }
private:
    FILE* file;
};

class FileStream : public imagepack::Stream {
public:
    explicit FileStream(FILE* f) : file(f) {}
    int readByte() override { return std::fgetc(file); }
    int readBlock(uint8_t* buf, int n) override { return int(std::fread(buf, 1, size_t(n), file)); }
private:
    FILE* file;
};

bool openDirectory(const std::string& path, FILE*& f, archive::Directory& dir) {
    f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "tesselar-pack: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::error_code ec;
    uint64_t size = fs::file_size(path, ec);
    FileSource src(f);
    std::string error;
    if (ec || !archive::readDirectory(src, size, dir, error)) {
        std::fprintf(stderr, "tesselar-pack: %s is not a valid archive: %s\n", path.c_str(),
                     ec ? ec.message().c_str() : error.c_str());
        std::fclose(f);
        return false;
    }
    if (dir.dropped)
        std::fprintf(stderr, "tesselar-pack: %s: %d entries point outside the file and are ignored\n", path.c_str(),
                     dir.dropped);
    return true;
}

int list(const std::string& path) {
    FILE* f;
    archive::Directory dir;
    if (!openDirectory(path, f, dir)) return 1;
    std::fclose(f);
    for (const archive::Entry& e : dir.entries) std::printf("%10u %10u %s\n", e.offset, e.size, e.name.c_str());
    return 0;
}

int check(const std::string& path) {
    FILE* f;
    archive::Directory dir;
    if (!openDirectory(path, f, dir)) return 1;
    std::vector<archive::ItemDamage> damaged = archive::checkItems(dir, [&](const archive::Entry& e, std::vector<uint8_t>& out) {
        out.resize(e.size);
        return std::fseek(f, long(e.offset), SEEK_SET) == 0 && (out.empty() || std::fread(out.data(), 1, out.size(), f) == out.size());
    });
    std::fclose(f);
    for (const archive::ItemDamage& d : damaged) std::fprintf(stderr, "tesselar-pack: %s: %s\n", path.c_str(), d.reason.c_str());
    if (!damaged.empty()) return 1;
    std::printf("%s: %zu items, all whole\n", path.c_str(), dir.entries.size());
    return 0;
}

int extract(const std::string& path, const std::string& name, const std::string& outPath) {
    FILE* f;
    archive::Directory dir;
    if (!openDirectory(path, f, dir)) return 1;
    const archive::Entry* found = nullptr;
    for (const archive::Entry& e : dir.entries)
        if (e.name == name) found = &e;  // a later duplicate wins, as in the engine's table
    std::vector<uint8_t> data;
    bool ok = found != nullptr;
    if (ok) {
        data.resize(found->size);
        ok = std::fseek(f, long(found->offset), SEEK_SET) == 0 &&
             (data.empty() || std::fread(data.data(), 1, data.size(), f) == data.size());
    }
    std::fclose(f);
    if (!ok) {
        std::fprintf(stderr, "tesselar-pack: %s has no item \"%s\"\n", path.c_str(), name.c_str());
        return 1;
    }
    if (outPath.empty() || outPath == "-")
        return std::fwrite(data.data(), 1, data.size(), stdout) == data.size() ? 0 : 1;
    return writeOut(outPath, [&](FILE* out, std::string&) {
        return data.empty() || std::fwrite(data.data(), 1, data.size(), out) == data.size();
    });
}

int imageList(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "tesselar-pack: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    FileStream in(f);
    imagepack::read(in, [](const std::string& name, std::vector<uint8_t>& bytes) {
        std::printf("%10zu %s\n", bytes.size(), name.c_str());
    });
    std::fclose(f);
    return 0;
}

}  // namespace

static int run(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string cmd = argv[1], target = argv[2];
    if (cmd == "create") {
        std::vector<archive::Item> items;
        std::vector<uint8_t> blob;
        if (!gather(argc, argv, 3, items, &blob)) return 1;
        return writeOut(target, [&](FILE* f, std::string& error) { return archive::writeArchive(f, items, error, blob); });
    }
    if (cmd == "imagepack") {
        std::vector<archive::Item> items;
        if (!gather(argc, argv, 3, items, nullptr)) return 1;
        return writeOut(target, [&](FILE* f, std::string& error) { return imagepack::write(f, items, error); });
    }
    if (cmd == "list" && argc == 3) return list(target);
    if (cmd == "check" && argc == 3) return check(target);
    if (cmd == "imagelist" && argc == 3) return imageList(target);
    if (cmd == "extract" && (argc == 4 || argc == 5)) return extract(target, argv[3], argc == 5 ? argv[4] : "");
    return usage();
}

int main(int argc, char** argv) {
    // Whatever the file system or the library throws for an odd argument is reported, never an
    // abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tesselar-pack: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "tesselar-pack: unexpected failure\n");
    }
    return 1;
}
