#include "screens/HighScoreSprite.h"

#include <cstdio>  // snprintf

#include "core/Class.h"             // DEFINE_CREATABLE_CLASS
#include "game/progress/GameRecords.h"  // stored values within their ranges
#include "resources/DataLoader.h"   // attachNames, loadString
#include "sprites/AnimateSprite.h"  // "ModeNames"
#include "sprites/ButtonSprite.h"   // page buttons

DEFINE_CREATABLE_CLASS(HighScoreSprite, DialogSprite)

namespace {

// Indexed by mode; the title and level count of each page.
const char* const kTitles[4] = {"Traditional", "Enigma", "Revealer", "Strategery"};
// Levels per mode: the divisor of the completion percentage.
const int kLevels[4] = {30, 36, 30, 30};
// Page order: Traditional, Strategery, Revealer, Enigma.
const int kNext[4] = {3, 1, 1, 2};
// The inverse of kNext: Traditional's previous page is itself, just as Enigma's next is itself,
// matching the disabled buttons at either end.
const int kPrevious[4] = {0, 2, 3, 0};
// Played time is counted in ticks; this screen reads them at 35 a second.
constexpr int kTicksPerSecond = 35;

String text(const char* key) { return loadString(String(key)); }

String grouped(int n) {
    String s;
    formatThousands(n, s);
    return s;
}

// Any mode outside 0 to 3, such as 7, shows the Traditional page.
int validMode(int m) { return m >= 0 && m <= 3 ? m : 0; }

}  // namespace

HighScoreSprite::HighScoreSprite() = default;
HighScoreSprite::~HighScoreSprite() = default;

int HighScoreSprite::nextPage(int m) { return kNext[validMode(m)]; }
int HighScoreSprite::previousPage(int m) { return kPrevious[validMode(m)]; }

String HighScoreSprite::clockText(int ticks) {
    // Negative times show 00:00:00. The hours are not capped and may run past two digits.
    if (ticks < 0) ticks = 0;
    const int perHour = 3600 * kTicksPerSecond, perMinute = 60 * kTicksPerSecond;
    char buf[48];
    // 130375 ticks: 130375 / 126000 = 1 hour, with 4375 left; 4375 / 2100 = 2 minutes, with 175
    // left; 175 / 35 = 5 seconds, so "01:02:05".
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", ticks / perHour, ticks % perHour / perMinute,
                  ticks % perHour % perMinute / kTicksPerSecond);
    return String(buf);
}

void HighScoreSprite::attachNames(DataLoader* loader) {
    DialogSprite::attachNames(loader);
    Sprite* t = findChild("Text");
    // The check on lines[0] stops repeated attaches from cloning the lines again.
    if (t && t->instanceOf("NewFontSprite") && !lines[0]) {  // made once
        auto* model = static_cast<NewFontSprite*>(t);
        // The row pitch is the template's height plus a fifth plus 2; a height of 20 gives 26.
        const int h = model->getHeight() * 6 / 5 + 2;
        for (int i = 0; i < kLines; ++i) {
            Sprite* copy = model->clone();
            // Each clone is owned through lines and is also appended as a child to be drawn.
            lines[i] = adopt(static_cast<NewFontSprite*>(copy));
            lines[i]->setText("");
            if (i < 20) {
                lines[i]->setAlign(0);
                lines[i]->moveTo(100, 100 + i * h);
            } else if (i < 40) {
                lines[i]->setAlign(0);
                lines[i]->moveTo(kValueX, 100 + (i - 20) * h);
            } else {
                lines[i]->setAlign(1);
                lines[i]->moveTo(400, 60);
            }
            appendChild(lines[i].get());
        }
    }
    if (Sprite* names = findChild("ModeNames"); names && names->instanceOf("AnimateSprite"))
        static_cast<AnimateSprite*>(names)->setFrame(5);
}

void HighScoreSprite::setLine(int i, const String& s) {
    // When line(i) gives null, nothing happens.
    if (NewFontSprite* l = line(i)) l->setText(s.c_str());
}

String HighScoreSprite::labelText(int row) const {
    NewFontSprite* l = line(row);
    return l ? l->getText() : String();
}

String HighScoreSprite::valueText(int row) const {
    // A row's value sits 20 lines after its label.
    NewFontSprite* l = line(20 + row);
    return l ? l->getText() : String();
}

