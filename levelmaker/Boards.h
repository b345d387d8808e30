#pragma once
// The boards of every level, planned once: which cells of its land's picture each formation
// and puzzle uses, where the level offsets put it on screen, and how each puzzle is tiled.
//
// Screen rules the plans keep (with the layout of Layout.h): Traditional and Revealer
// boards lie inside the board band (y 44..410) and x 20..780; Strategery boards start right of
// the loss line + 120 and run far to the right in up to 8 groups, each group a figure of its
// own with a gap before the next, so no stone can join two groups, and far enough from the loss
// line (the first) or the start of the group before it (the others) for the scrolling its
// stones cause (strategery_rules::paceRoom); Enigma boards lie over the cover picture
// (x 20..780, y 48..408).
#include <string>  // titles, cover words
#include <vector>  // cells

namespace levelmaker {

struct FormationPlan {
    int mode = 0;        // 0 Traditional, 2 Revealer, 3 Strategery
    int level = 0;       // 1..30
    int land = 0;        // 1..3, from the level tables
    std::vector<std::string> titles;        // figure of each group
    std::vector<std::vector<int>> groups;   // land cell indices of each group, in file order
    int offsetX = 0;     // the level's entry in "LevelOffsets"
    int offsetY = 0;
};

struct PuzzlePiece {
    int trayType = 0;    // the type the tray hands out (T)
    int shownType = 0;   // the rotation laid here (D)
    int anchorCell = 0;  // land cell under component 0 of D
    std::vector<int> cells;  // every land cell the piece covers
};

struct PuzzlePlan {
    int level = 0;       // 1..36
    int land = 0;
    std::string title;
    std::vector<int> cells;      // land cell indices, in file order
    int levelOffsetX = 0;        // "LevelOffsets" entry of the puzzle
    int levelOffsetY = 0;
    int puzzleX = 0;             // the puzzle's own offset
    int puzzleY = 0;
    std::vector<PuzzlePiece> pieces;
    std::string coverWord[7];
    int coverX[7] = {};
    int coverY[7] = {};
};

// Traditional 1..30, then Revealer 1..30, then Strategery 1..30.
const std::vector<FormationPlan>& formationPlans();
const FormationPlan& formationPlan(int mode, int level);
// Puzzles 1..36.
const std::vector<PuzzlePlan>& puzzlePlans();

// Boards of other pictures, planned as the levels' are. A board of one figure (by its name in
// Shapes.h) of about `target` cells on the land, centred in the board band; no groups for a
// land or figure there is not. And a Strategery board of one group per figure, paced for
// `level`, of up to `target` cells a group; false when it cannot be laid on the land.
FormationPlan planFigureBoard(int mode, int level, int land, const std::string& figure, int target);
bool planParadeBoard(int level, int land, const std::vector<std::string>& figures, int target, FormationPlan& out);

// The formation text of a plan: per group its figure's name ("/name" before every group after
// the first), "/f" and the cell numbers, 16 a line. Lines end in CR LF.
std::string formationText(const FormationPlan& plan);
// Appends cell numbers, 16 a line, each line ended by CR LF.
void appendCellNumbers(std::string& out, const std::vector<int>& numbers);

// The cover picture layout shared by the six puzzles of a group: cover 0 is the whole picture
// at the board origin, covers 1..6 are veils in two rows of three.
constexpr int kCoverWidth = 760;
constexpr int kCoverHeight = 360;
struct VeilRect {
    int x, y, w, h;
};
VeilRect veilRect(int index);  // index 1..6, relative to the board origin
// "EnigmaPicture<g>" for cover 0, "EnigmaVeil<g>a".."f" for covers 1..6 (g = 1..6).
std::string coverWord(int group, int index);

}  // namespace levelmaker
