/*
 * Renders a number from cells of a digit strip. Which cell serves as decimal and thousands mark is
 * held in process-wide atomics, filled once under call_once when the first sprite is constructed.
 * The mode flags, value and clockDigits feed computeUnits, which counts the display width in half
 * cells. pixelWidth, leftEdge and getBounds place that width by align. paint walks the digits
 * right to left from the right edge, inserting separators, currency symbol and minus within that
 * width.
 */
#include "sprites/NumberSprite.h"

#include <atomic>          // the separator cells
#include <cstdint>         // int64_t
#include <mutex>           // once per process

#include "core/Class.h"    // DEFINE_CREATABLE_CLASS
#include "gfx/Font.h"      // the locale's separators
#include "gfx/Graphics.h"  // painting

DEFINE_CREATABLE_CLASS(NumberSprite, AnimateSprite)

namespace {
std::once_flag separatorsOnce;
std::atomic<int> decimalMark{4};
std::atomic<int> thousandsMark{3};
}  // namespace

void NumberSprite::readSeparators() {
    char dec[4] = {0}, thou[4] = {0};
    decimalSeparator(dec, sizeof dec);
    thousandSeparator(thou, sizeof thou);
    // A decimal comma uses cell 3; anything else uses the full stop in cell 4.
    decimalMark.store(dec[0] == ',' ? 3 : 4);
    const unsigned char t = static_cast<unsigned char>(thou[0]);
    // A space or no-break space (160) as thousands mark draws a blank half cell; '.' uses cell 4
    // and anything else cell 3.
    thousandsMark.store(t == ' ' || t == 160 ? -1 : t == '.' ? 4 : 3);
}

int NumberSprite::decimalCell() { return decimalMark.load(); }
int NumberSprite::thousandsCell() { return thousandsMark.load(); }

NumberSprite::NumberSprite() : NumberSprite(NORMAL) {}

NumberSprite::NumberSprite(int mode) {
    std::call_once(separatorsOnce, &NumberSprite::readSeparators);
    currency = mode == CURRENCY;
    plainDigits = mode == PLAIN_DIGITS;
    clock = mode == CLOCK;
    computeUnits();
}

void NumberSprite::setMode(int mode) {
    invalidate();
    currency = mode == CURRENCY;
    plainDigits = mode == PLAIN_DIGITS;
    clock = mode == CLOCK;
    if (image) width = image->getWidth() / (plainDigits ? 10 : 15);
    computeUnits();
    invalidate();
}

int NumberSprite::getMode() const {
    return plainDigits ? PLAIN_DIGITS : currency ? CURRENCY : clock ? CLOCK : NORMAL;
}

void NumberSprite::setAlign(int a) {
    invalidate();
    align = a;
    invalidate();
}

bool NumberSprite::configure(ImageArray& images, IntArray& params) {
    align = paramAt(params, 2);
    // The mode is set before setValue so the units are counted for the new mode.
    if (params.size() >= 5) {
        const int mode = params[4];
        currency = mode == CURRENCY;
        plainDigits = mode == PLAIN_DIGITS;
        clock = mode == CLOCK;
    }
    setValue(params.size() >= 4 ? params[3] : 0);
    return Sprite::configure(images, params);
}

void NumberSprite::setImage(Image* img) {
    Sprite::setImage(img);
    if (img) {
        invalidate();
        width = img->getWidth() / (plainDigits ? 10 : 15);
        invalidate();
    }
}

void NumberSprite::setValue(int v) {
    invalidate();
    if (clock) {
        const int64_t s = v;
        // 3725 seconds becomes 1 * 10000 + 2 * 100 + 5 = 10205, drawn as 1:02:05.
        value = int(s / 3600 * 10000 + (s / 60 % 60) * 100 + s % 60);
    } else {
        value = v;
    }
    computeUnits();
    invalidate();
}

void NumberSprite::setClockDigits(int n) {
    invalidate();
    clockDigits = n < 1 ? 1 : n > 6 ? 6 : n;
    computeUnits();
    invalidate();
}

