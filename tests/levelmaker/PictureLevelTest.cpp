// A player's picture made into a level: the file read within its bounds (bad files get a
// message, odd but sound ones a level), the background and thumbnail, the land chosen by the
// picture's edges, and every level made proven by the checker's own rule, put in place by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/geometry/LevelTables.h"
#include "game/geometry/LevelText.h"
#include "levelmaker/ImageEncode.h"
#include "levelmaker/PictureLevel.h"
#include "levelmaker/PictureStore.h"
#include "tests/levelmaker/Fixtures.h"

using levelmaker::Picture;
using levelmaker::PictureLevel;
using picfiles::JpegForm;
using picfiles::PngForm;

namespace {

// A PNG whose header names w x h, and nothing after it.
std::vector<uint8_t> pngHeaderOnly(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    b.insert(b.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

// A real JPEG whose frame header is rewritten to name w x h.
std::vector<uint8_t> jpegClaiming(int w, int h) {
    std::vector<uint8_t> b = picfiles::jpeg(16, 16, JpegForm::Colour, fixture::photo(16, 16));
    for (size_t i = 2; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
            b[i + 5] = uint8_t(h >> 8);
            b[i + 6] = uint8_t(h);
            b[i + 7] = uint8_t(w >> 8);
            b[i + 8] = uint8_t(w);
            break;
        }
    return b;
}

std::string modeName(int mode) { return mode == 0 ? "Traditional" : mode == 2 ? "Revealer" : "Strategery"; }

// Makes the mode's level of the picture and proves it with the checker, by hand; returns the
// level for further looks.
PictureLevel makeAndProve(const Picture& picture, int mode, const std::string& what) {
    const Picture bg = levelmaker::backgroundOf(picture);
    PictureLevel level;
    std::string message;
    EXPECT_TRUE(levelmaker::makePictureLevel(bg, mode, fixture::gameItems(), level, message)) << what << ": " << message;
    EXPECT_EQ(level.mode, mode) << what;
    EXPECT_EQ(geometry::landOfLevel(mode, level.level), level.land) << what;
    const levelcheck::LevelResult r = fixture::checkInPlace(level, levelmaker::encodeBackground(bg));
    std::string errors;
    for (const std::string& e : r.errors) errors += e + "; ";
    EXPECT_TRUE(r.errors.empty()) << what << " in " << modeName(mode) << ": " << errors;
    EXPECT_TRUE(r.loneProof) << what;
    EXPECT_GT(r.stones, 0) << what << ": no cover found";
    EXPECT_EQ(r.slots, level.cells) << what;
    EXPECT_EQ(r.land, level.land) << what;
    // A few minutes of play, like the mode's early levels.
    if (mode == 3) {
        EXPECT_EQ(r.groups, 3) << what;
        EXPECT_TRUE(r.paced) << what;
    } else {
        EXPECT_EQ(r.groups, 1) << what;
    }
    EXPECT_GE(level.cells, 24) << what;
    EXPECT_LE(level.cells, 72) << what;
    return level;
}

Picture decoded(const std::vector<uint8_t>& bytes) {
    Picture p;
    std::string message;
    EXPECT_TRUE(levelmaker::decodePlayerPicture(bytes.data(), bytes.size(), p, message)) << message;
    return p;
}

}  // namespace

TEST(PictureSize, ReadsTheHeaderOfEachForm) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int width, height;  // 0: not readable
    };
    const auto draw = fixture::photo(37, 21);
    std::vector<uint8_t> jpegWithBigApp = picfiles::jpeg(37, 21, JpegForm::Colour, draw);
    // An application segment of 60000 bytes before the frame header.
    std::vector<uint8_t> app = {0xFF, 0xE5, 0xEA, 0x62};
    app.resize(2 + 0xEA62, 0x20);
    jpegWithBigApp.insert(jpegWithBigApp.begin() + 2, app.begin(), app.end());
    const std::vector<uint8_t> colour = picfiles::jpeg(37, 21, JpegForm::Colour, draw);
    const std::vector<uint8_t> header = pngHeaderOnly(5, 5);
    const Case cases[] = {
        {"PNG", picfiles::png(37, 21, PngForm::Rgb, draw), 37, 21},
        {"PNG header alone", pngHeaderOnly(20000, 20000), 20000, 20000},
        {"GIF", picfiles::gif(37, 21, draw), 37, 21},
        {"JPEG", colour, 37, 21},
        {"progressive JPEG", picfiles::jpeg(37, 21, JpegForm::Progressive, draw), 37, 21},
        {"JPEG with a long segment first", jpegWithBigApp, 37, 21},
        {"JPEG cut before its frame", std::vector<uint8_t>(colour.begin(), colour.begin() + 30), 0, 0},
        {"PNG cut in its header", std::vector<uint8_t>(header.begin(), header.begin() + 20), 0, 0},
        {"PNG of 0 x 5", pngHeaderOnly(0, 5), 0, 0},
        {"PNG wider than an int", pngHeaderOnly(0x80000000u, 5), 0, 0},
        {"text", fixture::bytesOf("just some words, not a picture"), 0, 0},
        {"nothing", {}, 0, 0},
    };
    for (const Case& c : cases) {
        int w = -1, h = -1;
        EXPECT_EQ(levelmaker::pictureSize(c.bytes.data(), c.bytes.size(), w, h), c.width > 0) << c.what;
        EXPECT_EQ(w, c.width) << c.what;
        EXPECT_EQ(h, c.height) << c.what;
    }
}

