#include "levelmaker/PictureLevel.h"

#include <algorithm>  // min, max, clamp
#include <cmath>      // floor, ceil, sqrt, atan2, lround
#include <cstdlib>    // strtol
#include <cstring>    // memcmp
#include <exception>  // the encoders' failures

#include "game/geometry/LevelTables.h"  // lands of levels, background numbers
#include "game/geometry/LevelText.h"    // formation and offsets readers
#include "gfx/ImageCodec.h"             // the game's decoders
#include "levelmaker/Boards.h"          // boards of a figure on a land
#include "levelmaker/ImageEncode.h"     // JPEG and PNG writers
#include "levelmaker/Layout.h"          // the open part of the play screen

namespace levelmaker {

namespace {

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

bool isGif(const uint8_t* d, size_t n) { return n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0); }
bool isPng(const uint8_t* d, size_t n) { return n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0; }
bool isJpeg(const uint8_t* d, size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

// The frame size of a JPEG: the first start-of-frame marker's fields, walking the marker
// segments from the start of the file (never into the compressed data).
bool jpegSize(const uint8_t* d, size_t n, int& width, int& height) {
    size_t pos = 2;
    while (pos + 4 <= n) {
        if (d[pos] != 0xFF) return false;
        const uint8_t marker = d[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a segment
            pos += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // end of image or scan before any frame
        const size_t length = size_t(d[pos + 2]) << 8 | d[pos + 3];
        if (length < 2 || pos + 2 + length > n) return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7) return false;
            height = int(d[pos + 5]) << 8 | d[pos + 6];
            width = int(d[pos + 7]) << 8 | d[pos + 8];
            return width > 0 && height > 0;
        }
        pos += 2 + length;
    }
    return false;
}

// The orientation a camera recorded in a JPEG's Exif data (1..8, 1: as stored), from the
// Orientation tag of its first image directory; 1 when there is none or it cannot be read.
int exifOrientation(const uint8_t* d, size_t n) {
    size_t pos = 2;
    while (pos + 4 <= n && d[pos] == 0xFF) {
        const uint8_t marker = d[pos + 1];
        if (marker == 0xDA || marker == 0xD9) break;
        const size_t length = size_t(d[pos + 2]) << 8 | d[pos + 3];
        if (length < 2 || pos + 2 + length > n) break;
        const uint8_t* seg = d + pos + 4;
        const size_t segSize = length - 2;
        if (marker == 0xE1 && segSize >= 14 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
            const uint8_t* tiff = seg + 6;
            const size_t size = segSize - 6;
            const bool little = tiff[0] == 'I' && tiff[1] == 'I';
            if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
            auto u16 = [&](size_t at) { return little ? uint32_t(tiff[at] | tiff[at + 1] << 8) : uint32_t(tiff[at] << 8 | tiff[at + 1]); };
            auto u32 = [&](size_t at) { return little ? (u16(at + 2) << 16 | u16(at)) : (u16(at) << 16 | u16(at + 2)); };
            const size_t ifd = u32(4);
            if (ifd + 2 > size) return 1;
            const size_t entries = u16(ifd);
            for (size_t i = 0; i < entries && ifd + 2 + 12 * (i + 1) <= size; ++i) {
                const size_t e = ifd + 2 + 12 * i;
                if (u16(e) == 0x0112 && u16(e + 2) == 3) {
                    const uint32_t v = u16(e + 8);
                    return v >= 1 && v <= 8 ? int(v) : 1;
                }
            }
            return 1;
        }
        pos += 2 + length;
    }
    return 1;
}

// The picture turned and mirrored as the Exif orientation says it is to be seen.
Picture oriented(Picture p, int orientation) {
    if (orientation <= 1 || orientation > 8) return p;
    const int w = p.width, h = p.height;
    const bool swap = orientation >= 5;
    Picture out;
    out.width = swap ? h : w;
    out.height = swap ? w : h;
    out.pixels.resize(p.pixels.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = w - 1 - x; break;                      // mirrored left to right
            case 3: sx = w - 1 - x; sy = h - 1 - y; break;      // upside down
            case 4: sy = h - 1 - y; break;                      // mirrored top to bottom
            case 5: sx = y; sy = x; break;                      // transposed
            case 6: sx = y; sy = h - 1 - x; break;              // to be turned a quarter clockwise
            case 7: sx = w - 1 - y; sy = h - 1 - x; break;      // transposed the other way
            case 8: sx = w - 1 - y; sy = x; break;              // to be turned a quarter anticlockwise
            default: break;
            }
            out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = p.pixels[size_t(sy) * size_t(w) + size_t(sx)];
        }
    return out;
}

