#pragma once
// The parts of the archive this generator draws, screen by screen, and the table of
// top-level sprite entries they fill for "datfile".
#include <map>     // entries by name
#include <string>  // names
#include <vector>  // images, params

#include "tools/contentgen/Content.h"  // Content, SectionText

namespace cg {

// One "<sprites>" entry.
struct SpriteEntry {
    std::string name;
    std::string type;                 // class, or class ":+" sub-list item
    std::vector<std::string> images;  // item names (no "+")
    std::vector<long long> params;
};

// The top-level entries, collected by the screens and written by writeDatfile in drawing order.
class SpriteTable {
public:
    void add(SpriteEntry e);
    const SpriteEntry* find(const std::string& name) const;
    size_t size() const { return entries.size(); }

private:
    std::map<std::string, SpriteEntry> entries;
};

// Writes a dialog sub-list item: its "<sprites>" (children in order) and optional "<data>".
void writeSubList(Content& out, const std::string& item, const std::vector<SpriteEntry>& children,
                  const std::vector<long long>& data = {});

// Screen layout shared between pictures and entries.
namespace layout {
constexpr int kWidth = 800, kHeight = 600;
constexpr int kTopBar = 44;          // top strip 0..44
constexpr int kQueueTop = 410;       // queue band 410..545
constexpr int kBaseline = 540;       // bottom of queued stones
constexpr int kBottomBar = 545;      // bottom strip 545..600
constexpr int kBoardX = 20, kBoardY = 48;
constexpr int kDiscardX = 0, kDiscardY = 430, kDiscardW = 122, kDiscardH = 114;
constexpr int kTrayY = 546;
constexpr int kBoardRight = 780;     // right edge of the visible Strategery board
constexpr int kSideW = 20;           // side frames
constexpr int kButtonY = 568, kButtonH = 30;  // play buttons in the bottom strip
constexpr int kModeNamesX = 250, kModeNamesY = 2, kModeNamesW = 300, kModeNamesH = 40;
}  // namespace layout

// The 13 canvas parameters at the head of "<data>".
std::vector<long long> canvasParameters();

// The screens.  Each draws its pictures into `out` and adds its entries to `sprites`
// (dialogs also write their sub-list items).
void makeTexts(Content& out);
void makeLoadingScreen(Content& out);
void makeBitmapFont(Content& out);
void makeMenu(Content& out, SpriteTable& sprites);
void makePlayScreen(Content& out, SpriteTable& sprites);
void makeToolsAndBonuses(Content& out, SpriteTable& sprites);
void makeDialogs(Content& out, SpriteTable& sprites);
void makeMap(Content& out, SpriteTable& sprites);
void makeTrophyRoom(Content& out, SpriteTable& sprites);

// "datfile": "<sounds>" (the 16 effect items), "<data>" (canvas parameters), "<sprites>" (every
// top-level entry in drawing order), "<end>".  Throws when an entry of the order is missing.
void writeDatfile(Content& out, const SpriteTable& sprites, const std::vector<std::string>& soundItems);
// The drawing order of the top-level sprites, bottom first.
const std::vector<std::string>& drawingOrder();

// The names of the fonts' item pair: glyph sheet and glyph table.
extern const char* const kFontSheet;
extern const char* const kFontTable;
// Height of the bitmap font's glyph cells (the line height the statistics screen reads).
int statsFontCellHeight();

// Pictures shared between screens.
Image wandPicture();
Image hammerPicture();
Image jewelPicture();

}  // namespace cg
