/*
 * Draws one line of text from a glyph sheet and a glyph table. setFont and setText store their
 * inputs and call measure, which sums the advances into width and takes the height from the
 * space's glyph. leftEdge places that width by align for getBounds and paint. paint clips each
 * glyph's cell on a child graphics and draws the sheet so the glyph lands at the pen, stepping
 * exactly as measure counted.
 */
#include "sprites/NewFontSprite.h"

#include "core/Class.h"      // DEFINE_CREATABLE_CLASS
#include "core/DataRange.h"  // clampCoordinate
#include "gfx/Graphics.h"  // painting

DEFINE_CREATABLE_CLASS(NewFontSprite, Sprite)

NewFontSprite::NewFontSprite() = default;

namespace {
// Returns null past the end or for entries that are not images, so configure with fewer images
// leaves font parts null.
Image* imageAt(ImageArray& images, int i) {
    if (i >= images.size()) return nullptr;
    Object* o = images.data[i];
    return o && o->instanceOf("Image") ? static_cast<Image*>(o) : nullptr;
}
}  // namespace

bool NewFontSprite::configure(ImageArray& images, IntArray& params) {
    setFont(imageAt(images, 0), imageAt(images, 1));
    if (params.size() >= 3) align = params[2];
    moveTo(coordAt(params, 0), coordAt(params, 1));
    return true;
}

void NewFontSprite::setFont(Image* sheet, Image* table) {
    invalidate();
    image = Ref<Image>(sheet);
    glyphs = Ref<Image>(table);
    measure();
    invalidate();
}

NewFontSprite::Glyph NewFontSprite::glyphOf(unsigned char code) const {
    Glyph g;
    if (!glyphs || !glyphs->isLoaded()) return g;
    // The record index wraps like a byte, so codes below 32 read the table's last records
    // rather than memory before it.
    const int index = (int(code) - 32) & 255;
    const int64_t words = int64_t(glyphs->getWidth()) * glyphs->getHeight();
    // A record needs six words: a 6x16 table holds 96 words, records 0 to 15 (codes 32 to 47).
    // Later codes get the all-zero glyph. The 64-bit product cannot overflow.
    if (int64_t(index) * 6 + 6 > words) return g;
    const int32_t* r = reinterpret_cast<const int32_t*>(glyphs->pixels()) + index * 6;
    // The table is data: every field is clamped to the coordinate range.
    g.sx = clampCoordinate(int64_t(r[0]));
    g.sy = clampCoordinate(int64_t(r[1]));
    g.width = clampCoordinate(int64_t(r[2]));
    g.height = clampCoordinate(int64_t(r[3]));
    g.left = clampCoordinate(int64_t(r[4]));
    g.advance = clampCoordinate(int64_t(r[5]));
    return g;
}

void NewFontSprite::measure() {
    // The line height comes from the space's glyph.
    height = glyphOf(' ').height;
    const int n = text.length();
    if (n == 0) {
        width = 0;
        return;
    }
    int64_t w = 0;  // a long line of wide glyphs may pass the int range; the width is clamped
    for (int i = 0; i < n; ++i) w += glyphOf(static_cast<unsigned char>(text.charAt(i))).advance;
    // The first glyph is drawn without its left offset. Advances 10 + 12 + 8 with a first left of
    // 2 give 28.
    w -= glyphOf(static_cast<unsigned char>(text.charAt(0))).left;
    const unsigned char last = static_cast<unsigned char>(text.charAt(n - 1));
    const Glyph gl = glyphOf(last);
    // Adds the last glyph's overhang: left 1, width 9, advance 8 adds 2. A trailing space adds
    // none.
    if (last != ' ' && gl.advance < gl.left + gl.width) w += gl.left + gl.width - gl.advance;
    width = clampCoordinate(w);
}

void NewFontSprite::setText(const char* s) {
    invalidate();
    text = s ? s : "";
    measure();
    invalidate();
}

void NewFontSprite::setAlign(int a) {
    invalidate();
    align = a;
    invalidate();
}

int NewFontSprite::leftEdge() const {
    switch (align) {
    // A width of 31 starts at x - 15.
    case 1: return x - width / 2;
    case 2: return x - width;
    default: return x;
    }
}

Rectangle NewFontSprite::getBounds() {
    const Rectangle r(leftEdge(), y, width, height);
    bounds.set(r);
    return r;
}

void NewFontSprite::paint(Graphics* g) {
    if (!g || !isShown() || !image || !glyphs || !glyphs->isLoaded()) return;
    const int n = text.length();
    if (n == 0 || width <= 0) return;
    int64_t pen = leftEdge();
    for (int i = 0; i < n; ++i) {
        const Glyph gl = glyphOf(static_cast<unsigned char>(text.charAt(i)));
        // The first glyph sits at the pen and later ones at pen + left, as measure assumed.
        const int at = clampCoordinate(i == 0 ? pen : pen + gl.left);
        if (gl.width > 0 && gl.height > 0) {
            Ref<Graphics> d = adopt(g->create());
            d->clipRect(at, y, gl.width, gl.height);
            if (clip) d->clipRect(clip->x, clip->y, clip->width, clip->height);
            drawBlended(d.get(), image.get(), at - gl.sx, y - gl.sy);
            d->dispose();
        }
        // After the first glyph the pen moves by advance - left, matching the subtraction in
        // measure.
        pen += i == 0 ? gl.advance - gl.left : gl.advance;
    }
}

Sprite* NewFontSprite::clone() {
    auto* s = new NewFontSprite();
    copyTo(*s);
    s->glyphs = glyphs;
    s->align = align;
    s->text = text;
    // Width and height are recomputed from the clone's own table and text.
    s->measure();
    return s;
}
