#pragma once
// The typed access codes of the hidden mode: the last four characters typed are kept and
// compared, ignoring case, with the eight codes.
#include <array>  // the codes

class AccessCodes {
public:
    // What each code does, in the order of kCodes.
    enum Code {
        kNone = -1,
        kEnable = 0,        // turns the hidden mode on
        kComplete = 1,      // completes the level
        kNextLevel = 2,
        kAllWands = 3,      // every queued stone becomes a wand
        kPreviousLevel = 4,
        kDoubleReach = 5,   // doubles the reach of the wand in hand
        kLoadFormation = 6,
        kSaveFormation = 7,
    };
    static constexpr std::array<const char*, 8> kCodes = {"QX7K", "ZB4M", "VR2J", "PQ8T",
                                                           "KJ5W", "YH3D", "GF6X", "TM9Z"};

    // Appends a typed key (only the low byte is kept, so special keys never complete a code).
    void type(int key);
    // The code the last four characters spell, or kNone.
    Code match() const;
    void clear();

private:
    char last[4] = {0, 0, 0, 0};
};
