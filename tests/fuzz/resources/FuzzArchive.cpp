// Archive directories from arbitrary bytes: the checked parser over memory, then the archive
// chain over the same bytes as a file, fetching every item it lists.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/Exception.h"
#include "core/Ref.h"
#include "resources/ArchiveFormat.h"
#include "resources/ResourceFile.h"

namespace {
std::string scratchPath() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && tmp[0] ? tmp : "/tmp") + "/fuzz_archive." + std::to_string(getpid()) + ".bin";
}
const std::string& path() {
    static const std::string p = scratchPath();
    return p;
}
void removeScratch() { std::remove(path().c_str()); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path();
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    archive::MemorySource src(data, size);
    archive::Directory dir;
    std::string error;
    bool ok = archive::readDirectory(src, size, dir, error);
    if (ok) {
        for (const archive::Entry& e : dir.entries)
            if (uint64_t(e.offset) + e.size > size) std::abort();  // the parser let a lying entry through
    }

    FILE* f = std::fopen(path().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
        Ref<ResourceFileHeader> header = adopt(new ResourceFileHeader(String(path().c_str())));
        if (!ok) std::abort();  // the chain accepted what the parser refused
        for (const archive::Entry& e : dir.entries) {
            String name(e.name.c_str(), 0, int(e.name.size()));
            Ref<ResourceItem> item = adopt(header->getItem(name));
            if (!item) continue;
            // A later entry of the same name wins; whichever it is, its bytes lie in the input.
            if (item->getSize() < 0 || size_t(item->getSize()) > size) std::abort();
            volatile uint8_t sum = 0;
            for (int i = 0; i < item->getSize(); ++i) sum = uint8_t(sum + item->getData()[i]);
        }
    } catch (Exception* e) {
        if (ok) std::abort();  // the chain refused what the parser accepted
        e->release();
    }
    return 0;
}
