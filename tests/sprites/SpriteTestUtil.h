#pragma once
// Small fixtures for the sprite tests: images filled with known pixels, parameter lists, and
// a frame driver doing what the canvas does each frame (tick every sprite into one region,
// then paint the sprites meeting it onto a back buffer clipped to it).
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/Arrays.h"
#include "core/Rectangle.h"
#include "core/Ref.h"
#include "core/Region.h"
#include "gfx/GraphicsI.h"
#include "gfx/Image.h"
#include "sprites/NewFontSprite.h"
#include "sprites/Sprite.h"

namespace spritetest {

// A w x h image of one colour, with transparency (alpha matters).
inline Ref<Image> solid(int w, int h, uint32_t argb) {
    Ref<Image> img = adopt(new Image(w, h, false, false));
    for (int i = 0; i < w * h; ++i) img->pixels()[i] = argb;
    img->setTransparent(true);
    return img;
}

// An image whose pixel (x, y) is f(x, y).
template <class F>
Ref<Image> painted(int w, int h, F f) {
    Ref<Image> img = adopt(new Image(w, h, false, false));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->pixels()[y * w + x] = f(x, y);
    img->setTransparent(true);
    return img;
}

inline uint32_t pixel(Image* img, int x, int y) { return img->pixels()[y * img->getWidth() + x]; }

// Parameter and image lists as the loader hands them to configure.
struct Params {
    Params(std::initializer_list<int> v) : ints(int(v.size())) {
        int i = 0;
        for (int x : v) ints[i++] = x;
    }
    IntArray ints;
};

struct Images {
    Images(std::initializer_list<Image*> v) {
        list.setSize(int(v.size()));
        int i = 0;
        for (Image* img : v) {
            img->addRef();
            list.data[i++] = img;
        }
    }
    ~Images() {
        for (int i = 0; i < list.size(); ++i) release(list.data[i]);
    }
    ImageArray list;
};

inline bool sameRect(const Rectangle& r, int x, int y, int w, int h) {
    return r.x == x && r.y == y && r.width == w && r.height == h;
}

// A bitmap font of three glyphs: space (3 wide, advance 3), "A" (4 wide, left offset 1,
// advance 5, red) and "B" (5 wide, advance 4 so it overhangs, blue); all 5 high.  The glyph
// table holds 96 records (codes 32 to 127), one per row of 6 pixels.
struct BitmapFont {
    BitmapFont() {
        sheet = painted(12, 5, [](int x, int) { return x < 3 ? 0u : x < 7 ? 0xFFFF0000u : 0xFF0000FFu; });
        table = adopt(new Image(6, 96, true, false));
        set(' ', {0, 0, 3, 5, 0, 3});
        set('A', {3, 0, 4, 5, 1, 5});
        set('B', {7, 0, 5, 5, 0, 4});
    }
    void set(char c, std::vector<int> record) {
        int32_t* row = reinterpret_cast<int32_t*>(table->pixels()) + (c - 32) * 6;
        for (int i = 0; i < 6; ++i) row[i] = record[size_t(i)];
    }
    Ref<NewFontSprite> line(int x, int y, int align, const char* text) {
        Ref<NewFontSprite> s = adopt(new NewFontSprite());
        Images images{sheet.get(), table.get()};
        Params p{x, y, align};
        s->configure(images.list, p.ints);
        s->setText(text);
        Rectangle out;
        s->update(0, out);
        return s;
    }
    Ref<Image> sheet, table;
};

// The canvas's frame, on a back buffer of its own.
class Stage {
public:
    Stage(int w, int h, uint32_t background) : buffer(adopt(new Image(w, h, false, false))), bg(background) {
        for (int i = 0; i < w * h; ++i) buffer->pixels()[i] = background;
        dirty.setBounds(0, 0, w, h);
        region.addRect(0, 0, w, h);
    }
    void add(Sprite* s) { list.push_back(Ref<Sprite>(s)); }

    // tick: every sprite's stale area into the region and the dirty rectangle.
    bool tick() {
        bool any = false;
        for (auto& s : list) {
            Rectangle scratch;
            if (s->tick(frame, scratch, &region)) {
                any = true;
                mergeRect(dirty, scratch);
            }
        }
        ++frame;
        return any;
    }
    // renderDirty: background, then every sprite meeting the region, clipped to it.
    // Returns how many sprites were painted.
    int render() {
        int painted = 0;
        if (dirty.width > 0) {
            Ref<GraphicsI> g = adopt(buffer->getGraphics());
            g->clipRect(dirty.x, dirty.y, dirty.width, dirty.height);
            g->setClip(&region);
            g->setColor(bg);
            std::vector<Rectangle> rects;
            region.getRects(rects);
            for (const Rectangle& r : rects) g->fillRect(r.x, r.y, r.width, r.height);
            for (auto& s : list) {
                if (region.intersects(s->getBounds())) {
                    s->paint(g.get());
                    ++painted;
                }
            }
            g->dispose();
        }
        dirty.setBounds(0, 0, 0, 0);
        region.clear();
        return painted;
    }
    void frameStep() {
        tick();
        render();
    }
    Image* image() const { return buffer.get(); }
    uint32_t at(int x, int y) const { return pixel(buffer.get(), x, y); }

    Ref<Image> buffer;
    uint32_t bg;
    std::vector<Ref<Sprite>> list;
    Rectangle dirty;
    Region region;
    int frame = 0;
};

}  // namespace spritetest
