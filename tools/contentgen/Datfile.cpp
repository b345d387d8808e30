// "datfile", the dialog sub-lists and the drawing order of the top-level sprites.
#include <stdexcept>  // runtime_error

#include "tools/contentgen/Screens.h"

namespace cg {

void SpriteTable::add(SpriteEntry e) {
    std::string name = e.name;
    // The name is copied first because the entry is moved into the map and can't be read after a
    // failed insert.
    if (!entries.emplace(name, std::move(e)).second) throw std::runtime_error("sprite \"" + name + "\" added twice");
}

const SpriteEntry* SpriteTable::find(const std::string& name) const {
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : &it->second;
}

// Writes an optional data line, then one sprite line per child in the given order, then the end
// marker. The result is stored as a NUL-terminated text item, so a repeated item name throws.
void writeSubList(Content& out, const std::string& item, const std::vector<SpriteEntry>& children,
                  const std::vector<long long>& data) {
    SectionText t;
    if (!data.empty()) {
        t.header("<data>");
        t.numbers(data);
    }
    t.header("<sprites>");
    for (const SpriteEntry& e : children) t.sprite(e.name, e.type, e.images, e.params);
    t.header("<end>");
    out.text(item, t.str());
}

std::vector<long long> canvasParameters() {
    using namespace layout;
    // The values are read by position, so inserting or reordering one shifts every later index
    // given in the comments.
    return {
        kBaseline,    // 0 queue baseline
        kBoardX,      // 1 board origin x
        kBoardY,      // 2 board origin y
        31,           // 3 level limit, Revealer (30 levels)
        31,           // 4 level limit, Traditional
        37,           // 5 level limit, Enigma (36 levels)
        31,           // 6 level limit, Strategery
        160,          // 7 Strategery loss line
        16,           // 8 snap distance
        kTrayY,       // 9 Enigma tray y
        kBoardRight,  // 10 right edge of the visible board
        2500,         // 11 wand reach, squared
        8,            // 12 gap between the discard and the first queued stone
    };
}

const std::vector<std::string>& drawingOrder() {
    static const std::vector<std::string> order = {
        "Wand", "Hammer", "BonusJewel", "BonusRewind", "BonusSparkle", "GreenStar", "HitMessages", "MessagesT", "bg",
        "TraditionalBG", "InterfaceBottom", "InterfaceBottomMiddle", "InterfaceBottomBottom", "BonusBack", "BonusLeft",
        "Discard", "Numbers", "HintFade", "InterfaceRight", "InterfaceLeft", "InterfaceTop", "DiscardDoor",
        "DiscardFrame", "Level", "Score", "TimePlayed", "LevelComplete", "LevelPoints", "ToolTipDiscard", "ToolTipRotate", "bFeed",
        "bScroll", "Intro", "ArtPreviewBack", "ArtPreview", "MenuFrameOne", "MenuFrameTwo", "MenuFrameThree",
        "MenuFrameFour", "ModeNames", "StartTraditional", "StartPuzzle", "StartAction", "StartStrategy",
        "bInstructions", "bOptions", "Scores", "Quit", "MoreGames", "bPictures", "Dim", "Paused", "bHint", "bResetPuzzle", "bPause",
        "bResume", "bQuit", "MenuDim", "MenuDim2", "MapScreen", "Pictures", "hsdlg", "Instructions", "Options", "GameOver",
        "ExitDialog", "WebNotice", "trophy"};
    return order;
}

// Writes the sound list, the canvas parameters, then every sprite in drawing order. It throws if
// the sound count isn't 16, if a listed sprite has no entry, or if the table holds entries the
// order doesn't place.
void writeDatfile(Content& out, const SpriteTable& sprites, const std::vector<std::string>& soundItems) {
    if (soundItems.size() != 16) throw std::runtime_error("the sound list needs 16 entries");
    SectionText t;
    t.header("<sounds>");
    std::string line;
    for (size_t i = 0; i < soundItems.size(); ++i) {
        // Sounds go eight to a line, the first prefixed with "+" and the rest with " +". Sixteen
        // entries give exactly two lines, so no partial line is left unwritten.
        line += (i % 8 ? " +" : "+") + soundItems[i];
        if (i % 8 == 7) {
            t.line(line);
            line.clear();
        }
    }
    t.header("<data>");
    t.numbers(canvasParameters());
    t.header("<sprites>");
    for (const std::string& name : drawingOrder()) {
        const SpriteEntry* e = sprites.find(name);
        if (!e) throw std::runtime_error("no entry made for sprite \"" + name + "\"");
        t.sprite(e->name, e->type, e->images, e->params);
    }
    // Every listed name was found above and table names are unique, so equal counts mean the table
    // holds only the listed sprites; any extra entry is caught here.
    if (sprites.size() != drawingOrder().size())
        throw std::runtime_error("a sprite entry was made that the drawing order does not place");
    t.header("<end>");
    out.text("datfile", t.str());
}

}  // namespace cg
