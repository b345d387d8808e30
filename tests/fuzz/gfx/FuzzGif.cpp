// The GIF decoder on any bytes: it decodes or fails, within bounds.  A decoded picture must
// have its whole pixel array readable.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs that do not start like a GIF get the signature put in front, so the fuzzer spends
    // its time past the header.
    static uint8_t buf[(1 << 16) + 6];
    const uint8_t* in = data;
    if (size < 4 || std::memcmp(data, "GIF8", 4) != 0) {
        if (size > sizeof buf - 6) size = sizeof buf - 6;
        std::memcpy(buf, "GIF89a", 6);
        std::memcpy(buf + 6, data, size);
        in = buf;
        size += 6;
    }
    // Huge logical screens are legal up to the caps but slow to fill; try only a few of them.
    if (size >= 10) {
        const uint32_t w = in[6] | in[7] << 8, h = in[8] | in[9] << 8;
        if (uint64_t(w) * h > (1u << 20) && (size % 16) != 0) return 0;
    }
    codec::Decoded d;
    if (codec::decodeGif(in, size, d)) {
        if (!d.pixels || d.width <= 0 || d.height <= 0) __builtin_trap();
        uint32_t sum = 0;
        for (size_t i = 0; i < size_t(d.width) * size_t(d.height); ++i) sum += d.pixels[i];
        volatile uint32_t sink = sum;
        (void)sink;
    } else if (d.pixels) {
        __builtin_trap();
    }
    return 0;
}
