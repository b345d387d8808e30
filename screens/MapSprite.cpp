/*
 * Lays out and runs the map of one game mode. showForMode reads the reached level, places the
 * mode's background and stamps from kLayouts, and shows the reached markers plus the rest of the
 * current land. startAdvance rebuilds the map up to a won level and sets a countdown that tick
 * runs down: once the next land's stamp is fully in, its markers pop in, the ring glides to the
 * next level and the map hides. hitButton turns clicks on reached markers or stamps into a
 * selected level reported as "Start". startAdvance and tick use the land order in stamps that the
 * last showForMode (or attachNames) left.
 */
#include "screens/MapSprite.h"

#include "core/Class.h"            // DEFINE_CREATABLE_CLASS
#include "resources/DataLoader.h"  // attachNames

DEFINE_CREATABLE_CLASS(MapSprite, DialogSprite)

namespace {

struct Place {
    int x, y;
};

// Per mode (index = mode number): the background shown, the stamps' places ("Stamp1" to
// "Stamp6") and which stamp stands for each land (land 0 to land 5, stamp numbers).
struct ModeLayout {
    const char* background;
    Place stamps[6];
    int landStamp[6];
};
const ModeLayout kLayouts[4] = {
    {"Back1", {{575, 282}, {50, 290}, {50, 66}, {305, 314}, {298, 94}, {571, 57}}, {3, 2, 4, 5, 1, 6}},
    {"Back4", {{67, 73}, {50, 290}, {326, 297}, {285, 95}, {547, 280}, {571, 57}}, {1, 2, 3, 4, 5, 6}},
    {"Back3", {{89, 303}, {35, 66}, {566, 266}, {294, 102}, {309, 309}, {571, 57}}, {2, 1, 5, 4, 3, 6}},
    {"Back2", {{323, 96}, {534, 276}, {326, 298}, {32, 77}, {63, 301}, {571, 57}}, {4, 5, 3, 1, 2, 6}},
};

// Markers "Level1"..."Level36" in Enigma (six per land) ...
const Place kEnigmaMarkers[36] = {
    {54, 222},  {89, 223},  {124, 244}, {159, 237}, {194, 224}, {229, 207},  // land 0
    {50, 448},  {84, 465},  {119, 459}, {154, 456}, {189, 460}, {224, 454},  // land 1
    {302, 458}, {336, 472}, {371, 474}, {406, 472}, {441, 467}, {476, 465},  // land 2
    {320, 253}, {355, 259}, {390, 255}, {425, 253}, {460, 256}, {494, 242},  // land 3
    {549, 436}, {583, 442}, {618, 440}, {653, 439}, {688, 445}, {723, 446},  // land 4
    {566, 218}, {601, 217}, {636, 232}, {671, 224}, {706, 206}, {740, 198},  // land 5
};
// ... and in the other modes (five per land; the six unused markers wait off the screen).
const Place kOtherMarkers[36] = {
    {54, 222},  {89, 223},  {124, 244}, {159, 237}, {194, 224},  // land 0
    {84, 465},  {119, 459}, {154, 456}, {189, 460}, {224, 454},  // land 1
    {336, 472}, {371, 474}, {406, 472}, {441, 467}, {476, 465},  // land 2
    {320, 253}, {355, 259}, {390, 255}, {425, 253}, {460, 256},  // land 3
    {583, 442}, {618, 440}, {653, 439}, {688, 445}, {723, 446},  // land 4
    {566, 218}, {601, 217}, {636, 232}, {671, 224}, {706, 206},  // land 5
    {-706, 206}, {-706, 206}, {-706, 206}, {-706, 206}, {-706, 206}, {-706, 206},
};

// All four backgrounds are listed so that showForMode can hide every one before showing the mode's
// own.
const char* const kBackgrounds[4] = {"Back1", "Back2", "Back3", "Back4"};

// Any mode outside 0 to 3 falls back to mode 0, so every table indexed by mode stays in bounds.
int validMode(int m) { return m >= 0 && m <= 3 ? m : 0; }

// A hidden sprite never counts as hit; x and y are relative to the map's own origin, as hitButton
// and mouseMove pass them.
bool hits(Sprite* s, int x, int y) { return s && s->isVisible() && s->getBounds().contains(x, y); }

// Each call makes and loads a fresh clip, loaded as a sample.
Ref<AudioClip> loadSound(const char* name) {
    Ref<AudioClip> c = adopt(new AudioClip());
    c->load(String(name), AudioClip::kSample);
    return c;
}

}  // namespace

