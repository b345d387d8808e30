#include "tools/contentgen/Generator.h"

#include <stdexcept>  // runtime_error

#include "tools/contentgen/Screens.h"

#ifdef TESSELAR_CONTENTGEN_AUDIO
#include "tools/contentgen/audio/AudioContent.h"
#endif
#ifdef TESSELAR_CONTENTGEN_LEVELS
#include "tools/contentgen/levels/LevelContent.h"
#endif

namespace cg {

std::vector<archive::Item> generateArchive(GenerateReport* report) {
    Content out;
    SpriteTable sprites;
    makeTexts(out);
    makeLoadingScreen(out);
    makeBitmapFont(out);
    makeMenu(out, sprites);
    makePlayScreen(out, sprites);
    makeToolsAndBonuses(out, sprites);
    makeDialogs(out, sprites);
    makeMap(out, sprites);
    makeTrophyRoom(out, sprites);

    GenerateReport made;
    std::vector<std::string> sounds;
#ifdef TESSELAR_CONTENTGEN_AUDIO
    for (auto& item : contentgen::audio::generateSoundEffects()) out.bytes(item.name, std::move(item.bytes));
    for (auto& item : contentgen::audio::generateMusic()) out.bytes(item.name, std::move(item.bytes));
    sounds = contentgen::audio::soundSectionNames();
    made.audio = true;
#else
    // The same names the sound generator gives its effects; the items come with it.
    sounds = {"sPick",   "sGameOver", "sButton", "sLay",        "sBonus",  "sWarn",   "sLevelDone", "sFeed",
              "sDiscard", "sMiss",    "sWand",   "sPuzzleDone", "sHammer", "sRotate", "sHint",      "sGroup"};
#endif
#ifdef TESSELAR_CONTENTGEN_LEVELS
    // The land tables and pictures, boards, puzzles, covers, offsets and level pictures.  The
    // Enigma tray pieces "iPieceBack" and "inEnigmaNumbers" are drawn here, with the bottom bar
    // they sit on, so the level part's own versions are not taken.
    using namespace contentgen::levels;
    // The boards are laid out for the canvas parameters and screen bands written here.
    const BoardLayout& board = boardLayout();
    std::vector<long long> params = canvasParameters();
    if (board.originX != params[1] || board.originY != params[2] || board.lossLineX != params[7] ||
        board.snapDistance != params[8] || board.rightEdgeX != params[10] || board.boardTop != layout::kTopBar ||
        board.boardBottom != layout::kQueueTop)
        throw std::runtime_error("the level boards are laid out for other canvas parameters");
    for (auto make : {generateLandTables, generateLandImages, generateFormations, generatePuzzles,
                      generateCoverPictures, generateLevelOffsets, generateBackgrounds})
        for (auto& item : make()) out.bytes(item.name, std::move(item.bytes));
    made.levels = true;
#endif
    writeDatfile(out, sprites, sounds);
    if (report) *report = made;
    return std::move(out.items());
}

}  // namespace cg