// ---- scaling ----

// The source pixels (and their weights) that make each output pixel along one axis, when the
// source span [start, start + length) of a line of `size` pixels is drawn over `count` pixels:
// the area each output pixel covers when shrinking, a linear blend of the two nearest when
// enlarging.
struct Taps {
    std::vector<size_t> begin;  // count + 1 offsets into index and weight
    std::vector<int> index;
    std::vector<float> weight;
};

Taps tapsFor(int count, double start, double length, int size) {
    Taps t;
    const double scale = length / count;
    t.begin.push_back(0);
    auto add = [&](long k, double w) {
        t.index.push_back(int(std::clamp<long>(k, 0, size - 1)));
        t.weight.push_back(float(w));
    };
    for (int i = 0; i < count; ++i) {
        if (scale >= 1.0) {
            const double a = start + i * scale, b = a + scale;
            for (long k = long(std::floor(a)); double(k) < b; ++k) {
                const double w = (std::min(b, double(k + 1)) - std::max(a, double(k))) / scale;
                if (w > 0) add(k, w);
            }
        } else {
            const double c = start + (i + 0.5) * scale - 0.5;
            const long k = long(std::floor(c));
            const double f = c - double(k);
            add(k, 1.0 - f);
            add(k + 1, f);
        }
        t.begin.push_back(t.index.size());
    }
    return t;
}

// The picture's window (x0, y0, w, h in source pixels) drawn over width x height, opaque over
// white.
Picture resample(const Picture& src, double x0, double y0, double w, double h, int width, int height) {
    Picture out;
    out.width = width;
    out.height = height;
    if (src.width <= 0 || src.height <= 0 || src.pixels.size() != size_t(src.width) * size_t(src.height)) {
        out.pixels.assign(size_t(width) * size_t(height), 0xFFFFFFFFu);
        return out;
    }
    const Taps across = tapsFor(width, x0, w, src.width);
    const Taps down = tapsFor(height, y0, h, src.height);
    const int rowFirst = *std::min_element(down.index.begin(), down.index.end());
    const int rowLast = *std::max_element(down.index.begin(), down.index.end());
    // Across first, only over the rows the second pass reads: red, green, blue per pixel.
    std::vector<float> rows(size_t(rowLast - rowFirst + 1) * size_t(width) * 3);
    for (int y = rowFirst; y <= rowLast; ++y) {
        const uint32_t* line = src.pixels.data() + size_t(y) * size_t(src.width);
        float* to = rows.data() + size_t(y - rowFirst) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0;
            for (size_t k = across.begin[size_t(x)]; k < across.begin[size_t(x) + 1]; ++k) {
                const uint32_t p = line[across.index[k]];
                const float a = float(p >> 24) / 255.f, wk = across.weight[k];
                // Over white: what shows through a transparent part.
                r += wk * (float((p >> 16) & 255) * a + 255.f * (1 - a));
                g += wk * (float((p >> 8) & 255) * a + 255.f * (1 - a));
                b += wk * (float(p & 255) * a + 255.f * (1 - a));
            }
            to[3 * x] = r;
            to[3 * x + 1] = g;
            to[3 * x + 2] = b;
        }
    }
    out.pixels.resize(size_t(width) * size_t(height));
    std::vector<float> acc(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 0.f);
        for (size_t k = down.begin[size_t(y)]; k < down.begin[size_t(y) + 1]; ++k) {
            const float* from = rows.data() + size_t(down.index[k] - rowFirst) * size_t(width) * 3;
            const float wk = down.weight[k];
            for (size_t i = 0; i < acc.size(); ++i) acc[i] += wk * from[i];
        }
        uint32_t* line = out.pixels.data() + size_t(y) * size_t(width);
        auto byte = [](float v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | byte(acc[3 * size_t(x)]) << 16 | byte(acc[3 * size_t(x) + 1]) << 8 | byte(acc[3 * size_t(x) + 2]);
    }
    return out;
}