MapSprite::MapSprite() = default;
MapSprite::~MapSprite() = default;

// Indexed through validMode, so a bad mode gives mode 0's frame; for example, mode 1 gives frame 3
// and mode 7 gives frame 0.
int MapSprite::notReachedFrame(int m) {
    static const int frames[4] = {0, 3, 2, 1};
    return frames[validMode(m)];
}

void MapSprite::attachNames(DataLoader* loader) {
    DialogSprite::attachNames(loader);
    // A child that is missing or of the wrong class becomes a null Ref, so every later use checks
    // before touching it.
    auto button = [&](const char* n) {
        Sprite* s = findChild(n);
        return Ref<ButtonSprite>(s && s->instanceOf("ButtonSprite") ? static_cast<ButtonSprite*>(s) : nullptr);
    };
    auto animation = [&](const String& n) {
        Sprite* s = findChild(n);
        return Ref<AnimateSprite>(s && s->instanceOf("AnimateSprite") ? static_cast<AnimateSprite*>(s) : nullptr);
    };
    backButton = button("Back");
    startButton = button("Start");
    ring = animation(String("IconSelected"));
    popSound = loadSound("+sPop");
    newStampSound = loadSound("+sNewStamp");
    moveSound = loadSound("+sMarkerMove");
    for (int i = 0; i < kMarkers; ++i) {
        markers[i] = animation(concat(String("Level"), i + 1));
        if (markers[i]) markers[i]->setVisible(false);
    }
    for (int i = 0; i < kLands; ++i) {
        stampByNumber[i] = Ref<Sprite>(findChild(concat(String("Stamp"), i + 1)));
        // Until showForMode reorders them, the land order is simply the stamp numbers.
        stamps[i] = stampByNumber[i];
        if (stamps[i]) stamps[i]->setVisible(false);
    }
    if (Ref<AnimateSprite> names = animation(String("ModeNames"))) names->setFrame(4);
    childrenActive = true;
}

int MapSprite::reachedLevel() const {
    // The count is capped by perLand, so it is only right after showForMode or startAdvance has
    // set perLand for the current mode; with 6 per land the cap is 36, otherwise 30, and anything
    // below 1 becomes 1.
    int reached = user ? user->readInt(concat(concat(String("SOMEBODY\\MODE"), mode), String("\\HIGHESTLVL")), 1) : 1;
    if (reached > perLand * kLands) reached = perLand * kLands;
    if (reached < 1) reached = 1;
    return reached;
}

void MapSprite::ringOn(int level) {
    AnimateSprite* m = marker(level);
    // The ring sits 5 pixels up and left of the marker's position.
    if (ring && m) ring->moveTo(m->getX() - 5, m->getY() - 5);
}

