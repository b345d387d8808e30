// Image packs from arbitrary bytes through the pack reader.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/ImagePack.h"

namespace {
// Serves the fuzz input to the pack reader as an imagepack::Stream without copying it; both reads
// advance one cursor, pos, that never passes size.
class MemoryStream : public imagepack::Stream {
public:
    MemoryStream(const uint8_t* d, size_t n) : data(d), size(n) {}
    // Returns -1 once pos reaches size, marking the end of the input.
    int readByte() override { return pos < size ? data[pos++] : -1; }
    int readBlock(uint8_t* buf, int length) override {
        // Clips the request to what is left: with size 10, pos 8 and length 4, n is 2, and 0 once
        // the input is used up.
        size_t n = size - pos < size_t(length) ? size - pos : size_t(length);
        for (size_t i = 0; i < n; ++i) buf[i] = data[pos + i];
        pos += n;
        return int(n);
    }
private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryStream in(data, size);
    size_t total = 0;
    int delivered = imagepack::read(in, [&](const std::string& name, std::vector<uint8_t>& bytes) {
        // Aborts on a name over 254 bytes or on an empty item.
        if (name.size() > 254 || bytes.empty()) std::abort();
        // Sums names and bytes delivered, so the check below can catch output larger than the
        // input.
        total += bytes.size() + name.size();
    });
    // Every byte delivered came from the input.
    if (delivered < 0 || total > size) std::abort();
    return 0;
}