// The picture scaled to cover width x height, centred and cropped.
Picture cover(const Picture& src, int width, int height) {
    if (src.width <= 0 || src.height <= 0) return resample(src, 0, 0, 1, 1, width, height);
    const double scale = std::max(double(width) / src.width, double(height) / src.height);
    const double w = width / scale, h = height / scale;
    return resample(src, (src.width - w) / 2, (src.height - h) / 2, w, h, width, height);
}

bool isBackground(const Picture& p) {
    return p.width == kBackgroundWidth && p.height == kBackgroundHeight && p.pixels.size() == size_t(kBackgroundWidth) * kBackgroundHeight;
}

// ---- the board ----

const char* const kFormationPrefix[4] = {"traditionalLevel", "", "mosaicLevel", "actionLevel"};

std::string backgroundItem(int mode, int level) {
    return (mode == geometry::kRevealer ? "iMosaic" : "iAction") + std::to_string(geometry::backgroundPicture(mode, level));
}

// The first level of the mode drawn from the land: the bag and pace of the mode's early levels.
int firstLevelOf(int mode, int land) {
    for (int level = 1; level <= geometry::kFormationLevels; ++level)
        if (geometry::landOfLevel(mode, level) == land) return level;
    return 0;
}

// Figures that leave much of the picture whole around them, in the order tried from a start
// the picture chooses.
const char* const kFigures[] = {"Circle", "Heart", "Hexagon", "Shield", "Octagon", "Drop", "Diamond", "Star", "Kite", "Moon"};
constexpr int kFigureCount = int(sizeof(kFigures) / sizeof(kFigures[0]));

// Cells of a board, like the early levels of each mode: Traditional's levels 4 to 8 have 44 to
// 64 cells, Revealer's 52 to 72; Strategery plays three groups of about 18.
int boardTarget(int mode) { return mode == geometry::kTraditional ? 46 : mode == geometry::kRevealer ? 54 : 18; }
constexpr int kParadeGroups = 3;

uint64_t hashPixels(const Picture& p) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < p.pixels.size(); i += 97) h = (h ^ p.pixels[i]) * 1099511628211ull;
    return h;
}

int countSlots(const std::string& formation, int mode) {
    return int(geometry::readFormation(reinterpret_cast<const uint8_t*>(formation.data()), formation.size(),
                                       geometry::formationGroupLimit(mode))
                   .size());
}

// Red, green, blue bytes of every pixel.
std::vector<uint8_t> rgbBytes(const Picture& p) {
    std::vector<uint8_t> rgb;
    rgb.reserve(p.pixels.size() * 3);
    for (uint32_t px : p.pixels) rgb.insert(rgb.end(), {uint8_t(px >> 16), uint8_t(px >> 8), uint8_t(px)});
    return rgb;
}

}  // namespace

