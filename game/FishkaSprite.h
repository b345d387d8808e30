#pragma once
// The one sprite class of the board: every board slot, every stone in the queue, in the hand,
// in the tray or on the board, and the hint ghost.
//
// Besides the frame animation of AnimateSprite it keeps:
//  - the gameplay bookkeeping of the board (slot index, formation group, clearing countdown,
//    tray type, laid, endangered);
//  - an exact position in doubles (the board's glides move by fractions of a pixel; every
//    gameplay comparison truncates it, and the Sprite's int x, y follow it truncated);
//  - a brightness flash: a blend with red and blue above 128 decays by 6 a tick back to 128
//    (a laid stone back to kLaidShade, a little darker than a stone in the queue);
//  - a refusal tint: a stone that may not rest where it was dropped turns red and goes back
//    to its own colours within half a second;
//  - a soft glide of its own towards a target x, y (0 = none), a tenth (x) and a fifth (y) of
//    the remaining distance per tick, snapping when closer than 2 px;
//  - up to two overlay sprites drawn over it: overlay 1 (a bonus, centred, fading in, living
//    for `life` tick pairs and then fading out) and overlay 2 (at the corner, frame per tick).
//
// Only what reaches into the screen's columns 1..799 is reported stale, so the Strategery
// board far to the right costs no drawing; paint skips sprites outside the window as well.
#include "core/DataRange.h"         // kCoordinateLimit
#include "core/Ref.h"               // overlays
#include "sprites/AnimateSprite.h"  // base class

class FishkaSprite : public AnimateSprite {
    DECLARE_CLASS(FishkaSprite)
public:
    // Life of a freshly attached bonus overlay, in tick pairs.
    static constexpr int kOverlayLife = 250;
    // The colour level (of 128) a laid stone rests at.
    static constexpr int kLaidShade = 112;

    FishkaSprite();
    ~FishkaSprite() override;

    // Image at the position, frame 0, with the blend; then the overlays.  Nothing when hidden,
    // without an image, or outside y -125..600 (exclusive) or x -50..800.
    void paint(Graphics* g) override;
    // Steps 1..7 of the sprite's tick (overlays, flash decay, soft glide, the move, the frame
    // animation, hiding at alpha 0), then the stale hand-over of AnimateSprite.
    bool update(int frame, Rectangle& out) override;
    // update, but the stale area counts only when it reaches into columns 1..799.
    bool tick(int frame, Rectangle& out, Region* region) override;
    // Same values in a new FishkaSprite (one reference for the caller).
    Sprite* clone() override;
    // The alpha of image pixel (x - trunc(x), y - trunc(y)) of frame 0; false without an image
    // or outside the frame.
    bool hitTest(int x, int y) override;
    // Remembers the colour, sets the bright flag for red and green above 128, then as
    // AnimateSprite.
    void setBlend(int alpha, int red, int green, int blue) override;
    // The bounds, widened by overlay 1 when it reaches past them.
    Rectangle getBounds() override;
    // Integer moves keep the exact position in step.
    void moveTo(int x, int y) override;
    void setLocation(int x, int y) override;
    void moveBy(int dx, int dy) override;

    // ---- exact position and soft glide ----
    // Positions are kept within +-kPositionLimit (a value from data cannot overflow the int
    // coordinates derived from them); NaN counts as 0.
    static constexpr double kPositionLimit = double(kCoordinateLimit);
    static double clampPosition(double v) {
        if (!(v == v)) return 0;
        return v < -kPositionLimit ? -kPositionLimit : v > kPositionLimit ? kPositionLimit : v;
    }
    double getPosX() const { return posX; }
    double getPosY() const { return posY; }
    // Moves to the exact position now (marking old and new area stale).
    void moveToExact(double x, double y);
    // Sets the soft glide target (0 on an axis: no glide on that axis).
    void setGlideTarget(double x, double y) {
        glideX = clampPosition(x);
        glideY = clampPosition(y);
    }
    double getGlideTargetX() const { return glideX; }
    double getGlideTargetY() const { return glideY; }

    // ---- overlays ----
    // Overlay 1 (a bonus): a reference is kept; alpha 0, frame 0, life kOverlayLife.
    void attachOverlay(AnimateSprite* overlay);
    void dropOverlay();
    AnimateSprite* getOverlay() const { return overlay1.get(); }  // lent
    int getOverlayAlpha() const { return overlay1Alpha; }
    int getOverlayFrame() const { return overlay1Frame; }
    int getOverlayLife() const { return overlay1Life; }
    // Overlay 2 (null removes it): frame 0.
    void setOverlay2(AnimateSprite* overlay);
    AnimateSprite* getOverlay2() const { return overlay2.get(); }  // lent
    int getOverlay2Frame() const { return overlay2Frame; }

    // ---- gameplay bookkeeping ----
    int slotIndex = -1;   // a slot sprite's BoardSlot index
    int group = -1;       // formation group; a laid stone copies its slot's group
    int countdown = -1;   // Strategery clearing countdown; -1 none
    int trayType = 0;     // the type it was dealt or taken from the tray as
    bool laid = false;    // counted as laid (scored)
    bool bright = false;  // a blend with red and green above 128 was applied
    bool endangered = false;

    // ---- refusal tint ----
    // Ticks the red tint of a refused drop lasts; its colours at the start.
    static constexpr int kRefusalTicks = 12;
    static constexpr int kRefusalRed = 230, kRefusalOther = 60;
    // Tints the sprite red; each tick takes the tint a step back, after kRefusalTicks the
    // colours are (128, 128, 128) again.  A fade under way goes on.
    void showRefusal();
    int getRefusalTicks() const { return refusalTicks; }

    int getRed() const { return red; }
    int getGreen() const { return green; }
    int getBlue() const { return blue; }
    int getTickCount() const { return tickCount; }

    // The column band whose changes are reported: x + width >= 1 and x <= 799.
    static constexpr int kScreenLeft = 1;
    static constexpr int kScreenRight = 799;

private:
    // Overlay 1's area (centred on the sprite), empty without an overlay or image.
    Rectangle overlayRect();
    void copyFishkaTo(FishkaSprite& o) const;
    // The blend of the refusal tint at refusalTicks left.
    void applyRefusalTint();

    int red = 128, green = 128, blue = 128;
    double glideX = 0, glideY = 0;
    double posX = 0, posY = 0;
    double lastX = -10000.0, lastY = -10000.0;
    int tickCount = 0;
    int refusalTicks = 0;
    Ref<AnimateSprite> overlay1;
    int overlay1Alpha = 128, overlay1Frame = 0, overlay1Life = 0;
    Ref<AnimateSprite> overlay2;
    int overlay2Frame = 0;
};
