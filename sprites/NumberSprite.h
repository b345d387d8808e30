#pragma once
// An integer, an amount of money or a duration shown from a strip of digit cells.
//
// The 15-cell strip: 0 time separator, 1 minus, 2 currency symbol, 3 comma, 4 full stop,
// 5-14 digits 0-9.  In plain-digits mode the strip holds only the digits 0-9.  Which of
// cells 3 and 4 is the decimal mark and which the thousands mark follows the user's locale,
// read once per process when the first NumberSprite is made.
#include "sprites/AnimateSprite.h"  // base class

class NumberSprite : public AnimateSprite {
    DECLARE_CLASS(NumberSprite)
public:
    enum Mode { NORMAL = 0, PLAIN_DIGITS = 1, CURRENCY = 2, CLOCK = 3 };

    NumberSprite();
    // 1 plain digits, 2 currency (value in cents), 3 clock (value in seconds), else normal.
    explicit NumberSprite(int mode);

    // Images [digit strip]; p0, p1 x, y; p2 align (0 left edge, 1 centre, 2 right edge at x);
    // p3 value (0 with fewer than 4 parameters); p4 mode (with at least 5).  The value is set
    // before the strip is attached.
    bool configure(ImageArray& images, IntArray& params) override;
    // Draws the value right to left from the right edge.
    void paint(Graphics* g) override;
    // (left, y, pixel width, height), left from the alignment; the stored bounds unchanged for
    // an alignment outside 0...2.
    Rectangle getBounds() override;
    // Sprite's setImage; the cell width is the image width / 15 (/ 10 in plain-digits mode).
    void setImage(Image* img) override;

    // In clock mode v is seconds and is kept as hours * 10000 + minutes * 100 + seconds.
    void setValue(int v);
    int getValue() const { return value; }
    void setMode(int mode);
    int getMode() const;
    // Clock mode draws at least n digits (1..6), leading ones as 0 with their separators: 3
    // shows 57 seconds as 0:57, 5 as 0:00:57.  The default 1 draws no leading zeros.
    void setClockDigits(int n);
    int getClockDigits() const { return clockDigits; }
    void setAlign(int a);
    int getAlign() const { return align; }
    // The display width in half cells.
    int getUnits() const { return units; }
    // The width in pixels: (cell width * units + 1) / 2.
    int pixelWidth() const { return (width * units + 1) / 2; }

    // Reads the locale's separators again (done once per process on its own; tests that
    // change the separators call it).
    static void readSeparators();
    // The strip cell of the decimal mark (3 or 4) and of the thousands mark (3, 4, or -1 for
    // a blank half cell).
    static int decimalCell();
    static int thousandsCell();

private:
    void computeUnits();
    int leftEdge() const;
    // Draws strip cell `cell` with its left edge at `at`, `w` pixels of it.
    void drawCell(Graphics* g, int cell, int at, int w);

    int value = 0;
    int units = 2;
    int align = 0;
    int clockDigits = 1;
    bool currency = false, plainDigits = false, clock = false;
};
