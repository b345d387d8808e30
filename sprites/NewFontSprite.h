#pragma once
// A line of text in a bitmap font made of two images: the sheet (the sprite's image), holding
// every glyph picture, and the glyph table, whose pixels are read as records of six int32
// values per character code from 32 up (record (code - 32) mod 256): source x, source y, glyph
// width, glyph height, left offset, advance.  The line height is the space's glyph height.
#include "sprites/Sprite.h"  // base class

class NewFontSprite : public Sprite {
    DECLARE_CLASS(NewFontSprite)
public:
    struct Glyph {
        int sx = 0, sy = 0, width = 0, height = 0, left = 0, advance = 0;
    };

    NewFontSprite();

    // Images [sheet, glyph table]; p0, p1 x, y; p2 align (0 left edge, 1 centre, 2 right edge
    // at x) when present.  The text starts empty.
    bool configure(ImageArray& images, IntArray& params) override;
    void paint(Graphics* g) override;
    // (left, y, width, height), left from the alignment.
    Rectangle getBounds() override;
    // A NewFontSprite with the same font, alignment, text and place (code that lays out
    // several lines copies one configured line).
    Sprite* clone() override;

    // Stores and measures the text; invalidates around the change.
    void setText(const char* s);
    const String& getText() const { return text; }
    void setAlign(int a);
    int getAlign() const { return align; }
    // Sets the font: the sheet and the glyph table; measures the text again.
    void setFont(Image* sheet, Image* table);
    Image* getGlyphTable() const { return glyphs.get(); }
    // The record of a character (all zeros when the table lacks it).
    Glyph glyphOf(unsigned char code) const;

private:
    void measure();
    int leftEdge() const;

    String text;
    Ref<Image> glyphs;
    int align = 0;
};
