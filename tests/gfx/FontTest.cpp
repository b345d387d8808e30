// Fonts: face matching, metrics, measuring and drawing text consistently, styles, drawText.
#include <gtest/gtest.h>

#include <string>

#include "core/Ref.h"
#include "gfx/Font.h"
#include "gfx/GraphicsI.h"
#include "gfx/Image.h"
#include "platform/FontFace.h"
#include "platform/Locale.h"

namespace {

// Bounding box and count of pixels that differ from the background. The box starts inverted (x0
// and y0 huge, x1 and y1 at -1) so the first inked pixel sets both ends. With count 0 the box
// means nothing.
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
};

Ink inkOf(Image* img, uint32_t background) {
    Ink ink;
    for (int y = 0; y < img->getHeight(); ++y)
        for (int x = 0; x < img->getWidth(); ++x)
            if (img->pixels()[y * img->getWidth() + x] != background) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
                ++ink.count;
            }
    return ink;
}

// An opaque white canvas, so inkOf with 0xFFFFFFFF treats every drawn or antialiased pixel as ink.
Ref<Image> canvas(int w, int h) {
    Ref<Image> img = adopt(new Image(w, h, false, false));
    for (int i = 0; i < w * h; ++i) img->pixels()[i] = 0xFFFFFFFF;
    return img;
}

}  // namespace

TEST(Font, ArialResolvesToAMetricCompatibleFace) {
    Ref<Font> f = adopt(new Font(0, "Arial", 10));
    ASSERT_NE(f->getFace(), nullptr);
    // "Arial" is requested, but the face found is expected to be a substitute with a different
    // family name.
    EXPECT_EQ(f->getFace()->familyName(), "Liberation Sans");
    Ref<FontMetrics> m = adopt(f->getMetrics());
    Ref<FontMetrics> again = adopt(f->getMetrics());
    // Repeated getMetrics calls must return one shared metrics object tied back to this font.
    EXPECT_EQ(m.get(), again.get());
    EXPECT_EQ(m->getFont(), f.get());
    EXPECT_EQ(m->getHeight(), m->getAscent() + m->getDescent());
    EXPECT_GE(m->getHeight(), 10);
    EXPECT_LE(m->getHeight(), 13);
    EXPECT_EQ(m->getAscent(), 9);  // Arial's 1854 / 2048 of 10 pixels

    // Size is the character height: twice the size, about twice the metrics.
    Ref<Font> big = adopt(new Font(0, "Arial", 40));
    Ref<FontMetrics> bm = adopt(big->getMetrics());
    // Size 40 is four times 10, so the ascent should be about 4 * 9 = 36, within 2 for rounding.
    EXPECT_NEAR(bm->getAscent(), 4 * m->getAscent(), 2);
}

