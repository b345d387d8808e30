#pragma once
// Breaks a picture into square fragments (at most 500) that burst out on the first frame,
// then fall and fade while their life runs down; the sprite hides itself when the last
// fragment is gone.  Positions, velocities and accelerations are 16.16 fixed point, relative
// to the sprite's (x, y).
#include <cstdint>           // fragment fields
#include <vector>            // fragments

#include "sprites/Sprite.h"  // base class

class MeltSprite : public Sprite {
    DECLARE_CLASS(MeltSprite)
public:
    static const int kMaxFragments = 500;

    // Fragment flags.
    enum {
        DAMPING = 0x01,       // velocity * 0.95 per frame
        TURN_LEFT = 0x02,     // velocity turned a little each frame (k = -0.1)
        ACCELERATE = 0x04,    // velocity += acceleration
        TURN_RIGHT = 0x08,    // as TURN_LEFT with k = 0.1
        OPAQUE = 0x10,        // full opacity whatever the life
        RELAUNCH = 0x20,      // relaunched (once) when its life runs out
    };

    struct Fragment {
        int16_t life = 0;
        int16_t sx = 0, sy = 0, sw = 0, sh = 0;  // source rectangle
        uint8_t lifeStep = 0;
        uint8_t flags = 0;
        bool active = false;
        int32_t px = 0, py = 0;  // position
        int32_t vx = 0, vy = 0;  // velocity
        int32_t ax = 0, ay = 0;  // acceleration
    };

    MeltSprite();

    // Cuts img (or its area) into fragments: size ceil(sqrt(area w * area h / 500)) (integer
    // division first), at least minFragment, row by row until the area is covered or 500 exist.
    void startMelt(Image* img, float driftX, float driftY, int minFragment, const Rectangle* area);
    // While visible: steps every fragment; hides the sprite when none is left.
    bool update(int frame, Rectangle& out) override;
    // On an image graphics only: every active fragment at its place, alpha 128 while its life
    // is above 31 (or it is OPAQUE), else life * 4.
    void paint(Graphics* g) override;
    // The extent of the active fragments grown by 2 pixels on every side.
    Rectangle getBounds() override;
    // A MeltSprite with the Sprite state only, no fragments.
    Sprite* clone() override;

    int getFragmentCount() const { return int(fragments.size()); }
    int getFragmentSize() const { return fragmentSize; }
    int activeCount() const;
    const Fragment& fragmentAt(int i) const { return fragments[size_t(i)]; }
    Image* getSource() const { return source.get(); }

    // One frame of a fragment's motion and life (public for tests).
    static void stepFragment(Fragment& f);
    // A fragment's second life: a burst in a random direction.
    static void relaunch(Fragment& f);
    // The blend level a fragment is drawn with: 128 while its life is above 31 or it is
    // OPAQUE, else life * 4.
    static int fragmentAlpha(const Fragment& f);

private:
    void computeExtent();

    Ref<Image> source;
    std::vector<Fragment> fragments;
    int fragmentSize = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
};
