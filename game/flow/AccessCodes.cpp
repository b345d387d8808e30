/*
 * Keeps a sliding window of the last four keys typed and compares it, with case folded, against
 * each access code in turn.
 */
#include "game/flow/AccessCodes.h"

#include <cctype>   // toupper
#include <cstddef>  // size_t

void AccessCodes::type(int key) {
    last[0] = last[1];
    last[1] = last[2];
    last[2] = last[3];
    // Keys outside 1..255 enter as 0, which equals no code character, so a special key breaks any
    // code in progress.
    last[3] = key > 0 && key < 256 ? static_cast<char>(key) : 0;
}

AccessCodes::Code AccessCodes::match() const {
    for (std::size_t c = 0; c < kCodes.size(); ++c) {
        bool same = true;
        for (int i = 0; i < 4 && same; ++i)
            same = std::toupper(static_cast<unsigned char>(last[i])) == kCodes[c][i];
        // The first code that matches wins; its index is the Code value because the enum follows
        // the order of kCodes.
        if (same) return static_cast<Code>(c);
    }
    return kNone;
}

void AccessCodes::clear() { last[0] = last[1] = last[2] = last[3] = 0; }
