/*
 * Makes a picture sway by shifting each column of a margined copy up or down along a sine wave.
 * configure builds the copy inside transparent margins of padX and padY. moveTo and the getters
 * translate between the picture's corner and the image's corner. Each visible update undoes the
 * previous shift before applying the next one 10 degrees later, so the distortion never builds up.
 */
#include "sprites/WaveSprite.h"

#include <cmath>          // sin
#include <cstring>        // memcpy
#include <vector>         // column scratch

#include "core/Class.h"   // DEFINE_CREATABLE_CLASS

DEFINE_CREATABLE_CLASS(WaveSprite, Sprite)

WaveSprite::WaveSprite() = default;

bool WaveSprite::configure(ImageArray& images, IntArray& params) {
    Ref<Image> picture = adopt(imageFromList(images));
    const int pw = picture && picture->isLoaded() ? picture->getWidth() : 0;
    const int ph = picture && picture->isLoaded() ? picture->getHeight() : 0;
    // padY serves as the top and bottom margin and also as the amplitude, so a column shifted by
    // at most padY keeps all of the picture's pixels inside the image.
    padY = params.size() >= 3 ? params[2] : ph / 2;
    if (padY < 0) padY = 0;
    if (padY > 4096) padY = 4096;  // a margin, not a giant image
    phase = 0;
    if (pw > 0 && ph > 0) {
        Ref<Image> framed = adopt(new Image(pw + 2 * padX, ph + 2 * padY, true, false));
        if (framed->isLoaded()) {
            framed->setTransparent(true);
            for (int r = 0; r < ph; ++r)
                std::memcpy(framed->pixels() + size_t(r + padY) * size_t(framed->getWidth()) + size_t(padX),
                            picture->pixels() + size_t(r) * size_t(pw), size_t(pw) * 4);
            setImage(framed.get());
        }
    }
    moveTo(coordAt(params, 0), coordAt(params, 1));
    return true;
}

void WaveSprite::moveTo(int nx, int ny) { Sprite::moveTo(nx - padX, ny - padY); }

int WaveSprite::shiftAt(int amplitude, int ph, int column) {
    // Negative differences stay negative, and sin of a negative angle is simply negative.
    const int degrees = (ph - column) % 360;  // keeps the sign of ph - column
    // int() truncates toward zero, so shiftAt(-a) is exactly -shiftAt(a) and the undo in update
    // restores each column. Example: amplitude 20, phase 10, column 0 gives 20 * sin 10° = 3.47, a
    // shift of 3.
    return int(amplitude * std::sin(degrees * 3.141592 / 180));
}

void WaveSprite::applyShift(int amplitude) {
    if (!image || !image->isLoaded()) return;
    const int w = image->getWidth(), h = image->getHeight();
    uint32_t* px = image->pixels();
    std::vector<uint32_t> col(static_cast<size_t>(h));
    for (int i = 0; i < w; ++i) {
        const int s = shiftAt(amplitude, phase, i);
        if (s == 0) continue;
        // The column is copied out first because the rewrite reads rows it has already
        // overwritten.
        for (int r = 0; r < h; ++r) col[size_t(r)] = px[size_t(r) * size_t(w) + size_t(i)];
        for (int r = 0; r < h; ++r) {
            const int from = r - s;
            // Rows whose source lies outside the image become 0, which is transparent.
            px[size_t(r) * size_t(w) + size_t(i)] = from >= 0 && from < h ? col[size_t(from)] : 0;
        }
    }
}

bool WaveSprite::update(int frame, Rectangle& out) {
    (void)frame;
    if (isVisible()) {
        // At phase 0 the image is still unshifted, so there is nothing to undo.
        if (phase != 0) applyShift(-padY);
        phase += 10;
        applyShift(padY);
        invalidate();
    }
    return spriteStep(out);
}