TEST(Font, MeasuringAndDrawingAgree) {
    Ref<Font> f = adopt(new Font(0, "Arial", 20));
    Ref<FontMetrics> m = adopt(f->getMetrics());
    EXPECT_EQ(m->stringWidth(String("")), 0);
    const String text("Mosaic 123");
    const int w = m->stringWidth(text);
    EXPECT_GT(w, 60);
    // Offset 1 and length 10 select "Mosaic 123" inside the longer string, so charsWidth must
    // equal stringWidth of the same text.
    EXPECT_EQ(m->charsWidth("xMosaic 123", 1, 10), w);

    Ref<Image> img = canvas(200, 60);
    Ref<GraphicsI> g = adopt(img->getGraphics());
    g->setFont(f.get());
    g->setColor(Color(200, 0, 0));
    g->drawString(text, 10, 40);
    const Ink ink = inkOf(img.get(), 0xFFFFFFFF);
    ASSERT_GT(ink.count, 50);
    // Ink starts at pen x 10 plus at most 3 pixels of side bearing. It ends inside the advance w
    // and no more than 4 pixels short of it.
    EXPECT_GE(ink.x0, 10);
    EXPECT_LE(ink.x0, 13);
    EXPECT_LE(ink.x1, 10 + w);
    EXPECT_GE(ink.x1, 10 + w - 4);
    // Vertically, ink must lie between baseline 40 minus the ascent and baseline plus the descent.
    EXPECT_GE(ink.y0, 40 - m->getAscent());
    EXPECT_LE(ink.y1, 40 + m->getDescent());
    EXPECT_LE(ink.y1, 40);  // no descenders in this text: nothing below the baseline
    // Full coverage pixels carry the colour exactly, opaque.
    int exact = 0;
    // Color(200, 0, 0) is 0xFFC80000. Only fully covered pixels can carry it exactly.
    for (int i = 0; i < 200 * 60; ++i) exact += img->pixels()[i] == 0xFFC80000u;
    EXPECT_GT(exact, 10);

    // drawChars draws the same pixels for the same slice.
    Ref<Image> img2 = canvas(200, 60);
    Ref<GraphicsI> g2 = adopt(img2->getGraphics());
    g2->setFont(f.get());
    g2->setColor(Color(200, 0, 0));
    // Offset 2 and length 10 pick "Mosaic 123" out of the padded string. Drawn at the same pen,
    // all 200 * 60 = 12000 pixels must match.
    g2->drawChars("..Mosaic 123..", 2, 10, 10, 40);
    EXPECT_EQ(std::vector<uint32_t>(img->pixels(), img->pixels() + 12000),
              std::vector<uint32_t>(img2->pixels(), img2->pixels() + 12000));
}

TEST(Font, StylesChangeTheGlyphs) {
    Ref<Font> plain = adopt(new Font(0, "Arial", 20));
    Ref<Font> bold = adopt(new Font(Font::BOLD, "Arial", 20));
    Ref<Font> under = adopt(new Font(Font::UNDERLINE, "Arial", 20));
    Ref<FontMetrics> pm = adopt(plain->getMetrics());
    Ref<FontMetrics> bm = adopt(bold->getMetrics());
    EXPECT_GT(bm->stringWidth("momentum"), pm->stringWidth("momentum"));
    EXPECT_NE(bold->getFace()->fileName(), plain->getFace()->fileName());

    Ref<Image> img = canvas(200, 40);
    Ref<GraphicsI> g = adopt(img->getGraphics());
    g->setColor(Color::black);
    g->setFont(under.get());
    // "ace" has no descenders, so any ink below baseline 25 can only come from the underline.
    g->drawString("ace", 5, 25);
    const Ink ink = inkOf(img.get(), 0xFFFFFFFF);
    EXPECT_GT(ink.y1, 25);  // the underline sits below the baseline
}

TEST(Font, DrawTextCutsAtAWordWithAnEllipsis) {
    Ref<Font> f = adopt(new Font(0, "Arial", 16));
    Ref<FontMetrics> m = adopt(f->getMetrics());
    const String text("tiles and stones and more tiles");
    const int full = m->stringWidth(text);
    // There is room for the truncated phrase plus 2 pixels but not for the full text, so drawText
    // has to cut it.
    const int room = m->stringWidth("tiles and stones...") + 2;
    ASSERT_LT(room, full);

    Ref<Image> img = canvas(400, 40);
    Ref<GraphicsI> g = adopt(img->getGraphics());
    g->setFont(f.get());
    g->setColor(Color::black);
    g->drawText(text, Rectangle(10, 5, room, 30));
    const Ink ink = inkOf(img.get(), 0xFFFFFFFF);
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.x0, 10);
    EXPECT_LT(ink.x1, 10 + room);
    EXPECT_GE(ink.y0, 5);

    // What was drawn is exactly "tiles and stones..." at the rectangle's top-left.
    Ref<Image> ref = canvas(400, 40);
    Ref<GraphicsI> rg = adopt(ref->getGraphics());
    rg->setFont(f.get());
    rg->setColor(Color::black);
    // The reference baseline is the rectangle's top 5 plus the ascent. The two 400 * 40 = 16000
    // pixel images must be identical.
    rg->drawString("tiles and stones...", 10, 5 + m->getAscent());
    EXPECT_EQ(std::vector<uint32_t>(img->pixels(), img->pixels() + 16000),
              std::vector<uint32_t>(ref->pixels(), ref->pixels() + 16000));

    // A rectangle too small for anything but part of the first word stays inside itself.
    Ref<Image> tiny = canvas(400, 40);
    Ref<GraphicsI> tg = adopt(tiny->getGraphics());
    tg->setFont(f.get());
    tg->setColor(Color::black);
    tg->drawText(String("Unbreakable"), Rectangle(3, 3, 20, 10));
    const Ink t = inkOf(tiny.get(), 0xFFFFFFFF);
    // Drawing nothing is accepted. If anything is drawn, it must stay within x 3..22 and above y
    // 13.
    if (t.count > 0) {
        EXPECT_GE(t.x0, 3);
        EXPECT_LT(t.x1, 23);
        EXPECT_LT(t.y1, 13);
    }
}