// Every kind of file a player may drop: each gets a clear message or becomes a proven level
// (the modes taken in turn); kept, a refused one changes nothing of what the store holds.
TEST(PlayerPicture, BadPicturesGetAMessageOrBecomeLevels) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;  // a part of the message; null: it becomes a level
    };
    const auto draw = fixture::photo(320, 240);
    std::vector<uint8_t> damagedPng = picfiles::png(320, 240, PngForm::Rgb, draw);
    for (size_t i = 200; i < damagedPng.size(); i += 50) damagedPng[i] ^= 0xA5;
    const std::vector<uint8_t> jpeg = picfiles::jpeg(320, 240, JpegForm::Colour, draw);
    std::vector<uint8_t> zeroed = jpeg;
    std::fill(zeroed.begin() + 4, zeroed.end(), uint8_t(0));
    const Case cases[] = {
        {"PNG with damaged data", damagedPng, "damaged"},
        {"JPEG whose segments are zeros", zeroed, "damaged"},
        {"JPEG cut short (the rest shows grey)", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() * 2 / 3)), nullptr},
        {"not a picture", fixture::bytesOf("#!/bin/sh\necho this is not a picture\n"), "not a PNG, JPEG or GIF"},
        {"empty file", {}, "empty"},
        {"PNG header claiming 20000 x 20000", pngHeaderOnly(20000, 20000), "too large"},
        {"JPEG header claiming 20000 x 20000", jpegClaiming(20000, 20000), "too large"},
        {"JPEG header claiming 9000 x 6000 (54 megapixels)", jpegClaiming(9000, 6000), "too large"},
        {"4 x 4", picfiles::png(4, 4, PngForm::Rgb, fixture::blocks(4, 4)), nullptr},
        {"16-bit PNG", picfiles::png(320, 240, PngForm::Rgb16, draw), nullptr},
        {"grey PNG", picfiles::png(320, 240, PngForm::Grey, draw), nullptr},
        {"palette PNG", picfiles::png(320, 240, PngForm::Palette, fixture::blocks(320, 240)), nullptr},
        {"transparent PNG", picfiles::png(320, 240, PngForm::Rgba, [](int x, int y) { return uint32_t((x + y) % 256) << 24 | 0x2040A0u; }),
         nullptr},
        {"CMYK JPEG", picfiles::jpeg(320, 240, JpegForm::Cmyk, draw), nullptr},
        {"progressive JPEG", picfiles::jpeg(320, 240, JpegForm::Progressive, draw), nullptr},
        {"grey JPEG", picfiles::jpeg(320, 240, JpegForm::Grey, draw), nullptr},
        {"animated GIF", picfiles::gif(320, 240, fixture::rings(320, 240), 3), nullptr},
    };
    fixture::Folder folder;
    levelmaker::PictureStore store(folder.path);
    std::string id, message;
    bool made = false;
    const std::vector<uint8_t> kept = picfiles::png(64, 48, PngForm::Rgb, fixture::blocks(64, 48));
    ASSERT_TRUE(store.add(kept.data(), kept.size(), "kept.png", id, made, message)) << message;
    int turn = 0;
    for (const Case& c : cases) {
        const auto before = fixture::snapshot(folder.path);
        const bool added = store.add(c.bytes.data(), c.bytes.size(), c.what, id, made, message);
        EXPECT_EQ(added, c.message == nullptr) << c.what << ": " << message;
        if (!added) {
            EXPECT_EQ(fixture::snapshot(folder.path), before) << c.what;
        }
        Picture p;
        const bool ok = levelmaker::decodePlayerPicture(c.bytes.data(), c.bytes.size(), p, message);
        if (c.message) {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
            EXPECT_EQ(message.back(), '.') << c.what << ": one plain sentence";
            EXPECT_TRUE(p.pixels.empty()) << c.what;
            continue;
        }
        ASSERT_TRUE(ok) << c.what << ": " << message;
        ASSERT_EQ(p.pixels.size(), size_t(p.width) * size_t(p.height)) << c.what;
        const Picture bg = levelmaker::backgroundOf(p);
        ASSERT_EQ(bg.width, 800);
        ASSERT_EQ(bg.height, 600);
        for (uint32_t px : bg.pixels) ASSERT_EQ(px >> 24, 0xFFu) << c.what << ": the background is opaque";
        const int modes[3] = {0, 2, 3};
        makeAndProve(p, modes[turn++ % 3], c.what);
    }
    EXPECT_EQ(store.list().size(), 1u + size_t(turn));
}

