/*
 * Parses the three kinds of level text item from raw bytes through one tokenizer wrapper,
 * LevelReader, which fixes the token syntax and turns numbers into ints, clamped coordinates or
 * clamped fractional positions. readFormation walks the tokens as a small state machine of groups
 * and open "/f" lists. readPuzzle reads a fixed header of land, offset and seven covers, then a
 * stream of sections: section 0 holds board cells and every later section holds four-number
 * solution records. readLevelOffsets fills a mode-by-level table from up to 160 x y pairs. Each
 * reader returns an empty result on null or empty input and keeps only what fits the limits of
 * LevelText.h.
 */
#include "game/geometry/LevelText.h"

#include <algorithm>  // find
#include <climits>    // INT_MAX
#include <cmath>      // isnan

#include "core/DataRange.h"        // clampCoordinate
#include "core/InputStream.h"      // ByteArrayInputStream
#include "core/Ref.h"              // adopt
#include "core/StreamTokenizer.h"  // the level item syntax

namespace geometry {

namespace {

// Truncates toward zero, clamped to the int range (a huge or invalid number cannot overflow).
int truncateToInt(double v) {
    // NaN compares false with everything, so it has to be caught before the range tests, or int(v)
    // would be undefined.
    if (std::isnan(v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

// A tokenizer over bytes, set up for level items.
class LevelReader {
public:
    // The stream takes an int length, so sizes past INT_MAX are cut to INT_MAX and the bytes
    // beyond it are never read.
    LevelReader(const uint8_t* data, size_t size)
        : input(adopt(new ByteArrayInputStream(data, size > size_t(INT_MAX) ? INT_MAX : int(size)))),
          tok(adopt(new StreamTokenizer(input.get()))) {
        tok->whitespaceChars(0, 32);
        tok->wordChars(33, 255);
        tok->commentChar(';');
        tok->quoteChar('"');
        tok->parseNumbers();
        tok->eolIsSignificant(false);
    }
    int next() { return tok->nextToken(); }
    bool isWord() const { return tok->ttype == StreamTokenizer::TT_WORD; }
    bool isNumber() const { return tok->ttype == StreamTokenizer::TT_NUMBER; }
    bool atEnd() const { return tok->ttype == StreamTokenizer::TT_EOF; }
    const String& word() const { return tok->sval; }
    double number() const { return tok->nval; }
    int readInt() {
        next();
        // A word or end token is still consumed and reads as 0, so the next read goes on after it.
        return isNumber() ? truncateToInt(tok->nval) : 0;
    }
    // A coordinate or offset: clamped to the range of core/DataRange.h.
    int readCoordinate() {
        next();
        return isNumber() ? clampCoordinate(tok->nval) : 0;
    }
    // A position that keeps its fraction, clamped the same way (NaN reads as 0).
    double readPosition() {
        next();
        // std::clamp would pass NaN through unchanged, so NaN is turned into 0 here first.
        if (!isNumber() || std::isnan(tok->nval)) return 0.0;
        return std::clamp(tok->nval, -double(kCoordinateLimit), double(kCoordinateLimit));
    }

private:
    Ref<ByteArrayInputStream> input;
    Ref<StreamTokenizer> tok;
};

}  // namespace

int formationGroupLimit(int mode) { return mode == kStrategery ? kGroupLimitStrategery : kGroupLimitPlain; }

std::vector<FormationSlot> readFormation(const uint8_t* data, size_t size, int groupLimit) {
    std::vector<FormationSlot> slots;
    if (!data || size == 0 || groupLimit <= 0) return slots;
    LevelReader in(data, size);
    // Slots that come before the first "/name" belong to group 0.
    int group = 0;
    bool inList = false;
    for (;;) {
        in.next();
        if (in.atEnd()) break;
        if (in.isWord()) {
            if (in.word().equalsIgnoreCase("/name")) {
                inList = false;
                // With groupLimit 2, the first "/name" makes group 1 and the second makes group 2
                // and stops reading, so only groups 0 and 1 are kept.
                if (++group >= groupLimit) break;
            } else {
                // Unlike "/name", "/f" is matched case-sensitively; numbers after any other word
                // are skipped until the next "/f".
                inList = in.word() == "/f";
            }
        } else if (in.isNumber() && inList) {
            slots.push_back({truncateToInt(in.number()), group});
            if (int(slots.size()) >= kMaxFormationSlots) break;
        }
    }
    return slots;
}

Puzzle readPuzzle(const uint8_t* data, size_t size) {
    Puzzle p;
    if (!data || size == 0) return p;
    LevelReader in(data, size);
    p.land = in.readInt();
    p.offsetX = in.readCoordinate();
    p.offsetY = in.readCoordinate();
    for (PuzzleCover& c : p.covers) {
        // The token at a cover word's place is consumed whatever it is, and only a word is kept.
        in.next();
        if (in.isWord()) c.word = in.word().c_str();
        c.x = in.readCoordinate();
        c.y = in.readCoordinate();
    }
    // Every word after the header starts a new section, so any section past 0 is read as records.
    int section = 0;
    for (;;) {
        in.next();
        if (in.atEnd()) break;
        if (in.isWord()) {
            ++section;
            continue;
        }
        if (!in.isNumber()) continue;
        if (section == 0) {
            if (int(p.fishes.size()) < kMaxPuzzleSlots)
                p.fishes.push_back(truncateToInt(in.number()));
            else
                ++p.droppedSlots;
            continue;
        }
        PuzzleRecord r;
        r.trayType = truncateToInt(in.number());
        r.shownType = in.readInt();
        // A record counts as cut when any of its reads hits the end. For example, "5 3 10" at the
        // end of an item reads y at the end, so the record is dropped and reading stops.
        bool cut = in.atEnd();
        r.x = in.readPosition();
        cut = cut || in.atEnd();
        r.y = in.readPosition();
        cut = cut || in.atEnd();
        if (cut || r.trayType < 0 || r.trayType >= kMaxTypeNumber || r.shownType < 0 ||
            r.shownType >= kMaxTypeNumber) {
            ++p.droppedRecords;
            if (cut) break;
            continue;
        }
        // A record whose tray type is already known is kept even after 20 types, and only a new
        // 21st type is dropped.
        bool known = std::find(p.trayTypes.begin(), p.trayTypes.end(), r.trayType) != p.trayTypes.end();
        if (!known) {
            if (int(p.trayTypes.size()) >= kMaxTrayTypes) {
                ++p.droppedRecords;
                continue;
            }
            p.trayTypes.push_back(r.trayType);
        }
        p.records.push_back(r);
    }
    return p;
}

int readLevelOffsets(const uint8_t* data, size_t size, LevelOffsets& out) {
    // Reset first, so pairs missing from the item read as 0 even if `out` held data.
    out = LevelOffsets();
    if (!data || size == 0) return 0;
    LevelReader in(data, size);
    int pairs = 0;
    for (int i = 0; i < 160; ++i) {
        int x = in.readCoordinate();
        if (in.atEnd()) break;
        int y = in.readCoordinate();
        if (in.atEnd()) break;
        // For example, i = 41 stores mode 1, level 2. Column 0 of each row is never written and
        // stays 0.
        out.x[i / 40][i % 40 + 1] = x;
        out.y[i / 40][i % 40 + 1] = y;
        ++pairs;
    }
    return pairs;
}

}  // namespace geometry
