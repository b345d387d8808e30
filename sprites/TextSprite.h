#pragma once
// A line of text in a platform font.  The sprite's y is the text's baseline.  When the system
// smooths fonts the text is drawn through the drawing surface; otherwise the sprite renders
// its own anti-aliased image from the font's grey glyph images (65 levels, alpha 4 * g - 1)
// and draws that.
#include <cstdint>            // colours

#include "core/Color.h"       // setColors
#include "gfx/Font.h"         // Font, FontMetrics
#include "sprites/Sprite.h"   // base class

class TextSprite : public Sprite {
    DECLARE_CLASS(TextSprite)
public:
    // Reads the system's font-smoothing setting.
    TextSprite();

    // p0, p1 x, y (the baseline); p2 align when present.  Font and colours are set in code.
    bool configure(ImageArray& images, IntArray& params) override;
    void paint(Graphics* g) override;
    // (left, y - height + 2, width, height), left from the alignment.
    Rectangle getBounds() override;
    // Drops the rendered image.
    void suspend() override;
    // Renders again when no image is held.
    void resume() override;

    // Takes f and its metrics; measures (width = text width + 4, height = font height + 2) and
    // renders.
    void setFont(Font* f);
    void setText(const char* s);
    // Drawing uses the text colour only.
    void setColors(const Color& text, const Color& back);
    void setAlign(int a);
    const String& getText() const { return text; }
    Font* getFont() const { return font.get(); }
    uint32_t getTextColor() const { return textColor; }
    // Chooses drawing through the surface (true) or the sprite's own rendering (false); the
    // constructor takes the system's setting.
    void setSystemSmoothing(bool on);
    bool usesSystemSmoothing() const { return systemSmoothing; }

private:
    void measure();
    void render();
    int leftEdge() const;

    String text;
    Ref<Font> font;
    Ref<FontMetrics> metrics;
    uint32_t textColor = 0xFF000000u;
    uint32_t backColor = 0xFFFFFFFFu;
    int align = 0;
    bool systemSmoothing = true;
};
