/*
 * Builds input and action events and keeps one reference on the target and on the argument,
 * released in the destructor.
 */
#include "shell/Event.h"

DEFINE_CLASS(Event, SpriteEvent)

Event::Event(int k, int px, int py, int mods, int keyCode, uint32_t t) : SpriteEvent(k, px, py), time(t) {
    modifiers = mods;
    key = keyCode;
}

Event::~Event() {
    ::release(target);
    ::release(argument);
}

void Event::setTarget(Object* o) {
    // Adding the new reference before releasing the old keeps re-setting the same object from
    // freeing it.
    if (o) o->addRef();
    ::release(target);
    target = o;
}

void Event::setArgument(Object* o) {
    if (o) o->addRef();
    ::release(argument);
    argument = o;
}
