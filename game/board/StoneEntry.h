#pragma once
// A stone of the supply: dealt into the queue, held, laid on the board, waiting in the Enigma
// tray, or a tool (hammer, wand) that took a stone's place.
#include "core/Object.h"       // base class
#include "core/Ref.h"          // the sprite
#include "game/FishkaSprite.h" // the stone's sprite

// What a stone entry is.
enum StoneKind {
    kNormal = 0,
    kHammer = 3,
    kWand = 4,
};

class StoneEntry : public Object {
    DECLARE_CLASS(StoneEntry)
public:
    StoneEntry() = default;
    StoneEntry(int kind, int type, FishkaSprite* sprite) : kind(kind), type(type), sprite(sprite) {}

    int kind = kNormal;
    // The stone type (0-based); for a tool the type of the stone it replaced.
    int type = 0;
    // After a successful placement test: the index in the slot sprite list of the anchor slot.
    int slot = -1;
    Ref<FishkaSprite> sprite;
};