TEST(PlayerPicture, TheFirstFrameOfAnAnimationIsThePicture) {
    const Picture p = decoded(picfiles::gif(64, 48, fixture::blocks(64, 48), 4));
    ASSERT_EQ(p.width, 64);
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 64; x += 5) ASSERT_EQ(p.pixels[size_t(y) * 64 + size_t(x)], fixture::blocks(64, 48)(x, y)) << x << "," << y;
}

// A photo's Exif orientation: the picture comes out as the camera was held.
TEST(PlayerPicture, APhotoIsTurnedAsItsCameraSays) {
    // Quadrants of a 64 x 48 picture: red, green above; blue, white below.
    const auto quadrants = [](int x, int y) {
        return y < 24 ? (x < 32 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 32 ? 0xFF0000FFu : 0xFFFFFFFFu);
    };
    const std::vector<uint8_t> plain = picfiles::jpeg(64, 48, JpegForm::Colour, quadrants, 95);
    // An Exif block with one Orientation entry, big- or little-endian, right after the start.
    const auto withOrientation = [&](int value, bool little) {
        std::vector<uint8_t> tiff = little ? std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, uint8_t(value), 0, 0, 0, 0, 0, 0, 0}
                                           : std::vector<uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, uint8_t(value), 0, 0, 0, 0, 0, 0};
        std::vector<uint8_t> app = {0xFF, 0xE1, 0, uint8_t(2 + 6 + tiff.size()), 'E', 'x', 'i', 'f', 0, 0};
        app.insert(app.end(), tiff.begin(), tiff.end());
        std::vector<uint8_t> b = plain;
        b.insert(b.begin() + 2, app.begin(), app.end());
        return b;
    };
    struct Case {
        int orientation;
        bool little;
        int width, height;
        uint32_t topLeft, topRight;  // the colours at a quarter of the way in from each top corner
    };
    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu, white = 0xFFFFFFFFu;
    const Case cases[] = {
        {1, false, 64, 48, red, green},  {2, false, 64, 48, green, red},  {3, false, 64, 48, white, blue},
        {4, false, 64, 48, blue, white}, {5, false, 48, 64, red, blue},   {6, false, 48, 64, blue, red},
        {6, true, 48, 64, blue, red},    {7, false, 48, 64, white, green}, {8, false, 48, 64, green, white},
        {9, false, 64, 48, red, green},  // not an orientation: as stored
    };
    auto near = [](uint32_t a, uint32_t b) {
        for (int s : {0, 8, 16})
            if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > 24) return false;
        return true;
    };
    for (const Case& c : cases) {
        const Picture p = decoded(withOrientation(c.orientation, c.little));
        ASSERT_EQ(p.width, c.width) << c.orientation;
        ASSERT_EQ(p.height, c.height) << c.orientation;
        const uint32_t tl = p.pixels[size_t(c.height / 4) * size_t(c.width) + size_t(c.width / 4)];
        const uint32_t tr = p.pixels[size_t(c.height / 4) * size_t(c.width) + size_t(3 * c.width / 4)];
        EXPECT_TRUE(near(tl, c.topLeft)) << c.orientation << (c.little ? " little-endian" : "") << std::hex << " " << tl;
        EXPECT_TRUE(near(tr, c.topRight)) << c.orientation << (c.little ? " little-endian" : "") << std::hex << " " << tr;
    }
}

