/*
 * Routes whole in-memory data to the GIF, PNG or JPEG decoder by its first bytes, and allocates
 * pixel arrays within the size caps.
 */
#include "gfx/ImageCodec.h"

#include <cstring>   // memcmp
#include <new>       // nothrow

namespace codec {

std::unique_ptr<uint32_t[]> allocPixels(int width, int height) {
    if (!sizeAllowed(uint64_t(width), uint64_t(height))) return nullptr;
    return std::unique_ptr<uint32_t[]>(new (std::nothrow) uint32_t[size_t(width) * size_t(height)]);
}

bool decode(const uint8_t* data, size_t size, Decoded& out) {
    // Cleared first and again on failure, so a failed decoder leaves no partial pixels behind.
    out = Decoded();
    if (data == nullptr || size < 7) return false;
    bool ok;
    if (std::memcmp(data, "GIF89a", 6) == 0 || std::memcmp(data, "GIF87a", 6) == 0) {
        ok = decodeGif(data, size, out);
    } else if (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') {
        ok = decodePng(data, size, out);
    } else {
        // Anything that is neither GIF nor PNG is tried as JPEG.
        ok = decodeJpeg(data, size, out);
    }
    if (!ok) out = Decoded();
    return ok;
}

}  // namespace codec
