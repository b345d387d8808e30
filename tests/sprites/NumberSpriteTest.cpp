// NumberSprite: widths in half cells and the glyphs drawn, in every mode, under a full-stop,
// a comma and a space locale.
#include <gtest/gtest.h>

#include <string>

#include "SpriteTestUtil.h"
#include "platform/Locale.h"
#include "sprites/NumberSprite.h"

using namespace spritetest;

namespace {

// The order of the 15 strip cells is cell 0 ':', 1 '-', 2 '$', 3 ',', 4 '.', then digits 0 to 9 in
// cells 5 to 14. A separator is therefore read back as whichever mark cell the sprite chose for
// it.
const char kGlyphs[] = ":-$,.0123456789";
// White matches no strip colour, since the strip colours run from 0xFF000001 to 0xFF00000F.
const uint32_t kPaper = 0xFFFFFFFF;

// A strip of 15 (or 10) cells of cw x 2 pixels; cell i is the colour 0xFF000000 + i + 1.
Ref<Image> strip(int cw, bool plain) {
    const int cells = plain ? 10 : 15;
    // With cw 4, x = 22 falls in cell 22 / 4 = 5 and gets colour 0xFF000006, the glyph '0'.
    return painted(cw * cells, 2, [cw](int x, int) { return 0xFF000000u + uint32_t(x / cw + 1); });
}

// Reads the glyphs drawn across the sprite's bounds: each run of one cell's colour is so many
// full cells, or one half-cell mark; blank paper inside is a blank half cell (" ").
std::string read(Image* target, const Rectangle& b, int cw, bool plain) {
    std::string text;
    int x = b.x;
    while (x < b.x + b.width) {
        const uint32_t p = pixel(target, x, b.y);
        int run = 0;
        while (x + run < b.x + b.width && pixel(target, x + run, b.y) == p) ++run;
        x += run;
        if (p == kPaper) {
            // Each half cell of blank paper is one space: with cw 4, a 2-pixel gap gives " ". The
            // divisor falls back to 1 when cw is 1.
            text += std::string(size_t(run / (cw / 2 > 0 ? cw / 2 : 1)), ' ');
            continue;
        }
        // The low byte minus one gives back the cell index, since at most 15 cells are used.
        const int cell = int(p & 0xFF) - 1;
        const char glyph = plain ? char('0' + cell) : kGlyphs[cell];
        // The ',' and '.' cells are drawn as half-cell marks, so a run of either is one glyph
        // whatever its width. Other runs count whole cells, so "999" is one 12-pixel run read as
        // 12 / 4 = 3 nines.
        const bool half = !plain && (cell == 3 || cell == 4);
        const int count = half ? 1 : run / cw;
        text += std::string(size_t(count), glyph);
    }
    return text;
}

struct Shown {
    int units;
    std::string text;
    Rectangle bounds;
};

// A clockDigits value of 1 means setClockDigits is never called, so the sprite keeps its default.
Shown show(int value, int mode, int cw = 4, int align = 0, int x = 10, int clockDigits = 1) {
    const bool plain = mode == NumberSprite::PLAIN_DIGITS;
    Ref<Image> img = strip(cw, plain);
    Ref<NumberSprite> n = adopt(new NumberSprite());
    Images images{img.get()};
    // The numbers are in the same order as in a section entry: x, y, align, value, mode.
    Params p{x, 3, align, value, mode};
    n->configure(images.list, p.ints);
    if (clockDigits != 1) n->setClockDigits(clockDigits);
    Rectangle out;
    n->update(0, out);
    Ref<Image> target = solid(200, 8, kPaper);
    Ref<GraphicsI> g = adopt(target->getGraphics());
    n->paint(g.get());
    g->dispose();
    Shown s;
    s.units = n->getUnits();
    s.bounds = n->getBounds();
    // The glyphs are read along the top row of the bounds, y = 3, on the 200 x 8 white target.
    s.text = read(target.get(), s.bounds, cw, plain);
    return s;
}

class NumberSpriteLocale : public ::testing::Test {
protected:
    // readSeparators must follow the platform change, because sprites only see the separators it
    // has read, as SeparatorsAreReadOnce shows.
    void use(char decimal, char thousands) {
        platform::setNumberSeparators(decimal, thousands);
        NumberSprite::readSeparators();
    }
    void TearDown() override { use('.', ','); }
};

struct Case {
    // Units are half cells: a digit, '-', '$' or ':' takes 2 and a ',' or '.' takes 1. For
    // example, "1,000" is 4 x 2 + 1 = 9, "$.05" is 2 + 1 + 2 + 2 = 7, and "1:02:05" is 5 x 2 + 2 x
    // 2 = 14.
    int value, mode, units;
    const char* fullStop;  // decimal ".", thousands ","
    const char* comma;     // decimal ",", thousands "."
};

const Case kCases[] = {
    {0, NumberSprite::NORMAL, 2, "0", "0"},
    {5, NumberSprite::NORMAL, 2, "5", "5"},
    {-5, NumberSprite::NORMAL, 4, "-5", "-5"},
    {999, NumberSprite::NORMAL, 6, "999", "999"},
    {1000, NumberSprite::NORMAL, 9, "1,000", "1.000"},
    {1234567, NumberSprite::NORMAL, 16, "1,234,567", "1.234.567"},
    {-1234, NumberSprite::NORMAL, 11, "-1,234", "-1.234"},
    {0, NumberSprite::CURRENCY, 4, "$0", "$0"},
    {5, NumberSprite::CURRENCY, 7, "$.05", "$,05"},
    {50, NumberSprite::CURRENCY, 7, "$.50", "$,50"},
    {500, NumberSprite::CURRENCY, 4, "$5", "$5"},
    {150, NumberSprite::CURRENCY, 9, "$1.50", "$1,50"},
    {123456, NumberSprite::CURRENCY, 16, "$1,234.56", "$1.234,56"},
    {123400, NumberSprite::CURRENCY, 11, "$1,234", "$1.234"},
    {3725, NumberSprite::CLOCK, 14, "1:02:05", "1:02:05"},
    {3600, NumberSprite::CLOCK, 14, "1:00:00", "1:00:00"},
    {60, NumberSprite::CLOCK, 8, "1:00", "1:00"},
    {59, NumberSprite::CLOCK, 4, "59", "59"},
    {1234567, NumberSprite::PLAIN_DIGITS, 14, "1234567", "1234567"},
    {-42, NumberSprite::PLAIN_DIGITS, 4, "42", "42"},
};

}  // namespace