TEST(PlayerPicture, ALargeJpegIsDecodedScaledDownButNeverBelowTheBackground) {
    struct Case {
        int w, h;
        int wantW, wantH;
    };
    const Case cases[] = {{3400, 2600, 850, 650}, {2600, 3400, 1300, 1700}, {1700, 1300, 850, 650},
                          {1599, 1199, 1599, 1199}, {6400, 1200, 3200, 600}, {640, 480, 640, 480}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> rgb(size_t(c.w) * size_t(c.h) * 3, 0x66);
        const Picture p = decoded(levelmaker::encodeJpegRgb(rgb.data(), c.w, c.h, 50));
        EXPECT_EQ(p.width, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(p.height, c.wantH) << c.w << "x" << c.h;
    }
}

TEST(Background, CoversTheOpenPartOfThePlayScreenCentredAndCropped) {
    // Three upright bands (red, green, blue) of a 1000 x 500 picture. The open part of the play
    // screen is 760 x 366 at (20, 44): scaled by 0.76 to cover it, centred on x 400, the bands
    // meet at x 400 - 167 * 0.76 = 273 and 400 + 167 * 0.76 = 527; above and below the picture's
    // edge rows repeat.
    const Picture wide = fixture::drawn(1000, 500, [](int x, int) { return x < 333 ? 0xFFFF0000u : x < 667 ? 0xFF00FF00u : 0xFF0000FFu; });
    const Picture bg = levelmaker::backgroundOf(wide);
    ASSERT_EQ(bg.pixels.size(), 800u * 600u);
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    for (const Probe& p : {Probe{0, 0, 0xFFFF0000u}, Probe{268, 599, 0xFFFF0000u}, Probe{278, 300, 0xFF00FF00u}, Probe{522, 0, 0xFF00FF00u},
                           Probe{532, 300, 0xFF0000FFu}, Probe{799, 599, 0xFF0000FFu}})
        EXPECT_EQ(bg.pixels[size_t(p.y) * 800 + size_t(p.x)], p.colour) << p.x << "," << p.y;

    // A tall picture is seen by its middle rows: black above row 300 and from row 600, clear
    // between. Scaled by 760 / 300 to cover the open width, the open rows 44..410 show rows
    // 378..522, and the whole screen rows 360..597: clear, which shows white.
    const Picture tall = fixture::drawn(300, 900, [](int, int y) { return y < 300 ? 0xFF000000u : y < 600 ? 0x00000000u : 0xFF000000u; });
    const Picture tb = levelmaker::backgroundOf(tall);
    for (int y = 0; y < 600; y += 50) EXPECT_EQ(tb.pixels[size_t(y) * 800 + 400], 0xFFFFFFFFu) << y;
    // A picture of the open part's own shape fills it exactly: its corners are the open part's.
    const Picture open = fixture::drawn(760, 366, [](int x, int y) { return x < 380 ? (y < 183 ? 0xFFFF0000u : 0xFF00FF00u) : (y < 183 ? 0xFF0000FFu : 0xFFFFFF00u); });
    const Picture ob = levelmaker::backgroundOf(open);
    for (const Probe& p : {Probe{20, 44, 0xFFFF0000u}, Probe{20, 409, 0xFF00FF00u}, Probe{779, 44, 0xFF0000FFu}, Probe{779, 409, 0xFFFFFF00u},
                           Probe{0, 0, 0xFFFF0000u}, Probe{799, 599, 0xFFFFFF00u}})
        EXPECT_EQ(ob.pixels[size_t(p.y) * 800 + size_t(p.x)], p.colour) << p.x << "," << p.y;

    // The thumbnail is what the player sees of the background: the open part's middle 488 x 366
    // (x 156..644), so red at its left edge and blue at its right.
    const Picture th = levelmaker::thumbnailOf(bg);
    ASSERT_EQ(th.width, 160);
    ASSERT_EQ(th.height, 120);
    EXPECT_EQ(th.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(th.pixels[60 * 160 + 80], 0xFF00FF00u);
    EXPECT_EQ(th.pixels[60 * 160 + 159], 0xFF0000FFu);

    // A tiny picture is enlarged smoothly: neighbouring pixels differ little.
    const Picture tiny = decoded(picfiles::png(4, 4, PngForm::Rgb, [](int x, int y) { return 0xFF000000u | uint32_t(x * 80) << 16 | uint32_t(y * 80); }));
    const Picture big = levelmaker::backgroundOf(tiny);
    for (int y = 0; y < 600; y += 3)
        for (int x = 1; x < 800; x += 3) {
            const uint32_t a = big.pixels[size_t(y) * 800 + size_t(x)], b = big.pixels[size_t(y) * 800 + size_t(x) - 1];
            ASSERT_LE(std::abs(int((a >> 16) & 255) - int((b >> 16) & 255)), 2) << x << "," << y;
        }
}

// The land follows the directions the picture's edges run in.
TEST(SuitedLand, EdgeDirectionsChooseTheCells) {
    struct Case {
        const char* what;
        picfiles::Draw draw;
        int land;
    };
    const Case cases[] = {
        {"upright walls and level window rows: squares", fixture::blocks(800, 600), 2},
        {"slanting stripes: triangles", fixture::slants(800, 600), 1},
        {"rings: octagons", fixture::rings(800, 600), 3},
        {"a soft landscape: octagons", fixture::photo(800, 600), 3},
        {"one flat colour: octagons", [](int, int) { return 0xFF7799AAu; }, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(levelmaker::suitedLand(fixture::drawn(800, 600, c.draw)), c.land) << c.what;
    }
}

// Pictures as players have them: a proven level on the land the picture suits (or, should none
// of its boards prove, another land). The photo and the drawing in every mode; the others in
// one mode each, the modes in turn.
TEST(PictureLevels, DrawnPicturesBecomeProvenLevelsInEveryMode) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<int> modes;
    };
    // The huge picture's slanting stripes, written straight into its bytes.
    const int hw = 4000, hh = 3000;
    std::vector<uint8_t> stripes(size_t(hw) * hh * 3);
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < hw; ++x) {
            const uint8_t v = (int((x * 0.866 + y * 0.5) * 12 / hw) % 2) ? 0x40 : 0xE0;
            uint8_t* p = stripes.data() + (size_t(y) * hw + size_t(x)) * 3;
            p[0] = v;
            p[1] = uint8_t(v - 0x20);
            p[2] = 0x80;
        }
    const Case cases[] = {
        {"photo-like gradient (JPEG)", picfiles::jpeg(1600, 1200, JpegForm::Colour, fixture::photo(1600, 1200)), {0, 2, 3}},
        {"line drawing (PNG)", picfiles::png(640, 480, PngForm::Rgb, fixture::lineDrawing(640, 480)), {0, 2, 3}},
        {"tiny (PNG 4 x 4)", picfiles::png(4, 4, PngForm::Rgb, fixture::blocks(4, 4)), {0}},
        {"huge (JPEG 4000 x 3000)", levelmaker::encodeJpegRgb(stripes.data(), hw, hh, 60), {2}},
        {"grey (JPEG)", picfiles::jpeg(800, 600, JpegForm::Grey, fixture::photo(800, 600)), {3}},
        {"palette (GIF)", picfiles::gif(500, 400, fixture::blocks(500, 400)), {0}},
    };
    for (const Case& c : cases) {
        const Picture p = decoded(c.bytes);
        for (int mode : c.modes) makeAndProve(p, mode, c.what);
    }
}

