// The message box drawn by the program itself: a plain window with the text and an OK button.
// It runs in a modal loop on the window thread like any window of ours, so it works on every
// display the window system serves and ends when a termination signal arrives.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/FontFace.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

namespace platform {

namespace {

// Colours are 24-bit values; mix blends each of the low three bytes separately and leaves the top
// byte zero.
const uint32_t kBackground = 0xF2F2F0;
const uint32_t kText = 0x202020;
const uint32_t kButtonFace = 0xE2E2DE;
const uint32_t kButtonEdge = 0x7A7A76;
const int kMargin = 20;
// Text lines are at most 760 pixels wide, so the text plus both margins never exceeds the
// 800-pixel maximum window width.
const int kMaxTextWidth = 800 - 2 * kMargin;
const int kButtonW = 90, kButtonH = 28;

// Sums each byte's glyph advance, with no kerning; the same measure decides wrapping and layout,
// so drawn lines match it.
int textWidth(FontFace& f, const std::string& s) {
    int w = 0;
    for (unsigned char c : s) w += f.glyph(windows1252ToUnicode(c)).advance;
    return w;
}

// The text in lines no wider than `width` pixels: broken at spaces, inside a word only when a
// word alone is too wide (a long path).
std::vector<std::string> wrapToWidth(FontFace& f, const std::string& text, int width) {
    // Paragraphs are split at '\n' and words at single spaces; two spaces in a row give an empty
    // word, which keeps one space in the line.
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t i = 0;
        // The `<=` lets an empty paragraph still produce one empty line, so blank lines inside the
        // text survive.
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string tryLine = line.empty() ? word : line + " " + word;
            if (textWidth(f, tryLine) <= width) {
                line = tryLine;
            } else {
                if (!line.empty()) lines.push_back(line);
                line.clear();
                while (textWidth(f, word) > width) {
                    // Each piece takes at least one byte, so the loop ends even when a single
                    // glyph is wider than `width`.
                    size_t n = 1;
                    while (n < word.size() && textWidth(f, word.substr(0, n + 1)) <= width) ++n;
                    lines.push_back(word.substr(0, n));
                    word.erase(0, n);
                }
                line = word;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        // Every paragraph pushes its last line, even an empty one; trailing empty lines are
        // dropped before returning.
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// No clipping: callers keep the rectangle inside the frame.
void fill(uint32_t* px, int stride, int x, int y, int w, int h, uint32_t c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) px[size_t(j) * size_t(stride) + size_t(i)] = c;
}

// Linear blend per channel: under 0x00, over 0xFF and level 32 give 255*32/64 = 127; level 64
// gives `over` exactly.
uint32_t mix(uint32_t under, uint32_t over, int level) {  // level 0..64
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int a = int((under >> shift) & 0xFF), b = int((over >> shift) & 0xFF);
        out |= uint32_t(a + (b - a) * level / 64) << shift;
    }
    return out;
}

// Each glyph pixel is clipped to width by height and blended by its coverage level; zero coverage
// leaves the pixel unchanged.
void drawText(FontFace& f, uint32_t* px, int stride, int width, int height, int x, int baseline,
              const std::string& s, uint32_t colour) {
    for (unsigned char c : s) {
        const GlyphImage& g = f.glyph(windows1252ToUnicode(c));
        for (int j = 0; j < g.height; ++j) {
            int y = baseline - g.top + j;
            if (y < 0 || y >= height) continue;
            for (int i = 0; i < g.width; ++i) {
                int xx = x + g.left + i;
                int level = g.coverage[size_t(j) * size_t(g.width) + size_t(i)];
                if (xx < 0 || xx >= width || level == 0) continue;
                uint32_t& d = px[size_t(y) * size_t(stride) + size_t(xx)];
                d = mix(d, colour, level);
            }
        }
        x += g.advance;
    }
}

}  // namespace

// Returns false, showing nothing, when no font or window can be made; otherwise it passes on
// runModal's result.
bool WindowSystem::showMessageBoxWindow(const std::string& title, const std::string& text) {
    std::shared_ptr<FontFace> font = FontFace::open("Sans", 15, false, false, false);
    if (!font) return false;
    const FontFaceMetrics& fm = font->metrics();
    const int lineH = std::max(1, fm.height + fm.externalLeading + 2);
    std::vector<std::string> lines = wrapToWidth(*font, text, kMaxTextWidth);
    int widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, textWidth(*font, l));
    // Example: a widest line of 200 pixels gives 240, which the clamp raises to 320.
    const int w = std::clamp(widest + 2 * kMargin, 320, 800);
    // Top margin, text lines, margin, button and 14 pixels below it: three 20-pixel lines give
    // 20+60+20+28+14 = 142.
    const int h = kMargin + int(lines.size()) * lineH + kMargin + kButtonH + kMargin / 2 + 4;
    Window* win = createWindow(w, h, false);
    if (!win) return false;
    win->messageBox = true;
    win->setTitle(title);
    // The button sits at the bottom right, 20 pixels from the right edge and 14 from the bottom,
    // matching the height computed above.
    const int bx = w - kMargin - kButtonW, by = h - kMargin / 2 - 4 - kButtonH;
    {
        int stride;
        // The whole frame is filled before unlockFrame is given one rectangle covering all of it.
        uint32_t* px = win->lockFrame(stride);
        fill(px, stride, 0, 0, w, h, kBackground);
        int baseline = kMargin + fm.ascent;
        for (const std::string& l : lines) {
            drawText(*font, px, stride, w, h, kMargin, baseline, l, kText);
            baseline += lineH;
        }
        fill(px, stride, bx, by, kButtonW, kButtonH, kButtonEdge);
        fill(px, stride, bx + 1, by + 1, kButtonW - 2, kButtonH - 2, kButtonFace);
        const std::string ok = "OK";
        drawText(*font, px, stride, w, h, bx + (kButtonW - textWidth(*font, ok)) / 2,
                 by + (kButtonH - fm.height) / 2 + fm.ascent, ok, kText);
        WindowRect all{0, 0, w, h};
        win->unlockFrame(&all, 1);
    }
    win->setBarColour(kBackground);
    win->centre();
    win->show(true);
    win->takeFocus();
    // A click counts only when the left button goes down and comes up again inside the button.
    bool pressedInButton = false;
    const auto inButton = [&](const Message& m) {
        return m.x >= bx && m.x < bx + kButtonW && m.y >= by && m.y < by + kButtonH;
    };
    // Returning false ends the modal loop: on close, on Return, Escape or Space, or on a completed
    // click on the button.
    const bool closed = runModal(win, [&](const Message& m) {
        switch (m.type) {
        case MessageType::Close:
            return false;
        case MessageType::KeyDown:
            return !(m.key == KEY_RETURN || m.key == KEY_ESCAPE || m.key == KEY_SPACE);
        case MessageType::ButtonDown:
            if (m.button == BUTTON_LEFT) pressedInButton = inButton(m);
            return true;
        case MessageType::ButtonUp:
            if (m.button == BUTTON_LEFT && pressedInButton && inButton(m)) return false;
            // Any other button-up, or a left release outside the button, cancels a pending press.
            pressedInButton = false;
            return true;
        case MessageType::Paint:
            win->presentAll();
            return true;
        default:
            return true;
        }
    });
    // The window is destroyed however the loop ended.
    destroyWindow(win);
    return closed;
}

}  // namespace platform