TEST_F(NumberSpriteLocale, FullStopLocale) {
    use('.', ',');
    for (const Case& c : kCases) {
        const Shown s = show(c.value, c.mode);
        EXPECT_EQ(s.units, c.units) << c.value << " mode " << c.mode;
        EXPECT_EQ(s.bounds.width, c.units * 2) << c.value;  // 4-pixel cells: 2 pixels a unit
        EXPECT_EQ(s.text, c.fullStop) << c.value << " mode " << c.mode;
    }
}

TEST_F(NumberSpriteLocale, CommaLocale) {
    use(',', '.');
    for (const Case& c : kCases) {
        const Shown s = show(c.value, c.mode);
        EXPECT_EQ(s.units, c.units) << c.value << " mode " << c.mode;
        EXPECT_EQ(s.text, c.comma) << c.value << " mode " << c.mode;
    }
}

TEST_F(NumberSpriteLocale, SpaceThousandsLeaveABlankHalfCell) {
    struct Sep {
        char decimal, thousands;
    };
    // Both thousands characters are expected to draw nothing, leaving a blank half cell that read
    // turns into a space.
    for (Sep sep : {Sep{',', ' '}, Sep{',', char(0xA0)}}) {
        use(sep.decimal, sep.thousands);
        EXPECT_EQ(show(1234567, NumberSprite::NORMAL).text, "1 234 567");
        EXPECT_EQ(show(123456, NumberSprite::CURRENCY).text, "$1 234,56");
    }
}

TEST_F(NumberSpriteLocale, SeparatorsAreReadOnce) {
    use('.', ',');
    // Only the platform changes here; the sprite keeps the separators it read when use ran.
    platform::setNumberSeparators(',', '.');
    // Not read again on its own: new sprites keep what was read.
    EXPECT_EQ(show(1000, NumberSprite::NORMAL).text, "1,000");
    EXPECT_EQ(NumberSprite::decimalCell(), 4);
    NumberSprite::readSeparators();
    EXPECT_EQ(show(1000, NumberSprite::NORMAL).text, "1.000");
    // After the re-read, ',' is the decimal mark (cell 3) and '.' marks thousands (cell 4).
    EXPECT_EQ(NumberSprite::decimalCell(), 3);
    EXPECT_EQ(NumberSprite::thousandsCell(), 4);
}