TEST(PictureLevels, OnlyTimedFormationModesArePlayed) {
    Picture p;
    p.width = p.height = 8;
    p.pixels.assign(64, 0xFF808080u);
    for (int mode : {1, -1, 4}) {
        PictureLevel l;
        std::string message;
        EXPECT_FALSE(levelmaker::makePictureLevel(p, mode, fixture::gameItems(), l, message)) << mode;
        EXPECT_FALSE(message.empty());
    }
}

TEST(LevelFile, ReadsWhatItWritesAndRefusesDamage) {
    PictureLevel l;
    l.mode = 0;
    l.level = 3;  // land 2 in Traditional
    l.land = 2;
    l.offsetX = -12;
    l.offsetY = 40;
    l.formation = "Circle\r\n/f\r\n10 11 12 13\r\n";
    const std::string good = levelmaker::levelFileText(l);
    PictureLevel back;
    ASSERT_TRUE(levelmaker::readLevelFile(reinterpret_cast<const uint8_t*>(good.data()), good.size(), 0, back));
    EXPECT_EQ(back.level, 3);
    EXPECT_EQ(back.land, 2);
    EXPECT_EQ(back.offsetX, -12);
    EXPECT_EQ(back.offsetY, 40);
    EXPECT_EQ(back.formation, l.formation);
    EXPECT_EQ(back.cells, 4);
    struct Case {
        const char* what;
        std::string text;
        int mode;
    };
    const std::string body = "\nCircle\r\n/f\r\n10 11 12 13\r\n";
    const Case bad[] = {
        {"another mode's land", good, 2},
        {"Enigma", good, 1},
        {"level 0", "0 3 0 0" + body, 0},
        {"level 31", "31 2 0 0" + body, 0},
        {"the wrong land", "3 1 -12 40" + body, 0},
        {"three numbers", "3 2 -12" + body, 0},
        {"five numbers", "3 2 -12 40 7" + body, 0},
        {"words", "three two 0 0" + body, 0},
        {"two spaces", "3  2 -12 40" + body, 0},
        {"far off the screen", "3 2 -12 99999" + body, 0},
        {"no cells", "3 2 -12 40\nCircle\r\n", 0},
        {"no line end", "3 2 -12 40", 0},
        {"empty", "", 0},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0", 12), 0},
    };
    for (const Case& c : bad) {
        PictureLevel out;
        EXPECT_FALSE(levelmaker::readLevelFile(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(), c.mode, out)) << c.what;
        EXPECT_EQ(out.cells, 0) << c.what;
    }
}