bool pictureSize(const uint8_t* data, size_t size, int& width, int& height) {
    width = height = 0;
    if (data == nullptr) return false;
    if (isGif(data, size)) {
        if (size < 10) return false;
        width = data[6] | data[7] << 8;
        height = data[8] | data[9] << 8;
    } else if (isPng(data, size)) {
        if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
        const uint32_t w = be32(data + 16), h = be32(data + 20);
        if (w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
        width = int(w);
        height = int(h);
    } else if (isJpeg(data, size)) {
        if (!jpegSize(data, size, width, height)) width = height = 0;
    }
    if (width > 0 && height > 0) return true;
    width = height = 0;
    return false;
}

bool decodePlayerPicture(const uint8_t* data, size_t size, Picture& out, std::string& message) {
    out = Picture();
    message.clear();
    if (data == nullptr || size == 0) {
        message = "This file is empty.";
        return false;
    }
    if (!isGif(data, size) && !isPng(data, size) && !isJpeg(data, size)) {
        message = "This file is not a PNG, JPEG or GIF picture.";
        return false;
    }
    if (size > kMaxPictureBytes) {
        message = "This picture file is larger than 64 MB, too large to be made into a level.";
        return false;
    }
    int w = 0, h = 0;
    if (!pictureSize(data, size, w, h)) {
        message = "This picture file is damaged: its size cannot be read.";
        return false;
    }
    if (uint64_t(w) * uint64_t(h) > kMaxPicturePixels || !codec::sizeAllowed(uint64_t(w), uint64_t(h))) {
        message = "This picture is too large (" + std::to_string(w) + " x " + std::to_string(h) +
                  " pixels); pictures of up to 50 megapixels can be made into levels.";
        return false;
    }
    codec::Decoded d;
    bool ok;
    if (isJpeg(data, size)) {
        codec::JpegScaling scaling;
        scaling.minWidth = kBackgroundWidth;
        scaling.minHeight = kBackgroundHeight;
        scaling.maxPixels = kMaxPicturePixels;
        scaling.maxWorkBytes = kMaxJpegWorkBytes;
        ok = codec::decodeJpegScaled(data, size, scaling, d);
    } else {
        ok = codec::decode(data, size, d);
    }
    if (!ok || !d.pixels) {
        message = "This picture file is damaged or in a form the game cannot read.";
        return false;
    }
    out.width = d.width;
    out.height = d.height;
    out.pixels.assign(d.pixels.get(), d.pixels.get() + size_t(d.width) * size_t(d.height));
    // A camera held upright writes its photo sideways and says so: shown as it was taken.
    if (isJpeg(data, size)) out = oriented(std::move(out), exifOrientation(data, size));
    return true;
}

// The part of the play screen where the level's picture can be seen: inside the frame, between
// the top strip and the queue. The rest of the 800 x 600 picture lies under them.
struct View {
    int x, y, w, h;
};
View openView() {
    const BoardLayout& L = boardLayout();
    return View{L.originX, L.boardTop, L.rightEdgeX - L.originX, L.boardBottom - L.boardTop};
}

Picture backgroundOf(const Picture& picture) {
    // Scaled to cover the open part of the play screen and centred on it, so that the whole of
    // what the player sees of the picture is its middle; under the frame, the top strip and the
    // queue the picture goes on as far as it reaches, then its edge repeats.
    if (picture.width <= 0 || picture.height <= 0) return cover(picture, kBackgroundWidth, kBackgroundHeight);
    const View v = openView();
    const double scale = std::max(double(v.w) / picture.width, double(v.h) / picture.height);
    const double centreX = v.x + v.w / 2.0, centreY = v.y + v.h / 2.0;
    return resample(picture, picture.width / 2.0 - centreX / scale, picture.height / 2.0 - centreY / scale,
                    kBackgroundWidth / scale, kBackgroundHeight / scale, kBackgroundWidth, kBackgroundHeight);
}

Picture thumbnailOf(const Picture& background) {
    // What the player sees of a background, else the whole picture.
    if (!isBackground(background)) return cover(background, kThumbnailWidth, kThumbnailHeight);
    const View v = openView();
    const double scale = std::max(double(kThumbnailWidth) / v.w, double(kThumbnailHeight) / v.h);
    const double w = kThumbnailWidth / scale, h = kThumbnailHeight / scale;
    return resample(background, v.x + (v.w - w) / 2, v.y + (v.h - h) / 2, w, h, kThumbnailWidth, kThumbnailHeight);
}

int suitedLand(const Picture& background) {
    // Grey levels at a quarter of the background's size (box means), so that film grain and
    // JPEG blocks do not count as edges.
    const Picture b = isBackground(background) ? background : backgroundOf(background);
    const int W = kBackgroundWidth / 4, H = kBackgroundHeight / 4;
    std::vector<float> grey(size_t(W) * size_t(H), 0.f);
    for (int y = 0; y < kBackgroundHeight; ++y)
        for (int x = 0; x < kBackgroundWidth; ++x) {
            const uint32_t p = b.pixels[size_t(y) * kBackgroundWidth + size_t(x)];
            grey[size_t(y / 4) * size_t(W) + size_t(x / 4)] +=
                (0.299f * float((p >> 16) & 255) + 0.587f * float((p >> 8) & 255) + 0.114f * float(p & 255)) / 16.f;
        }
    // Sobel gradients; each edge's strength goes to the direction it runs in (that of its
    // gradient, modulo 180 degrees): within 20 degrees of level or upright, within 20 degrees
    // of a diagonal, or between.
    double total = 0, axis = 0, diagonal = 0;
    auto g = [&](int x, int y) { return grey[size_t(y) * size_t(W) + size_t(x)]; };
    for (int y = 1; y + 1 < H; ++y)
        for (int x = 1; x + 1 < W; ++x) {
            const double gx = g(x + 1, y - 1) + 2 * g(x + 1, y) + g(x + 1, y + 1) - g(x - 1, y - 1) - 2 * g(x - 1, y) - g(x - 1, y + 1);
            const double gy = g(x - 1, y + 1) + 2 * g(x, y + 1) + g(x + 1, y + 1) - g(x - 1, y - 1) - 2 * g(x, y - 1) - g(x + 1, y - 1);
            double m = std::sqrt(gx * gx + gy * gy);
            if (m < 16) continue;  // noise and gentle shading
            // An edge slanting by t crosses |cos t| + |sin t| pixels a pixel of its length
            // (up to 1.4 on a diagonal): counted per length, edges of every direction weigh alike.
            m *= m / (std::fabs(gx) + std::fabs(gy));
            double a = std::atan2(gy, gx) * 180.0 / 3.14159265358979323846;
            if (a < 0) a += 180;
            const double toAxis = std::min({std::fabs(a), std::fabs(a - 90), std::fabs(a - 180)});
            const double toDiagonal = std::min(std::fabs(a - 45), std::fabs(a - 135));
            total += m;
            if (toAxis <= 20) axis += m;
            else if (toDiagonal <= 20) diagonal += m;
        }
    // A soft picture: little edge strength for its size (a mean under 10 per pixel, what one
    // black-to-white step from top to bottom gives).
    const double pixels = double(W - 2) * double(H - 2);
    if (total < 10 * pixels) return 3;
    const double a = axis / total, d = diagonal / total;
    if (a - d > 0.12) return 2;
    if (d - a > 0.12) return 1;
    return 3;
}

LevelInPlace::LevelInPlace(const levelcheck::ItemSource& base, const PictureLevel& level, std::vector<uint8_t> backgroundJpeg)
    : base(base) {
    const bool formationMode = level.mode == geometry::kTraditional || level.mode == geometry::kRevealer || level.mode == geometry::kStrategery;
    if (formationMode && level.level >= 1 && level.level <= geometry::kFormationLevels) {
        formationName = kFormationPrefix[level.mode] + std::to_string(level.level);
        formation.assign(level.formation.begin(), level.formation.end());
        if (!backgroundJpeg.empty()) {
            backgroundName = backgroundItem(level.mode, level.level);
            background = std::move(backgroundJpeg);
        }
        geometry::LevelOffsets lo;
        if (const std::vector<uint8_t>* old = base.find("LevelOffsets")) geometry::readLevelOffsets(old->data(), old->size(), lo);
        lo.x[level.mode][level.level] = level.offsetX;
        lo.y[level.mode][level.level] = level.offsetY;
        std::string text;
        for (int mode = 0; mode < 4; ++mode)
            for (int l = 1; l <= 40; ++l) text += std::to_string(lo.x[mode][l]) + " " + std::to_string(lo.y[mode][l]) + "\r\n";
        offsetsName = "LevelOffsets";
        offsets.assign(text.begin(), text.end());
    }
}

const std::vector<uint8_t>* LevelInPlace::find(const std::string& name) const {
    if (!formationName.empty() && name == formationName) return &formation;
    if (!offsetsName.empty() && name == offsetsName) return &offsets;
    if (!backgroundName.empty() && name == backgroundName) return &background;
    return base.find(name);
}

std::string proveLevel(const levelcheck::ItemSource& items, const PictureLevel& level, const std::vector<uint8_t>& backgroundJpeg) {
    LevelInPlace inPlace(items, level, backgroundJpeg);
    levelcheck::Options options;
    options.onlyMode = level.mode;
    options.onlyLevel = level.level;
    const levelcheck::Report report = levelcheck::check(inPlace, options);
    if (report.levels.size() != 1) return "the level is not one the checker knows";
    const levelcheck::LevelResult& r = report.levels[0];
    if (!r.errors.empty()) return r.errors[0];
    if (!r.loneProof) return "a lone cell takes no stone of the bag";
    return std::string();
}

std::vector<uint8_t> encodeBackground(const Picture& background) {
    return encodeJpegRgb(rgbBytes(background).data(), background.width, background.height, 88);
}

std::vector<uint8_t> encodeThumbnail(const Picture& thumbnail) { return encodePngRgb(rgbBytes(thumbnail).data(), thumbnail.width, thumbnail.height); }

bool makePictureLevel(const Picture& background, int mode, const levelcheck::ItemSource& items, PictureLevel& out,
                      std::string& message) {
    out = PictureLevel();
    message.clear();
    if (mode != geometry::kTraditional && mode != geometry::kRevealer && mode != geometry::kStrategery) {
        message = "Pictures are played in Traditional, Revealer or Strategery.";
        return false;
    }
    const Picture b = isBackground(background) ? background : backgroundOf(background);
    std::vector<uint8_t> jpeg;
    try {
        jpeg = encodeBackground(b);
    } catch (const std::exception&) {
        message = "The picture could not be prepared for a level.";
        return false;
    }
    const int suited = suitedLand(b);
    const int start = int(hashPixels(b) % uint64_t(kFigureCount));
    // The suited land first; should no board of it prove, the others.
    for (int land : {suited, suited % 3 + 1, (suited + 1) % 3 + 1}) {
        const int level = firstLevelOf(mode, land);
        if (level == 0) continue;
        // Three figures at the full size, then the same smaller.
        for (int attempt = 0; attempt < 6; ++attempt) {
            const int target = boardTarget(mode) * (attempt < 3 ? 10 : 8) / 10;
            FormationPlan plan;
            if (mode == geometry::kStrategery) {
                std::vector<std::string> figures;
                for (int g = 0; g < kParadeGroups; ++g) figures.push_back(kFigures[(start + attempt % 3 + g * 3) % kFigureCount]);
                if (!planParadeBoard(level, land, figures, target, plan)) continue;
            } else {
                plan = planFigureBoard(mode, level, land, kFigures[(start + attempt % 3) % kFigureCount], target);
            }
            if (plan.groups.empty() || plan.groups[0].empty()) continue;
            PictureLevel candidate;
            candidate.mode = mode;
            candidate.level = level;
            candidate.land = land;
            candidate.formation = formationText(plan);
            candidate.offsetX = plan.offsetX;
            candidate.offsetY = plan.offsetY;
            candidate.cells = countSlots(candidate.formation, mode);
            if (!proveLevel(items, candidate, jpeg).empty()) continue;
            out = std::move(candidate);
            return true;
        }
    }
    message = "No level could be made of this picture.";
    return false;
}

std::string levelFileText(const PictureLevel& level) {
    return std::to_string(level.level) + " " + std::to_string(level.land) + " " + std::to_string(level.offsetX) + " " +
           std::to_string(level.offsetY) + "\n" + level.formation;
}

bool readLevelFile(const uint8_t* data, size_t size, int mode, PictureLevel& out) {
    out = PictureLevel();
    if (data == nullptr || size == 0 || size > (1u << 20)) return false;
    if (mode != geometry::kTraditional && mode != geometry::kRevealer && mode != geometry::kStrategery) return false;
    // The first line: four whole numbers, one space apart.
    size_t eol = 0;
    while (eol < size && eol < 64 && data[eol] != '\n') ++eol;
    if (eol == size || eol == 64) return false;
    std::string line(reinterpret_cast<const char*>(data), eol);
    long v[4];
    const char* p = line.c_str();
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && *p++ != ' ') return false;
        if (!(*p == '-' || (*p >= '0' && *p <= '9'))) return false;
        char* end = nullptr;
        v[i] = std::strtol(p, &end, 10);
        if (end == p) return false;
        p = end;
    }
    if (*p != '\0') return false;
    const long reach = 4096;  // well beyond any board on an 800 x 600 screen
    if (v[0] < 1 || v[0] > geometry::kFormationLevels || v[1] != geometry::landOfLevel(mode, int(v[0]))) return false;
    if (v[2] < -reach || v[2] > reach || v[3] < -reach || v[3] > reach) return false;
    out.mode = mode;
    out.level = int(v[0]);
    out.land = int(v[1]);
    out.offsetX = int(v[2]);
    out.offsetY = int(v[3]);
    out.formation.assign(reinterpret_cast<const char*>(data) + eol + 1, size - eol - 1);
    out.cells = countSlots(out.formation, mode);
    if (out.cells == 0) {
        out = PictureLevel();
        return false;
    }
    return true;
}

}  // namespace levelmaker