// The digit count pads the clock with zeros: 57 becomes "0:57" with 3 digits and "0:00:57" with 5.
// With 9 it shows at most six digits, "00:00:57", and with 0 or 1 no padding is added.
TEST(NumberSprite, ClockDigitsDrawLeadingZerosWithTheirSeparators) {
    const struct {
        int seconds, digits, units;
        const char* text;
    } cases[] = {
        {57, 3, 8, "0:57"},   {0, 3, 8, "0:00"},       {59, 1, 4, "59"},         {605, 3, 10, "10:05"},
        {57, 5, 14, "0:00:57"}, {3725, 3, 14, "1:02:05"}, {57, 0, 4, "57"},        {57, 9, 16, "00:00:57"},
    };
    for (const auto& c : cases) {
        const Shown s = show(c.seconds, NumberSprite::CLOCK, 4, 0, 10, c.digits);
        EXPECT_EQ(s.units, c.units) << c.seconds << " with " << c.digits;
        EXPECT_EQ(s.text, c.text) << c.seconds << " with " << c.digits;
    }
    // Only the clock pads: a normal number with the setting shows as it is.
    Ref<NumberSprite> n = adopt(new NumberSprite(NumberSprite::NORMAL));
    n->setClockDigits(3);
    n->setValue(7);
    // Value 7 is a single digit of 2 units, the same as without the setting.
    EXPECT_EQ(n->getUnits(), 2);
}

TEST(NumberSprite, Alignment) {
    struct Case {
        int align, left;
    };
    // 1000 is 9 half cells: 18 pixels with 4-pixel cells; x = 100.
    const Case cases[] = {{0, 100}, {1, 100 + 9 - 18}, {2, 100 - 18}};
    for (const Case& c : cases) {
        const Shown s = show(1000, NumberSprite::NORMAL, 4, c.align, 100);
        EXPECT_EQ(s.bounds.x, c.left) << c.align;
        EXPECT_EQ(s.bounds.width, 18);
        EXPECT_EQ(s.text, "1,000");
    }
    // Any other alignment shows nothing and leaves the stored bounds alone.
    const Shown none = show(1000, NumberSprite::NORMAL, 4, 3, 100);
    EXPECT_EQ(none.bounds.width, 0);
}

TEST(NumberSprite, OddCellWidthsRoundThePixelWidthUp) {
    // 5-pixel cells: 1000 is 9 half cells, (5 * 9 + 1) / 2 = 23 pixels.
    const Shown s = show(1000, NumberSprite::NORMAL, 5, 0, 10);
    EXPECT_EQ(s.bounds.width, 23);
}

// The clock sprite with a 60-pixel strip first reports one cell, 60 / 15 = 4 pixels, as its width.
TEST(NumberSprite, SetValueInvalidatesAndRemeasures) {
    Ref<Image> img = strip(4, false);
    Ref<NumberSprite> n = adopt(new NumberSprite(NumberSprite::CLOCK));
    n->setImage(img.get());
    EXPECT_EQ(n->getWidth(), 4);
    n->moveTo(0, 0);
    Rectangle out;
    n->update(0, out);
    n->setValue(3725);
    // In clock mode, the 3725 seconds given to setValue are reported back as the digits of
    // 1:02:05, 10205.
    EXPECT_EQ(n->getValue(), 10205);
    Rectangle changed;
    ASSERT_TRUE(n->update(1, changed));
    // The new "1:02:05" is 14 units, or 28 pixels, and covers the old 4-pixel "0", so the union
    // starts at x = 0.
    EXPECT_TRUE(sameRect(changed, 0, 0, 28, 2));  // the old "0" and the new "1:02:05"
    Ref<NumberSprite> plain = adopt(new NumberSprite(NumberSprite::PLAIN_DIGITS));
    Ref<Image> ten = strip(4, true);
    plain->setImage(ten.get());
    // A plain strip has 10 cells, so 40 / 10 again gives a 4-pixel cell.
    EXPECT_EQ(plain->getWidth(), 4);
}

TEST(NumberSprite, ConfigureDefaults) {
    Ref<Image> img = strip(4, false);
    Ref<NumberSprite> n = adopt(new NumberSprite());
    Images images{img.get()};
    // Only x, y and align are given, so value and mode take their defaults.
    Params p{7, 8, 2};
    n->configure(images.list, p.ints);
    EXPECT_EQ(n->getValue(), 0);
    EXPECT_EQ(n->getMode(), NumberSprite::NORMAL);
    EXPECT_EQ(n->getAlign(), 2);
    EXPECT_TRUE(n->instanceOf("AnimateSprite"));
    // No frame grid: the pixel test reads the strip as one column of one cell.
    EXPECT_TRUE(n->hitTest(7, 8));
    // 11 = 7 + 4 is the first column past the single 4-pixel cell that starts at x = 7.
    EXPECT_FALSE(n->hitTest(11, 8));
}