TEST(Font, TextOnATransparentImageKeepsItsColour) {
    Ref<Image> img = adopt(new Image(60, 30, true, false));
    img->setTransparent(true);
    Ref<Font> f = adopt(new Font(0, "Arial", 18));
    Ref<GraphicsI> g = adopt(img->getGraphics());
    g->setFont(f.get());
    g->setColor(Color(0, 0, 255));
    g->drawString("Ox", 2, 20);
    int inked = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        const uint32_t p = img->pixels()[i];
        // Ink is counted by non-zero alpha, which assumes untouched pixels of this image start
        // with alpha 0.
        if (p >> 24) {
            ++inked;
            ASSERT_EQ(p & 0xFFFFFF, 0x0000FFu);  // edges fade in alpha, not towards black
        }
    }
    EXPECT_GT(inked, 20);
}

TEST(Font, Windows1252AndLocaleQueries) {
    // Windows-1252 byte 0x80 maps to U+20AC, while 0xE9 and ASCII map to the same code points.
    EXPECT_EQ(platform::windows1252ToUnicode(0x80), 0x20ACu);
    EXPECT_EQ(platform::windows1252ToUnicode(0xE9), 0xE9u);
    EXPECT_EQ(platform::windows1252ToUnicode('A'), uint32_t('A'));
    Ref<Font> f = adopt(new Font(0, "Arial", 16));
    Ref<FontMetrics> m = adopt(f->getMetrics());
    // The euro glyph must be wider than a quarter of the width drawn for byte 0x81.
    EXPECT_GT(m->stringWidth(String("\x80")), m->stringWidth(String("\x81")) / 4);  // a real euro sign

    platform::setNumberSeparators(',', '.');
    char buf[4] = {};
    // Decimal ',' and thousands '.' were set just above. Each query returns 2 for a one-character
    // separator. A 1-byte buffer cannot hold it, so the query returns 0.
    EXPECT_EQ(decimalSeparator(buf, 4), 2);
    EXPECT_STREQ(buf, ",");
    EXPECT_EQ(thousandSeparator(buf, 4), 2);
    EXPECT_STREQ(buf, ".");
    EXPECT_EQ(thousandSeparator(buf, 1), 0);
    (void)isFontSmoothing();
}

TEST(Font, UnknownFaceFallsBackToASubstitute) {
    // Neither the name nor the italic style matches anything, yet a face is still found and it
    // measures text with non-zero width.
    Ref<Font> f = adopt(new Font(Font::ITALIC, "No Such Face Anywhere", 12));
    ASSERT_NE(f->getFace(), nullptr);
    Ref<FontMetrics> m = adopt(f->getMetrics());
    EXPECT_GT(m->stringWidth("abc"), 0);
}
