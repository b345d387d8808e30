#pragma once
// An input or action event: what the window layer makes of a mouse or key message (kinds 1 to
// 6) and what the game posts as a named action (kind 7).  The pointer fields live in the
// sprite toolkit's SpriteEvent, so dialogs can route an Event without knowing the shell.
#include <cstdint>  // time

#include "sprites/SpriteHost.h"  // base class: kind, x, y, modifiers, key, click count

class Event : public SpriteEvent {
    DECLARE_CLASS(Event)
public:
    // Special key codes: 1000 + the desktop key code, for the arrows and F1 to F3.
    enum SpecialKey {
        LEFT = 1037,
        UP = 1038,
        RIGHT = 1039,
        DOWN = 1040,
        F1 = 1112,
        F2 = 1113,
        F3 = 1114,
    };
    // Modifier bits.
    enum { CTRL_MASK = 1, SHIFT_MASK = 2, RIGHT_BUTTON = 1 };

    Event() = default;
    Event(int kind, int x, int y, int modifiers, int key, uint32_t time);
    ~Event() override;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Both take a reference on the new object and drop the old one.
    void setTarget(Object* o);
    void setArgument(Object* o);
    Object* getTarget() const { return target; }     // lent
    Object* getArgument() const { return argument; } // lent

    uint32_t time = 0;  // the tick count in milliseconds when the event was made

private:
    Object* target = nullptr;    // the component for input events; a String naming a kind-7 action
    Object* argument = nullptr;  // the component for input events
};