void MapSprite::showForMode(int newMode) {
    mode = validMode(newMode);
    perLand = perLandOf(mode);
    const int reached = reachedLevel();
    selectedLevel = reached;
    // A zero countdown ends any advance still running, so isAdvancing turns false and clicks reach
    // the markers again.
    countdown = 0;
    // Mode 1 has six levels a land and uses the six-per-land positions.
    const Place* places = mode == 1 ? kEnigmaMarkers : kOtherMarkers;
    for (int i = 0; i < kMarkers; ++i) {
        if (!markers[i]) continue;
        markers[i]->moveTo(places[i].x, places[i].y);
        markers[i]->setVisible(false);
    }
    for (int n = 1; n <= reached; ++n) {
        if (AnimateSprite* m = marker(n)) {
            m->setFrame(kReachedFrame);
            m->setVisible(true);
        }
    }
    // The land that holds the reached level: with 5 a land, level 11 gives (11 - 1) / 5 = 2.
    int land = (reached - 1) / perLand;
    if (land > kLands - 1) land = kLands - 1;
    const ModeLayout& layout = kLayouts[mode];
    for (int i = 0; i < kLands; ++i) {
        if (stampByNumber[i]) {
            stampByNumber[i]->setVisible(false);
            // Stamps move by their number first; the land order is set after this.
            stampByNumber[i]->moveTo(layout.stamps[i].x, layout.stamps[i].y);
        }
    }
    for (const char* back : kBackgrounds)
        if (Sprite* b = findChild(back)) b->setVisible(false);
    if (Sprite* b = findChild(layout.background)) b->setVisible(true);
    // Maps land to stamp for this mode: in mode 0, land 0 shows "Stamp3" and land 1 "Stamp2".
    for (int l = 0; l < kLands; ++l) stamps[l] = stampByNumber[layout.landStamp[l] - 1];
    // The rest of the current land shows in the mode's not-reached frame: reached 11 with 5 a land
    // shows markers 12 to 15.
    for (int n = reached + 1; n <= (land + 1) * perLand; ++n) {
        if (AnimateSprite* m = marker(n)) {
            m->setFrame(notReachedFrame(mode));
            m->setVisible(true);
        }
    }
    for (int l = 0; l <= land; ++l) {
        if (stamps[l]) {
            // Alpha 128 is the value tick treats as a stamp fully in.
            stamps[l]->setBlend(128, 128, 128, 128);
            stamps[l]->setVisible(true);
        }
    }
    if (ring) ring->setVisible(true);
    ringOn(reached);
    if (backButton) backButton->setEnabled(true);
    if (startButton) {
        startButton->setEnabled(true);
        startButton->setVisible(true);
    }
}

void MapSprite::startAdvance(int completedLevel) {
    perLand = perLandOf(mode);
    int n = completedLevel;
    // The capped n keeps the next level inside the mode: with 5 a land, a won level 30 gives n =
    // 29 and selects 30.
    if (n > perLand * kLands - 1) n = perLand * kLands - 1;
    if (n < 0) n = 0;
    selectedLevel = n + 1;
    for (auto& m : markers)
        if (m) m->setVisible(false);
    for (int i = 1; i <= n; ++i) {
        if (AnimateSprite* m = marker(i)) {
            m->setFrame(kReachedFrame);
            m->setVisible(true);
        }
    }
    // With n = 0 no level is marked as reached, so the ring stays where it was.
    if (n > 0) ringOn(n);
    // tick reads targetIndex + 1 as the marker the ring glides to.
    countdown = 90;
    targetIndex = n;
    // Disabled first: a disabled button with a frame of its own shows itself again.
    if (backButton) {
        backButton->setState(ButtonSprite::DISABLED);
        backButton->setVisible(false);
    }
    if (startButton) {
        startButton->setState(ButtonSprite::DISABLED);
        startButton->setVisible(false);
    }
    // The land of the won level: n = 10 with 5 a land gives (11 - 2) / 5 = 1, so stamps 0 and 1
    // show.
    int land = (selectedLevel - 2) / perLand;
    if (land > kLands - 1) land = kLands - 1;
    if (land < 0) land = 0;
    for (int l = 0; l < kLands; ++l) {
        if (!stamps[l]) continue;
        if (l <= land) {
            stamps[l]->setBlend(128, 128, 128, 128);
            stamps[l]->setVisible(true);
        } else {
            stamps[l]->setVisible(false);
        }
    }
    // Markers from the next level to the end of that land show now; when n closes a land, as with
    // n = 10, this range is empty and tick pops the new land's markers instead.
    for (int i = selectedLevel; i <= (land + 1) * perLand; ++i) {
        if (AnimateSprite* m = marker(i)) {
            m->setFrame(0);
            m->setVisible(true);
        }
    }
    // Only when n closes a land does the next land's stamp start at alpha 0 and rise to 128; a
    // stamp that cannot fade is shown at full alpha at once.
    if (n % perLand == 0 && land + 1 < kLands && stamps[land + 1]) {
        Sprite* next = stamps[land + 1].get();
        next->setBlend(0, 128, 128, 128);
        next->setVisible(true);
        if (next->instanceOf("AnimateSprite")) static_cast<AnimateSprite*>(next)->fadeTo(128, 50);
        else next->setBlend(128, 128, 128, 128);
        play(newStampSound.get());
    }
}

