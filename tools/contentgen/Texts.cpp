// The IDS_* text items: the window title and the statistics screen's labels and joiners.
// Plain ASCII, so loadString takes them byte for byte; the joiners carry their own spaces.
#include "tools/contentgen/Screens.h"

namespace cg {

void makeTexts(Content& out) {
    const char* const texts[][2] = {
        {"IDS_GAMETITLE", "Tesselar"},
        {"IDS_LEVELSCOMPLETED", "Levels completed"},
        {"IDS_TIMEPLAYED", "Time played"},
        {"IDS_HIGHESTSCORE", "Highest score"},
        {"IDS_MOSTPTSONLEVEL", "Most points on one level"},
        {"IDS_QUICKESTPUZZLE", "Quickest puzzle"},
        {"IDS_HINTS", "Hints used"},
        {"IDS_STARS", "Coins collected"},
        {"IDS_WANDS", "Wands used"},
        {"IDS_PICKS", "Hammers used"},
        {"IDS_MOSTSTONES", "Most stones on a level"},
        {"IDS_LEASTSTONES", "Fewest stones on a level"},
        {"IDS_NODISCARDS", "Levels without a discard"},
        {"IDS_NOTSET", "not set yet"},
        {"IDS_ONLEVEL", " on level "},
        {"IDS_POINTSONLEVEL", " on level "},
        {"IDS_SECSONLEVEL", " secs on level "},
    };
    for (const auto& t : texts) out.text(t[0], t[1]);
}

}  // namespace cg