void NumberSprite::computeUnits() {
    int64_t a = value < 0 ? -int64_t(value) : int64_t(value);
    int digits = 1;
    while (a >= 10) {
        a /= 10;
        ++digits;
    }
    // Each digit takes two half cells.
    int u = 2 * digits;
    if (currency) {
        // For 12345 cents: 10 + 4 / 6 + 2 for the symbol gives 12, plus 1 for the decimal half
        // cell gives 13. Five cents counts two digits, the half cell and the symbol (7). For 500:
        // 6 + 0 + 2 - 4 = 4, since whole amounts drop the cents.
        u += (u - 6) / 6 + 2;
        if (value % 100 != 0) u += value < 10 ? 3 : 1;
        else if (value != 0) u -= 4;
    } else if (clock) {
        if (digits < clockDigits) {
            digits = clockDigits;
            u = 2 * digits;
        }
        // 10205 has 5 digits: 10 + 2 + 2 = 14 half cells, two separators included.
        if (digits > 4) u += 2;
        if (digits > 2) u += 2;
    } else if (!plainDigits) {
        // One half cell per thousands group: 1234567 counts 14 + 2 = 16.
        u += (u - 2) / 6;
    }
    if (value < 0 && !plainDigits) u += 2;
    units = u;
}

int NumberSprite::leftEdge() const {
    const int pw = pixelWidth();
    switch (align) {
    // A pixel width of 31 starts at x - 16.
    case 1: return x + pw / 2 - pw;
    case 2: return x - pw;
    default: return x;
    }
}

Rectangle NumberSprite::getBounds() {
    // paint likewise draws nothing for these alignments.
    if (align < 0 || align > 2) return bounds;
    const Rectangle r(leftEdge(), y, pixelWidth(), height);
    bounds.set(r);
    return r;
}

void NumberSprite::drawCell(Graphics* g, int cell, int at, int w) {
    if (w <= 0) return;
    Ref<Graphics> d = adopt(g->create());
    d->clipRect(at, y, w, height);
    if (clip) d->clipRect(clip->x, clip->y, clip->width, clip->height);
    // Shifts the strip so cell `cell` lands at `at`: cell 7 with 20-pixel cells draws it at at -
    // 140.
    drawBlended(d.get(), image.get(), at - cell * width, y);
    d->dispose();
}

void NumberSprite::paint(Graphics* g) {
    if (!g || !image || !isShown() || align < 0 || align > 2) return;
    const int cw = width;
    if (cw <= 0) return;
    int r = leftEdge() + pixelWidth();
    int64_t b = value < 0 ? -int64_t(value) : int64_t(value);
    int pos = 0;
    if (currency && b >= 100 && b % 100 == 0) {
        b /= 100;  // whole amounts show no cents
        // Setting pos to 3 skips the decimal mark branch.
        pos = 3;
    }
    const int digitBase = plainDigits ? 0 : 5;
    for (;;) {
        drawCell(g, digitBase + int(b % 10), r - cw, cw);
        b /= 10;
        ++pos;
        r -= cw;
        // Clock mode keeps drawing zeros until clockDigits digits are shown.
        const bool more = b > 0 || (clock && pos < clockDigits);
        if (clock) {
            // A time separator goes after every second digit when more follow.
            if (pos % 2 == 0 && more) {
                drawCell(g, 0, r - cw, cw);
                r -= cw;
            }
        } else if (currency && pos == 2) {
            r -= cw / 2;
            drawCell(g, decimalCell(), r, cw / 2);
            pos = 3;
        } else if (!plainDigits && pos % 3 == 0 && more) {
            // The half cell is rounded up for drawing, but the pen moves back only cw / 2 overall:
            // with 15-pixel cells, 8 are drawn and the pen moves 7.
            r -= (cw + 1) / 2;
            const int t = thousandsCell();
            if (t >= 0) drawCell(g, t, r, (cw + 1) / 2);
            r += cw % 2;
        }
        // Positive currency under a whole unit continues until both cent digits and the decimal
        // mark are drawn.
        if (!more && !(currency && value > 0 && pos <= 2)) break;
    }
    if (currency) {
        drawCell(g, 2, r - cw, cw);
        r -= cw;
    }
    // The minus sign is the leftmost cell.
    if (value < 0 && !plainDigits) drawCell(g, 1, r - cw, cw);
}
