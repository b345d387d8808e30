#pragma once
// Wipes a picture in (reveal) or out from left to right with a soft edge a third of the
// picture wide (at least 5 columns).  The sprite's image is a working copy of the picture
// whose alpha channel the wipe rewrites each frame.  The wipe never stops by itself: the owner
// hides the sprite or starts it again.
#include "sprites/Sprite.h"  // base class

class FaderSprite : public Sprite {
    DECLARE_CLASS(FaderSprite)
public:
    FaderSprite();

    // Images [picture]; p0, p1 x, y.  Idle (edge -1), showing the picture as it is.
    bool configure(ImageArray& images, IntArray& params) override;
    // Advances the edge by `speed` columns and rewrites the columns it passed.
    bool update(int frame, Rectangle& out) override;
    void suspend() override;
    // Loads the picture again when it was freed; a working copy without pixels becomes a new
    // blank image of the picture's size.
    void resume() override;

    // The picture to wipe; the working copy becomes a copy of it.
    void setPicture(Image* picture);
    // edge = 0.  Reveal: the working copy becomes fully transparent; hide: a full copy of the
    // picture.
    void startWipe(int speed, bool reveal);
    // The working copy becomes the picture again, unchanged.
    void restore();
    int getEdge() const { return edge; }
    // The soft edge's width for the current width: width / 3, at least 5.
    int softWidth() const;
    Image* getSource() const { return source.get(); }

private:
    void ensureWorkingCopy();

    Ref<Image> source;
    int edge = -1;
    int speed = 0;
    bool reveal = false;
};
