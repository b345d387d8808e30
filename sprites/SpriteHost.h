#pragma once
// The canvas-facing interface of the sprite toolkit: everything shell/ (the canvas, GameCanvas)
// and the sprite layer exchange.  sprites/ sits below shell/, so what sprites need from the
// shell is declared here and the shell implements or derives from it.
//
// 1. Sprites never call the canvas.  They do not paint on their own, play sounds or read the
//    frame counter from it: they only record the area they made stale (Sprite::invalidate) and
//    wait to be driven.  The canvas drives every top-level sprite, in drawing-list order:
//
//      tick (render thread, canvas monitor, then the paint lock = the dirty region's monitor):
//          Rectangle scratch;                         // (0, 0, 0, 0) before every sprite
//          if (sprite->tick(frameCounter, scratch, &dirtyRegion))
//              merge scratch into the canvas's dirty rectangle;
//          ... then frameCounter += 1 (once per frame, after all sprites).
//      render (canvas monitor, then the paint lock):
//          Graphics* g = backBufferGraphics->create();
//          g->clipRect(dirty rectangle); g->setClip(&dirtyRegion);
//          for each sprite: if (dirtyRegion.intersects(sprite->getBounds())) sprite->paint(g);
//          dirty rectangle = (0, 0, 0, 0); dirtyRegion.clear(); g->dispose();
//
//    Sprite::tick already adds its changed area to the region it is given; a container reports
//    its children's areas moved into screen coordinates.  Render only after a tick that
//    reported a change: a cleared Region counts as covering everything, so rendering with an
//    empty region would repaint every sprite.  A region of many small rectangles (many sprites
//    moving at once) makes every blit walk all of them; bounding it is the canvas's choice.  getBounds() must be called (render
//    does) so that contains() answers from fresh bounds.
//    Setters (moveTo, setVisible, setBlend, ...) may be called from the input thread while the
//    render thread ticks and paints: the stale area is guarded by each sprite's own monitor.
//
// 2. Sprites need one thing from the shell: the pointer position of an input event, for the
//    dialogs' click and hover routing (DialogSprite::hitButton, mouseMove, mouseUp) and for the
//    screens built on them.  shell's `Event` derives from SpriteEvent and fills these fields;
//    it adds the rest of its fields (time, target, argument) itself.  A dialog may move an
//    event into its own coordinates while passing it to a nested dialog and restores it before
//    returning, so the caller sees its event unchanged.
#include "core/Object.h"  // base class

class SpriteEvent : public Object {
    DECLARE_CLASS(SpriteEvent)
public:
    // Event kinds.
    enum Kind {
        MOUSE_DOWN = 1,
        MOUSE_MOVE = 2,
        MOUSE_UP = 3,
        MOUSE_DRAG = 4,
        KEY_DOWN = 5,   // also a typed character
        KEY_UP = 6,
        ACTION = 7,
    };

    SpriteEvent() = default;
    SpriteEvent(int kind, int x, int y) : kind(kind), x(x), y(y) {}

    int kind = 0;
    int x = 0, y = 0;      // canvas coordinates for mouse events (key events: key code, raw data)
    int modifiers = 0;     // bit 0: control key (mouse events: right button); bit 1: shift key
    int key = 0;           // character code or special key code
    int clickCount = 0;
};
