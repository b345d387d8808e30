/*
 * Holds an image's pixels and loads them: a source is read whole from an archive item or a file
 * into memory, up to a size cap, and handed to codec::decode, whose pixel array the image then
 * owns. A failed load frees the pixels, leaving an unloaded 0 x 0 image. A "colour|mask" name is
 * loaded in two parts by loadWithMask, and its mask pass rewrites the alpha channel.
 */
#include "gfx/Image.h"

#include <cstring>              // memcpy, memset
#include <new>                  // nothrow
#include <vector>               // file buffer

#include "core/Exception.h"     // caught while reading
#include "core/InputStream.h"   // files
#include "gfx/GraphicsI.h"      // getGraphics
#include "gfx/ImageCodec.h"     // decoders
#include "resources/ResourceFile.h"  // findItem

DEFINE_CLASS(Image, Object)

namespace {
// Files larger than this are not images we can use; reading stops there.
constexpr size_t kMaxSourceBytes = 256u << 20;

// Tests for existence by opening the file for reading.
bool fileExists(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}
}  // namespace

Image::Image(const String& n) : name(n) {
    if (name.indexOf('|') < 0) loadSource(name);
}

Image::Image(const uint8_t* bytes, int length) { decode(bytes, length); }

Image::Image(int w, int h, bool cleared, bool backed) {
    // Non-positive sizes are mapped to 0 and refused; a refused size or a failed allocation leaves
    // the image unloaded.
    if (codec::sizeAllowed(uint64_t(w > 0 ? w : 0), uint64_t(h > 0 ? h : 0))) {
        pixelData = cleared ? new (std::nothrow) uint32_t[size_t(w) * size_t(h)]()
                            : new (std::nothrow) uint32_t[size_t(w) * size_t(h)];
        if (pixelData) {
            width = w;
            height = h;
            platformBacked = backed;
        }
    }
}

Image::~Image() { delete[] pixelData; }

GraphicsI* Image::getGraphics() { return new GraphicsI(this); }

Image* Image::copy() const {
    // For an unloaded source the 0 x 0 request is refused, so the copy is unloaded too and the
    // memcpy is skipped.
    Image* c = new Image(width, height, false, false);
    if (pixelData && c->pixelData) std::memcpy(c->pixelData, pixelData, size_t(width) * size_t(height) * 4);
    c->transparent = transparent;
    c->name = name;
    return c;
}

bool Image::decode(const uint8_t* bytes, int length) {
    // Freeing first means any failure below leaves the image unloaded.
    free();
    codec::Decoded d;
    if (!bytes || length <= 0 || !codec::decode(bytes, size_t(length), d)) return false;
    // The image takes ownership of the decoded array.
    pixelData = d.pixels.release();
    width = d.width;
    height = d.height;
    transparent = d.hasTransparency;
    // GIF pictures are made straight into a platform bitmap.
    platformBacked = length >= 3 && std::memcmp(bytes, "GIF", 3) == 0;
    return true;
}

bool Image::loadSource(const String& source) {
    if (source.length() == 0) return false;
    try {
        if (source.charAt(0) == '+') {
            // A leading "+" names an archive item; the returned reference is adopted and dropped
            // on return.
            Ref<ResourceItem> item = adopt(findItem(source.substring(1)));
            if (!item) return false;
            return decode(item->getData(), item->getSize());
        }
        if (!fileExists(source.c_str())) return false;
        Ref<FileInputStream> in = adopt(new FileInputStream(source));
        // The buffer starts at 8192 bytes and doubles when full, up to kMaxSourceBytes; reading
        // stops there or at the end of the stream.
        std::vector<uint8_t> buf(8192);
        size_t used = 0;
        for (;;) {
            if (used == buf.size()) {
                if (buf.size() >= kMaxSourceBytes) break;
                buf.resize(buf.size() * 2);
            }
            int got = in->read(buf.data(), int(used), int(buf.size() - used));
            if (got <= 0) break;
            used += size_t(got);
        }
        in->close();
        return decode(buf.data(), int(used));
    } catch (Exception* e) {
        e->release();
        free();
        return false;
    }
}

void Image::loadWithMask() {
    if (isLoaded() || name.length() == 0) return;
    const int bar = name.indexOf('|');
    if (bar < 0) {
        loadSource(name);
        return;
    }
    // The colour part is loaded first; when it fails, the mask is never read.
    if (!loadSource(name.substring(0, bar))) return;
    Ref<Image> mask = adopt(new Image(name.substring(bar + 1)));
    applyMask(mask.get());
}

void Image::setMask(Image* mask) {
    if (!mask) return;
    if (mask->name.length() > 0) {
        const int bar = name.indexOf('|');
        // "a.gif|old.gif" with mask "new.gif" becomes "a.gif|new.gif"; a mask with no name leaves
        // the name unchanged.
        String base = bar >= 0 ? name.substring(0, bar) : name;
        base.append("|");
        base.append(mask->name);
        name = base;
    }
    applyMask(mask);
}

void Image::applyMask(const Image* mask) {
    if (!mask) return;
    if (pixelData && mask->pixelData) {
        const int h = height < mask->height ? height : mask->height;
        const int w = width < mask->width ? width : mask->width;
        for (int y = 0; y < h; ++y) {
            uint32_t* row = pixelData + size_t(y) * size_t(width);
            const uint32_t* m = mask->pixelData + size_t(y) * size_t(mask->width);
            // Keeps RGB and sets alpha to 255 minus the mask's low byte: a white mask pixel
            // 0xFFFFFFFF gives alpha 0.
            for (int x = 0; x < w; ++x) row[x] = (row[x] & 0x00FFFFFFu) | ((255u - (m[x] & 255u)) << 24);
        }
    }
    if (isLoaded()) transparent = true;
}

void Image::setTransparent(bool flag) {
    if (isLoaded()) transparent = flag;
}

void Image::clearRect(int x, int y, int w, int h) {
    if (!pixelData) return;
    // 64-bit ends keep x + w from overflowing; x = -5, w = 10 on a wide image clears columns 0 to
    // 4.
    long long x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    long long x1 = (long long)x + w, y1 = (long long)y + h;
    if (x1 > width) x1 = width;
    if (y1 > height) y1 = height;
    if (x0 >= x1 || y0 >= y1) return;
    for (long long r = y0; r < y1; ++r)
        std::memset(pixelData + size_t(r) * size_t(width) + size_t(x0), 0, size_t(x1 - x0) * 4);
}

void Image::makePlatformBitmap() {
    if (pixelData) platformBacked = true;
}

void Image::free() {
    // The flags are reset with the pixels, so a freed image is neither transparent nor
    // platform-backed.
    transparent = false;
    platformBacked = false;
    delete[] pixelData;
    pixelData = nullptr;
    width = height = 0;
}