void HighScoreSprite::showStats(int newMode) {
    mode = validMode(newMode);
    // The ruled lines under the rows this page fills: frame 0 Enigma's, frame 1 the others'.
    if (Sprite* rules = findChild("rules"); rules && rules->instanceOf("AnimateSprite"))
        static_cast<AnimateSprite*>(rules)->setFrame(mode == 1 ? 0 : 1);
    // Clearing every row first stops rows filled by a longer page from staying visible: Enigma
    // fills rows 0 to 3, 5 and 6, while the other pages fill up to row 10.
    for (int i = 0; i < 40; ++i) setLine(i, String(""));
    setLine(kTitle, String(kTitles[mode]));
    // Each value kept within its range as it is read.
    auto value = [&](const char* name, int def) { return GameRecords::readValue(user.get(), mode, name, def); };
    // A value with the level it was set on, or the not-set text.
    auto onLevel = [&](int row, const char* label, const String& shown, bool set, const char* joiner, int level) {
        setLine(row, text(label));
        if (!set) {
            setLine(20 + row, text("IDS_NOTSET"));
            return;
        }
        String s = shown;
        s.append(text(joiner));
        s.append(level);
        setLine(20 + row, s);
    };
    auto count = [&](int row, const char* label, int n) {
        setLine(row, text(label));
        setLine(20 + row, String(n));
    };

    // Levels completed: the reached level kept within 1 ... levels + 1, so 0 to 100 %.
    int highest = value("HIGHESTLVL", 1);
    if (highest < 1) highest = 1;
    if (highest > kLevels[mode] + 1) highest = kLevels[mode] + 1;
    // The reached level is clamped to 1 through levels + 1, so Enigma's 36 levels with highest 19
    // give 18 * 100 / 36 = 50%.
    String percent((highest - 1) * 100 / kLevels[mode]);
    percent.append("%");
    setLine(0, text("IDS_LEVELSCOMPLETED"));
    setLine(20, percent);
    setLine(1, text("IDS_TIMEPLAYED"));
    setLine(21, clockText(value("TIMEPLAYED", 0)));
    const int score = value("HIGHESTSCORE", -1);
    // -1 marks a score that was never set, which shows the not-set text instead of the level.
    onLevel(2, "IDS_HIGHESTSCORE", grouped(score), score != -1, "IDS_ONLEVEL", value("HIGHESTSCORELVL", 1));
    const int points = value("MOSTPOINTS", -1);
    onLevel(3, "IDS_MOSTPTSONLEVEL", grouped(points), points != -1, "IDS_POINTSONLEVEL", value("MOSTPOINTSLVL", 1));
    if (mode == 1) {
        const int time = value("ENIGMATIME", 0);
        // Ticks are cut to whole seconds (700 ticks give 20); 0 means no puzzle was timed.
        onLevel(5, "IDS_QUICKESTPUZZLE", String(time / kTicksPerSecond), time != 0, "IDS_SECSONLEVEL",
                value("ENIGMATIMELVL", 1));
        count(6, "IDS_HINTS", value("HINTS", 0));
    } else {
        count(5, "IDS_STARS", value("COINS", 0));
        count(6, "IDS_WANDS", value("WANDS", 0));
        count(7, "IDS_PICKS", value("HAMMERS", 0));
        const int most = value("MOSTPIECES", -1);
        onLevel(8, "IDS_MOSTSTONES", String(most), most != -1, "IDS_ONLEVEL", value("MOSTPIECESLVL", 1));
        const int least = value("LEASTPIECES", -1);
        onLevel(9, "IDS_LEASTSTONES", String(least), least != -1, "IDS_ONLEVEL", value("LEASTPIECESLVL", 1));
        count(10, "IDS_NODISCARDS", value("NODISCARD", 0));
    }
    // This must run after every value is set, because the fit depends on each text's width.
    fitValues();
    // Back is disabled on the first page (Traditional) and next on the last (Enigma).
    if (Sprite* b = findChild("bback"); b && b->instanceOf("ButtonSprite"))
        static_cast<ButtonSprite*>(b)->setEnabled(mode != 0);
    if (Sprite* b = findChild("bnext"); b && b->instanceOf("ButtonSprite"))
        static_cast<ButtonSprite*>(b)->setEnabled(mode != 1);
}

void HighScoreSprite::fitValues() {
    // The ruled paper ends this far inside the panel picture's right edge.
    constexpr int kPaperMargin = 28;
    Sprite* panel = findChild("panel");
    if (!panel) return;
    // A panel at x 50 with width 600 gives a right edge of 622.
    const int right = panel->getX() + panel->getWidth() - kPaperMargin;
    for (int i = 20; i < 40; ++i) {
        NewFontSprite* l = line(i);
        if (!l) continue;
        // A value too long for the paper ends at its edge instead of starting in the column.
        l->setAlign(0);
        // Every value first returns to its column, so a value that has since shrunk is no longer
        // kept at the edge.
        l->moveTo(kValueX, l->getY());
        if (kValueX + l->getBounds().width > right) {
            l->setAlign(2);
            l->moveTo(right, l->getY());
        }
    }
}

int HighScoreSprite::hitButton(SpriteEvent* e) {
    // With no event or while hidden, the event is not this dialog's, and clickedName is cleared.
    if (!e || !isVisible()) {
        clickedName = "";
        return NOT_MINE;
    }
    if (!getBounds().contains(e->x, e->y)) {
        clickedName = "";
        // A click outside the dialog is consumed, so it does not reach the sprites beneath.
        return SWALLOWED;
    }
    const int result = DialogSprite::hitButton(e);
    // Anything other than a button hit passes on the base dialog's result unchanged.
    if (result != BUTTON) return result;
    if (clickedName.equalsIgnoreCase("close")) {
        fadeOut();
        return BUTTON;
    }
    if (clickedName.equalsIgnoreCase("bnext")) {
        showStats(nextPage(mode));
        return BUTTON;
    }
    if (clickedName.equalsIgnoreCase("bback")) {
        showStats(previousPage(mode));
        return BUTTON;
    }
    return result;
}

bool HighScoreSprite::mouseUp(SpriteEvent*) {
    // Releasing the mouse forgets the last clicked name and does not claim the event.
    clickedName = "";
    return false;
}
