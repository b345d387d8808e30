// The engine's own GIF decoder: the first image of the stream, decoded from a whole buffer.
#include <cstring>   // memset, memcmp
#include <new>       // nothrow
#include <vector>    // per-decode tables

#include "gfx/ImageCodec.h"

namespace codec {

namespace {

// Bounds-checked reading from the buffer.
struct Reader {
    const uint8_t* p;
    size_t n;
    size_t pos = 0;
    bool has(size_t k) const { return n - pos >= k; }
    uint8_t u8() { return p[pos++]; }
    uint16_t u16() {
        uint16_t v = uint16_t(p[pos] | (p[pos + 1] << 8));
        pos += 2;
        return v;
    }
};

// Reads `entries` colour table entries (red, green, blue) into `palette` as 0x00RRGGBB.
bool readColourTable(Reader& r, int entries, uint32_t* palette) {
    if (!r.has(size_t(entries) * 3)) return false;
    for (int i = 0; i < entries; ++i) {
        const uint8_t* c = r.p + r.pos + size_t(i) * 3;
        palette[i] = (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
    }
    r.pos += size_t(entries) * 3;
    return true;
}

// Skips data sub-blocks up to and including the terminating empty one.
bool skipSubBlocks(Reader& r) {
    for (;;) {
        if (!r.has(1)) return false;
        size_t len = r.u8();
        if (len == 0) return true;
        if (!r.has(len)) return false;
        r.pos += len;
    }
}

// LZW decoding of the image data into `out` (`count` indices).  Returns how many indices were
// produced, or -1 when the minimum code size is unusable.  Strings are written straight into
// the output, last character first, using each table entry's length.
struct Lzw {
    uint16_t prefix[4096];
    uint8_t suffix[4096];
    uint16_t length[4096];

    long decode(Reader& r, uint8_t* out, size_t count) {
        if (!r.has(1)) return -1;
        const int m = r.u8();
        if (m < 1 || m > 8) return -1;
        const int clear = 1 << m, end = clear + 1;
        for (int i = 0; i < clear; ++i) {
            prefix[i] = 0;
            suffix[i] = uint8_t(i);
            length[i] = 1;
        }
        int nextFree = clear + 2, size = m + 1, mask = (1 << size) - 1;
        int previous = -1;
        uint8_t first = 0;

        uint32_t acc = 0;
        int bits = 0;
        size_t blockLeft = 0;
        bool dataEnded = false;
        size_t produced = 0;

        while (produced < count) {
            // Gather enough bits for one code, across sub-blocks.
            while (bits < size) {
                if (blockLeft == 0) {
                    if (!r.has(1)) { dataEnded = true; break; }
                    blockLeft = r.u8();
                    if (blockLeft == 0) { dataEnded = true; break; }
                }
                if (!r.has(1)) { dataEnded = true; break; }
                acc |= uint32_t(r.u8()) << bits;
                bits += 8;
                --blockLeft;
            }
            if (dataEnded) break;
            int code = int(acc & uint32_t(mask));
            acc >>= size;
            bits -= size;

            if (code == clear) {
                size = m + 1;
                mask = (1 << size) - 1;
                nextFree = clear + 2;
                previous = -1;
                continue;
            }
            if (code == end) break;
            if (previous < 0) {
                // After a clear only a literal can follow.
                if (code >= clear) break;
                out[produced++] = suffix[code];
                previous = code;
                first = suffix[code];
                continue;
            }
            if (code > nextFree) break;

            // The string of `code`, or for code = next free that of `previous` plus its first
            // character.
            int walk = code;
            size_t len;
            bool repeatFirst = false;
            if (code == nextFree) {
                if (nextFree >= 4096) break;
                walk = previous;
                len = size_t(length[previous]) + 1;
                repeatFirst = true;
            } else {
                len = length[code];
            }
            size_t pos = produced + len;  // one past the last character
            size_t skip = pos > count ? pos - count : 0;
            if (repeatFirst) {
                if (skip > 0) --skip;
                else out[pos - 1] = first;
                --pos;
            }
            while (walk >= clear) {
                --pos;
                if (skip > 0) --skip;
                else out[pos] = suffix[walk];
                walk = prefix[walk];
            }
            --pos;
            first = suffix[walk];
            if (skip == 0) out[pos] = first;
            produced = produced + len > count ? count : produced + len;

            if (nextFree < 4096) {
                prefix[nextFree] = uint16_t(previous);
                suffix[nextFree] = first;
                length[nextFree] = uint16_t(length[previous] + 1);
                ++nextFree;
                if ((nextFree & mask) == 0 && nextFree <= 4095) {
                    ++size;
                    mask = 2 * mask + 1;
                }
            }
            previous = code;
        }
        return long(produced);
    }
};

}  // namespace

bool decodeGif(const uint8_t* data, size_t size, Decoded& out) {
    out = Decoded();
    if (data == nullptr) return false;
    Reader r{data, size};
    if (!r.has(13)) return false;
    if (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0) return false;
    r.pos = 6;
    const int screenW = r.u16(), screenH = r.u16();
    const uint8_t flags = r.u8();
    const uint8_t background = r.u8();
    r.u8();  // aspect
    if (!sizeAllowed(uint64_t(screenW), uint64_t(screenH))) return false;

    uint32_t globalTable[256] = {};
    const bool hasGlobal = (flags & 0x80) != 0;
    if (hasGlobal && !readColourTable(r, 1 << ((flags & 7) + 1), globalTable)) return false;
    int transparent = -1;

    while (r.has(1)) {
        const uint8_t block = r.u8();
        if (block == 0x00) continue;
        if (block == 0x21) {
            if (!r.has(1)) return false;
            const uint8_t label = r.u8();
            if (label == 0xF9 && r.has(1)) {
                // Graphic control: flags, delay (2 bytes, unused), transparent index.
                const size_t len = r.p[r.pos];
                if (len >= 4 && r.has(1 + len) && (r.p[r.pos + 1] & 1) != 0) transparent = r.p[r.pos + 4];
            }
            // Application extensions ("NETSCAPE2.0" looping included) and the rest are skipped.
            if (!skipSubBlocks(r)) return false;
            continue;
        }
        if (block != 0x2C) return false;

        // Image descriptor.
        if (!r.has(9)) return false;
        const int left = r.u16(), top = r.u16(), imageW = r.u16(), imageH = r.u16();
        const uint8_t packed = r.u8();
        uint32_t localTable[256] = {};
        const bool hasLocal = (packed & 0x80) != 0;
        const bool interlaced = (packed & 0x40) != 0;
        if (hasLocal && !readColourTable(r, 1 << ((packed & 7) + 1), localTable)) return false;
        if (!hasLocal && !hasGlobal) return false;

        // Indices of the image itself; what the data does not reach shows the background.
        std::unique_ptr<uint8_t[]> indices;
        const size_t count = size_t(imageW) * size_t(imageH);
        if (count > 0) {
            if (!sizeAllowed(uint64_t(imageW), uint64_t(imageH))) return false;
            indices.reset(new (std::nothrow) uint8_t[count]);
            if (!indices) return false;
            std::unique_ptr<Lzw> lzw(new (std::nothrow) Lzw);
            if (!lzw) return false;
            long produced = lzw->decode(r, indices.get(), count);
            if (produced < 0) return false;
            if (size_t(produced) < count) std::memset(indices.get() + produced, background, count - size_t(produced));
        }

        // Colours: palette entries with alpha 255, the transparent index transparent black.
        uint32_t colours[256];
        const uint32_t* palette = hasLocal ? localTable : globalTable;
        for (int i = 0; i < 256; ++i) colours[i] = palette[i] | 0xFF000000u;
        if (transparent >= 0) colours[transparent] = 0;

        // Which row of the decoded data holds each image row.
        std::vector<int> sourceRow(static_cast<size_t>(imageH));
        if (interlaced) {
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            int next = 0;
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < imageH; y += step[pass]) sourceRow[size_t(y)] = next++;
        } else {
            for (int y = 0; y < imageH; ++y) sourceRow[size_t(y)] = y;
        }

        out.pixels = allocPixels(screenW, screenH);
        if (!out.pixels) return false;
        // Around the frame the screen shows its background: a colour of the global table (the
        // frame's own table is for the frame).  Without a global table, the frame's colour.
        uint32_t fill = hasGlobal ? (globalTable[background] | 0xFF000000u) : colours[background];
        if (transparent == int(background)) fill = 0;
        // The image rectangle cut to the logical screen.
        const int x0 = left < screenW ? left : screenW;
        const int x1 = left + imageW < screenW ? left + imageW : screenW;
        for (int y = 0; y < screenH; ++y) {
            uint32_t* row = out.pixels.get() + size_t(y) * size_t(screenW);
            const int iy = y - top;
            if (iy < 0 || iy >= imageH || x0 >= x1) {
                for (int x = 0; x < screenW; ++x) row[x] = fill;
                continue;
            }
            const uint8_t* src = indices.get() + size_t(sourceRow[size_t(iy)]) * size_t(imageW);
            for (int x = 0; x < x0; ++x) row[x] = fill;
            for (int x = x0; x < x1; ++x) row[x] = colours[src[x - left]];
            for (int x = x1; x < screenW; ++x) row[x] = fill;
        }
        out.width = screenW;
        out.height = screenH;
        out.hasTransparency = transparent != -1;
        return true;
    }
    return false;  // the data ended before any image
}

}  // namespace codec
