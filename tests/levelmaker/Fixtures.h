#pragma once
// What the picture tests share: the game's level items (generated once), drawn pictures, and
// the checker's verdict on a picture level put in place by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/geometry/LevelTables.h"
#include "levelmaker/LevelCheck.h"
#include "levelmaker/PictureLevel.h"
#include "tests/levelmaker/PictureFiles.h"
#include "tests/ReadWhole.h"

namespace fixture {

// The game's archive, whose items the checker reads (each picture level brings its own
// background).
inline const levelcheck::MemoryItems& gameItems() {
    static const levelcheck::MemoryItems items = [] {
        levelcheck::MemoryItems m;
        std::string error;
        if (!levelcheck::loadArchive(TESSELAR_ARCHIVE_FILE, m, error)) ADD_FAILURE() << error;
        return m;
    }();
    return items;
}

// A fresh store folder for each test, in the temporary folder, removed after it.
struct Folder {
    std::string path;
    Folder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = (std::filesystem::temp_directory_path() / ("tesselar-pictures-" + std::to_string(::getpid()) + "-" + info->name())).string();
        std::filesystem::remove_all(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

inline std::vector<uint8_t> readAll(const std::string& path) { return readWholeFile<std::vector<uint8_t>>(path); }

// Every file below the folder with its bytes.
inline std::map<std::string, std::vector<uint8_t>> snapshot(const std::string& root) {
    std::map<std::string, std::vector<uint8_t>> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) files[it->path().string()] = readAll(it->path().string());
    return files;
}

// ---- drawings (0xAARRGGBB at x, y of a w x h picture) ----

// A landscape photograph's smooth shapes: a sky darkening upwards, a soft sun, green hills
// with a fine texture.
inline picfiles::Draw photo(int w, int h) {
    return [w, h](int x, int y) {
        const double u = double(x) / w, v = double(y) / h;
        const double hill = 0.62 + 0.08 * std::sin(u * 6.1) + 0.04 * std::sin(u * 17.0 + 1.3);
        double r, g, b;
        if (v < hill) {
            r = 70 + 120 * v;
            g = 120 + 100 * v;
            b = 200 + 40 * v;
            const double d = std::hypot(u - 0.7, (v - 0.25) * h / w);
            const double sun = std::exp(-d * d * 90);
            r += (255 - r) * sun;
            g += (240 - g) * sun;
            b += (180 - b) * sun;
        } else {
            const double t = (v - hill) / (1 - hill + 1e-9);
            const double grain = 10 * std::sin(x * 0.9 + y * 1.7) * std::sin(y * 0.6 - x * 0.3);
            r = 60 + 40 * t + grain;
            g = 130 - 50 * t + grain;
            b = 50 + 10 * t + grain;
        }
        auto c = [](double v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
        return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
    };
}

// Black lines on white: a house (walls, roof, door, window) as a child draws it, lines 1/100
// of the width thick.
inline picfiles::Draw lineDrawing(int w, int h) {
    return [w, h](int x, int y) {
        const double u = double(x) / w, v = double(y) / h, t = 0.01;
        auto seg = [&](double x0, double y0, double x1, double y1) {
            const double dx = x1 - x0, dy = y1 - y0;
            double k = ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy);
            k = k < 0 ? 0 : k > 1 ? 1 : k;
            return std::hypot(u - x0 - k * dx, v - y0 - k * dy) < t;
        };
        const bool ink = seg(0.25, 0.45, 0.25, 0.9) || seg(0.75, 0.45, 0.75, 0.9) || seg(0.25, 0.9, 0.75, 0.9) ||
                         seg(0.25, 0.45, 0.75, 0.45) || seg(0.2, 0.48, 0.5, 0.15) || seg(0.5, 0.15, 0.8, 0.48) ||
                         seg(0.45, 0.9, 0.45, 0.68) || seg(0.45, 0.68, 0.55, 0.68) || seg(0.55, 0.68, 0.55, 0.9) ||
                         seg(0.32, 0.55, 0.4, 0.55) || seg(0.32, 0.63, 0.4, 0.63) || seg(0.32, 0.55, 0.32, 0.63) ||
                         seg(0.4, 0.55, 0.4, 0.63);
        return ink ? 0xFF101010u : 0xFFFFFFFFu;
    };
}

// A town's front: upright walls and level window rows in four colours.
inline picfiles::Draw blocks(int w, int h) {
    return [w, h](int x, int y) {
        const int col = x * 10 / w, row = y * 8 / h;
        const bool window = (x * 40 / w) % 4 == 1 && (y * 24 / h) % 3 == 1;
        if (window) return 0xFF202020u;
        static const uint32_t wall[4] = {0xFFC8B090u, 0xFF8090A0u, 0xFFD0D0C8u, 0xFFA05040u};
        return wall[(col + row * 3) % 4];
    };
}

// Slanting stripes (rising at 60 degrees), like roofs and mountain sides.
inline picfiles::Draw slants(int w, int h) {
    return [w, h](int x, int y) {
        (void)h;
        const double s = x * 0.866 + y * 0.5;
        return (int(s * 12 / w) % 2) ? 0xFF304080u : 0xFFE0D8B0u;
    };
}

// Rings round the middle: edges running every way alike.
inline picfiles::Draw rings(int w, int h) {
    return [w, h](int x, int y) {
        const double r = std::hypot(x - w / 2.0, y - h / 2.0) / w;
        return (int(r * 8) % 2) ? 0xFF803060u : 0xFFF0E0F0u;
    };
}

// A picture of the drawing, w x h.
inline levelmaker::Picture drawn(int w, int h, const picfiles::Draw& draw) {
    levelmaker::Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.pixels.push_back(draw(x, y));
    return p;
}

// ---- the proof, by hand ----

inline std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Items of a base with some replaced.
class Replaced : public levelcheck::ItemSource {
public:
    explicit Replaced(const levelcheck::ItemSource& base) : base(base) {}
    std::map<std::string, std::vector<uint8_t>> items;
    const std::vector<uint8_t>* find(const std::string& name) const override {
        auto it = items.find(name);
        return it != items.end() ? &it->second : base.find(name);
    }

private:
    const levelcheck::ItemSource& base;
};

// The checker's result for the picture level with its formation, offset and background put in
// the place of its level's own among the game's items.
inline levelcheck::LevelResult checkInPlace(const levelmaker::PictureLevel& l, const std::vector<uint8_t>& backgroundJpeg) {
    Replaced m(gameItems());
    static const char* const prefix[4] = {"traditionalLevel", "", "mosaicLevel", "actionLevel"};
    m.items[prefix[l.mode] + std::to_string(l.level)] = bytesOf(l.formation);
    const std::vector<uint8_t>* old = gameItems().find("LevelOffsets");
    std::string text = old ? std::string(old->begin(), old->end()) : std::string();
    size_t line = 0;
    for (int i = 0; i < l.mode * 40 + l.level - 1; ++i) line = text.find("\r\n", line) + 2;
    const size_t end = text.find("\r\n", line);
    text = text.substr(0, line) + std::to_string(l.offsetX) + " " + std::to_string(l.offsetY) + text.substr(end);
    m.items["LevelOffsets"] = bytesOf(text);
    m.items[(l.mode == 2 ? "iMosaic" : "iAction") + std::to_string(geometry::backgroundPicture(l.mode, l.level))] = backgroundJpeg;
    levelcheck::Options opt;
    opt.onlyMode = l.mode;
    opt.onlyLevel = l.level;
    levelcheck::Report r = levelcheck::check(m, opt);
    if (r.levels.size() != 1) {
        levelcheck::LevelResult none;
        none.errors.push_back("not checked");
        return none;
    }
    return r.levels[0];
}

}  // namespace fixture
