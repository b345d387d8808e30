// The IDS_* text items: the window title, the statistics screen's labels and joiners, and the
// notices of a web page that could not be shown (the address follows on a line of its own).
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
        {"IDS_STARS", "Jewels and rewinds collected"},
        {"IDS_WANDS", "Wands used"},
        {"IDS_PICKS", "Hammers used"},
        {"IDS_MOSTSTONES", "Most stones on a level"},
        {"IDS_LEASTSTONES", "Fewest stones on a level"},
        {"IDS_NODISCARDS", "Levels without a discard"},
        {"IDS_NOTSET", "not set yet"},
        {"IDS_ONLEVEL", " on level "},
        {"IDS_POINTSONLEVEL", " on level "},
        {"IDS_SECSONLEVEL", " secs on level "},
        {"IDS_NOBROWSER", "No web browser could be started to show the page. You can visit it yourself at:"},
        {"IDS_NOTWEBADDRESS", "The page was not opened: its address is not a web (http or https) address:"},
    };
    for (const auto& t : texts) out.text(t[0], t[1]);
}

}  // namespace cg