bool MapSprite::tick(int frame, Rectangle& out, Region* region) {
    tickCount += 1;
    if (countdown > 0) {
        perLand = perLandOf(mode);
        // The land of the next level: selectedLevel 11 with 5 a land gives land 2.
        int land = (selectedLevel - 1) / perLand;
        if (land > kLands - 1) land = kLands - 1;
        Sprite* stamp = stamps[land].get();
        const bool stampIn = stamp && stamp->getAlpha() == 128;
        AnimateSprite* last = marker((land + 1) * perLand);
        // The countdown waits until the stamp is fully in and the land's last marker shows, so all
        // pops come first.
        if (stampIn && last && last->isVisible()) {
            countdown -= 1;
            // 15 ticks after the countdown starts falling, the ring starts its glide to the next
            // level.
            if (countdown == 75) {
                if (AnimateSprite* target = marker(targetIndex + 1); target && ring) {
                    ring->glideTo(target->getX() - 5, target->getY() - 5, 24);
                    play(moveSound.get());
                }
            }
            // Hiding the map at zero lets the canvas go on with the selected level.
            if (countdown <= 0) setVisible(false);
        }
        // Every 7th tick, one marker only: the first hidden one of the land is shown and the pop
        // plays.
        if (stampIn && tickCount % 7 == 0) {
            for (int i = land * perLand + 1; i <= (land + 1) * perLand; ++i) {
                AnimateSprite* m = marker(i);
                if (m && !m->isVisible()) {
                    m->setFrame(0);
                    m->setVisible(true);
                    play(popSound.get());
                    break;
                }
            }
        }
    }
    return DialogSprite::tick(frame, out, region);
}

int MapSprite::choose(int level) {
    // Sets clickedName to "Start" so the canvas handles a marker or stamp click the way it handles
    // the button.
    selectedLevel = level;
    setVisible(false);
    clickedName = "Start";
    ringOn(level);
    // Markers past the chosen level are hidden.
    for (int i = level + 1; i <= kMarkers; ++i)
        if (AnimateSprite* m = marker(i)) m->setVisible(false);
    return BUTTON;
}

int MapSprite::hitButton(SpriteEvent* e) {
    const int result = DialogSprite::hitButton(e);
    if (result == BUTTON) {
        if (clickedName.equalsIgnoreCase("Back")) {
            setVisible(false);
            // The names are written again in a fixed case, so the canvas can compare them exactly
            // whatever case the base routing gave.
            clickedName = "Back";
            return BUTTON;
        }
        if (clickedName.equalsIgnoreCase("Start")) {
            clickedName = "Start";
            setVisible(false);
            return BUTTON;
        }
    }
    // A hidden map's markers keep their places: clicks there are not for it.
    if (result == NOT_MINE || countdown >= 1) return result;
    // Click position relative to the map, the coordinates the markers use.
    const int px = e->x - x, py = e->y - y;
    const int reached = reachedLevel();
    // Reached markers are tested before stamps, in level order, so the lowest hit marker wins.
    for (int n = 1; n <= reached; ++n)
        if (hits(marker(n), px, py)) return choose(n);
    for (int l = 0; l < kLands; ++l) {
        if (hits(stamps[l].get(), px, py)) {
            // With 5 a land and reached 12, land 2's stamp picks level 11, while land 3's (first
            // level 16) does nothing.
            const int first = l * perLand + 1;
            // Only a land already reached: its first level is playable.
            if (first <= reached) return choose(first);
        }
    }
    return result;
}

bool MapSprite::mouseMove(SpriteEvent* e) {
    bool result = DialogSprite::mouseMove(e);
    if (!e || countdown > 0 || !isVisible()) return result;
    const int px = e->x - x, py = e->y - y;
    const int reached = reachedLevel();
    // Stops at the first reached marker under the pointer, or at once when the base already
    // reported a hover.
    for (int n = 1; n <= reached && !result; ++n)
        if (hits(marker(n), px, py)) result = true;
    return result;
}
