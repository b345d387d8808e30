#pragma once
// The board of a level: the land tables it is cut from, its slot table, the sprite of every
// slot, the slots still waiting off screen (Strategery), the per-type counts of the Enigma
// tray, and the rules that lay stones on it and take them back.
//
// The placement rule itself is geometry::Placement, the same code the level checker proves the
// levels with: the board hands it the slot sprites as they stand (positions truncated, in list
// order) and applies what it answers to slots and sprites.
//
// Nothing read from data is trusted: slot, fish, stone type and corner indices are bounded by
// their tables, and an out-of-range value matches nothing.  A slot whose cell cannot be placed
// (its fish or corners lie outside the land's tables) is left out of the board: nothing could
// ever fill it, and the level could never be completed.
#include <functional>  // image source
#include <string>      // stems
#include <vector>      // slots, sprites

#include "core/Ref.h"                   // sprites
#include "game/FishkaSprite.h"          // slot and stone sprites
#include "game/board/StoneEntry.h"      // stones
#include "game/geometry/LandTables.h"   // the land tables
#include "game/geometry/LevelText.h"    // formation slots, mode numbers
#include "game/geometry/Placement.h"    // the placement rule

class Image;

// One slot of the board.
struct BoardSlot {
    int occupant = -1;  // -1 empty, else the stone type that fills it
    int fish = 0;       // the board cell (index into the land's fish table)
    int group = 0;      // formation group
};

// A Strategery slot that gets its sprite once scrolling brings it on screen.
struct PendingSlot {
    double x = 0;
    double y = 0;
    int slot = 0;
    int group = 0;
};

class Board {
public:
    // Stone types with per-type counts and sprites.
    static constexpr int kTypeCount = geometry::kMaxStoneTypes;
    // Slot table sizes.
    static constexpr int kEnigmaCapacity = geometry::kMaxPuzzleSlots;
    static constexpr int kFormationCapacity = geometry::kMaxFormationSlots;
    // Strategery slots right of this x wait as pending slots.
    static constexpr int kPendingRightX = 849;

    // The image of an image stem ("+"-less), lent; may be null or unloaded.
    using ImageSource = std::function<Image*(const std::string& stem)>;

    // A coordinate sum from data, kept within +-1000000 (it cannot overflow further sums).
    static int clampCoordinate(long long v) { return ::clampCoordinate(int64_t(v)); }

    // Points of a laid stone by its cell count: 5, 15, 25, 50, 100, then 200 for 6 or more.
    static int pointsFor(int cells);

    geometry::LandTables& tables() { return land; }
    const geometry::LandTables& tables() const { return land; }

    // Empties the slot table (with room for `capacity` slots), the slot sprites, the pending
    // slots and the per-type counts.
    void reset(int capacity);
    int capacity() const { return slotCapacity; }

    // ---- building ----
    // Board position of cell `fish` plus (offX, offY): false when the cell cannot be placed.
    bool slotPosition(int fish, int offX, int offY, int& x, int& y) const;
    // Adds the slots of a formation with their sprites (image: the cell image of each slot's
    // fish type), positioned at (offX, offY) + the cell's corner.  Strategery: slots right of
    // x 849 become pending; the others start 300 px to the right and glide in.  Traditional:
    // sprites start transparent and fade in over 40 steps.  Returns the new sprites in order.
    std::vector<FishkaSprite*> buildFormation(int mode, const std::vector<geometry::FormationSlot>& list, int offX,
                                              int offY, const ImageSource& images);
    // Adds the slots of an Enigma puzzle: transparent, fading in over 20 steps.
    std::vector<FishkaSprite*> buildPuzzle(const std::vector<int>& fishes, int offX, int offY, const ImageSource& images);
    // A sprite for slot `slot` at (x, y) with its cell image; appended to the slot sprites.
    // Null when the slot index is out of range.
    FishkaSprite* addSlotSprite(int slot, double x, double y, const ImageSource& images);

    // ---- reading ----
    std::vector<BoardSlot>& slots() { return slotTable; }
    const std::vector<BoardSlot>& slots() const { return slotTable; }
    std::vector<Ref<FishkaSprite>>& slotSprites() { return sprites; }
    const std::vector<Ref<FishkaSprite>>& slotSprites() const { return sprites; }
    std::vector<PendingSlot>& pendingSlots() { return pending; }
    // The slot of a slot sprite, or null when its index is out of range.
    BoardSlot* slotOf(const FishkaSprite* s);
    // The fish type (1-based) of slot `slot`, 0 when anything is out of range.
    int fishTypeOfSlot(int slot) const;
    // The cell image stem of slot `slot` ("" when out of range).
    std::string cellImageOfSlot(int slot) const;

    // ---- per-type counts (Enigma tray) ----
    int trayCount(int type) const { return inRange(type) ? trays[type] : 0; }
    int stillToLay(int type) const { return inRange(type) ? toLay[type] : 0; }
    void setTrayCount(int type, int n) {
        if (inRange(type)) trays[type] = n;
    }
    void setStillToLay(int type, int n) {
        if (inRange(type)) toLay[type] = n;
    }
    static bool inRange(int type) { return type >= 0 && type < kTypeCount; }

    // ---- rules ----
    // The placement test of the stone as its sprite stands, with snap distance `snap`; on
    // success entry.slot := the anchor slot sprite's index.
    bool fitsAt(StoneEntry& entry, int snap) const;

    struct Laid {
        std::vector<FishkaSprite*> covered;  // slot sprites hidden, in order
        int points = 0;                      // score for the stone (0: not counted)
        bool scored = false;
    };
    // Lays the stone after a successful fitsAt: aligns its first cell on the anchor slot,
    // fills and hides every empty slot of the right fish type under its cells (occupant :=
    // its type; the sprite takes the slot's group); Revealer: the stone fades out over 15
    // steps.  Enigma counts only while the still-to-lay count of its tray type is above 0.
    // When counted: that count - 1, laid, points; outside Revealer the stone flashes.
    Laid placeStone(StoneEntry& entry, int mode);
    // Frees, per cell of the laid stone, the first slot sprite whose centre lies closer than
    // 10 px to the cell's centre: shown again, occupant -1.  Returns the freed sprites.
    std::vector<FishkaSprite*> removeStone(const StoneEntry& entry);
    // The share of the table's slots that have an occupant, 0..100 % (100 for an empty table).
    int filledPercent() const;
    // Every slot of the table has an occupant (an empty table is complete).
    bool complete() const;

    // The spots of the slot sprites as they stand, in list order.  The rule's index is kept
    // between calls and built again only when a spot differs from the last call's.
    const geometry::Placement& placement() const;

private:
    std::vector<geometry::Spot> currentSpots() const;

    geometry::LandTables land;
    std::vector<BoardSlot> slotTable;
    int slotCapacity = kFormationCapacity;
    std::vector<Ref<FishkaSprite>> sprites;
    std::vector<PendingSlot> pending;
    int trays[kTypeCount] = {};
    int toLay[kTypeCount] = {};
    mutable geometry::Placement cache;
};
