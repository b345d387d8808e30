/*
 * Draws one line of text whose anchor x depends on the alignment and whose y is the text's
 * baseline. The text, font and colour setters measure the box from the font metrics and, unless
 * system smoothing is on, rebuild an ARGB image from the face's coverage glyphs. paint draws that
 * image when one is loaded, and otherwise asks the drawing surface to draw the string. Setters
 * invalidate before and after a change so that both the old area and the new area are repainted.
 */
#include "sprites/TextSprite.h"

#include "core/Class.h"          // DEFINE_CREATABLE_CLASS
#include "gfx/Graphics.h"        // painting
#include "platform/FontFace.h"   // grey glyph images

DEFINE_CREATABLE_CLASS(TextSprite, Sprite)

TextSprite::TextSprite() : systemSmoothing(isFontSmoothing()) {}

bool TextSprite::configure(ImageArray& images, IntArray& params) {
    (void)images;
    if (params.size() >= 3) align = params[2];
    moveTo(coordAt(params, 0), coordAt(params, 1));
    return true;
}

void TextSprite::measure() {
    if (!metrics) return;
    // Two pixels of margin on each side match the pen start of 2 in render.
    width = metrics->stringWidth(text) + 4;
    height = metrics->getHeight() + 2;
}

void TextSprite::setFont(Font* f) {
    invalidate();
    font.reset();
    metrics.reset();
    if (f) {
        font = Ref<Font>(f);
        metrics = adopt(f->getMetrics());
    }
    // metrics is empty when f is null, so a cleared font keeps the previous size and image.
    if (metrics) {
        measure();
        render();
    }
    invalidate();
}

void TextSprite::setText(const char* s) {
    invalidate();
    text = s ? s : "";
    if (metrics) {
        measure();
        render();
    }
    invalidate();
}

void TextSprite::setColors(const Color& t, const Color& b) {
    textColor = t.argb;
    backColor = b.argb;
    render();
    invalidate();
}

void TextSprite::setAlign(int a) {
    invalidate();
    align = a;
    invalidate();
}

void TextSprite::setSystemSmoothing(bool on) {
    invalidate();
    systemSmoothing = on;
    // Dropping the image makes paint fall back to drawing the string through the surface.
    if (on) image.reset();
    else render();
    invalidate();
}

void TextSprite::render() {
    // Returning here keeps whatever image is already held; paint then either uses it or draws the
    // string.
    if (systemSmoothing || text.length() == 0 || !metrics || !font) return;
    platform::FontFace* face = font->getFace();
    if (!face || width <= 0 || height <= 0) return;  // no glyphs: the previous image stays
    Ref<Image> img;
    // The held image is reused only while its size still matches the measured box.
    if (image && image->isLoaded() && image->getWidth() == width && image->getHeight() == height) {
        img = image;
    } else {
        img = adopt(new Image(width, height, false, false));
        if (!img->isLoaded()) return;
        img->setTransparent(true);
    }
    uint32_t* px = img->pixels();
    // Every pixel starts as the text colour at zero alpha, so pixels no glyph covers are
    // transparent.
    const uint32_t fill = textColor & 0x00FFFFFFu;
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) px[i] = fill;
    const int ascent = metrics->getAscent();
    int pen = 2;
    for (int i = 0; i < text.length(); ++i) {
        const unsigned char code = static_cast<unsigned char>(text.charAt(i));
        const platform::GlyphImage& gl = face->glyph(platform::windows1252ToUnicode(code));
        // Codes up to 32, which are space and control characters, draw nothing but still advance
        // the pen.
        if (code > 32 && gl.width > 0 && gl.height > 0) {
            int left = pen + gl.left;
            if (left < 0) left = 0;
            // A glyph's top is measured up from the baseline, and the baseline sits ascent rows
            // below the image top.
            const int top = ascent - gl.top;
            for (int r = 0; r < gl.height; ++r) {
                const int row = top + r;
                if (row < 0 || row >= height) continue;
                uint32_t* line = px + size_t(row) * size_t(width);
                const uint8_t* cov = gl.coverage.data() + size_t(r) * size_t(gl.width);
                for (int c = 0; c < gl.width && left + c < width; ++c) {
                    // Coverage is capped at 64 and alpha is 4 * level - 1. For example, level 32
                    // gives 127 and level 64 gives 255.
                    const int level = cov[c] > 64 ? 64 : cov[c];
                    if (level > 0) line[left + c] = fill | (uint32_t(4 * level - 1) << 24);
                }
            }
        }
        pen += gl.advance;
    }
    image = img;
}

int TextSprite::leftEdge() const {
    switch (align) {
    // Centred: with x 100 and width 40 the left edge is 80; right-aligned it would be 60.
    case 1: return x - width / 2;
    case 2: return x - width;
    default: return x;
    }
}

Rectangle TextSprite::getBounds() {
    // The top is y - height + 2, the same +2 that measure adds to the font height.
    const Rectangle r(leftEdge(), y - height + 2, width, height);
    bounds.set(r);
    return r;
}

void TextSprite::suspend() {
    suspendPending = false;
    image.reset();
}

void TextSprite::resume() {
    suspendPending = false;
    if (!image) render();
}

void TextSprite::paint(Graphics* g) {
    if (!g || !isShown() || !metrics || text.length() == 0) return;
    Ref<Graphics> d = adopt(g->create());
    if (clip) d->clipRect(clip->x, clip->y, clip->width, clip->height);
    const int left = leftEdge();
    if (image && image->isLoaded()) {
        // The image's top row sits one font height above the baseline y.
        drawBlended(d.get(), image.get(), left, y - metrics->getHeight());
    } else {
        d->setFont(font.get());
        d->setColor(textColor);
        d->drawString(text, left + 1, y - metrics->getDescent() + 1);
    }
    d->dispose();
}
