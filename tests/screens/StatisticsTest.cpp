// The statistics screen for a fresh and a filled profile, its layout and its page order.
#include "ScreenFixture.h"

#include <vector>

#include "platform/Locale.h"
#include "screens/HighScoreSprite.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/NumberSprite.h"

using namespace screentest;

namespace {

std::string text(const char* key) { return loadString(String(key)).c_str(); }

// Fixture for the statistics screen. The members are destroyed in reverse order: first the screen,
// then the dialog, then the store. The Store and its User therefore outlive the dialog, which
// holds only the raw pointer handed over by setUser.
class Statistics : public ::testing::Test {
protected:
    void SetUp() override {
        // The first argument is the decimal separator and the second the thousands separator (see
        // how FilledProfile sets them). Each test therefore starts with ',' grouping, for example
        // "45,000".
        platform::setNumberSeparators('.', ',');
        // The dialog is built from the archive's "hsdlgList" sub-list through a temporary
        // one-entry section text. If that fails, the ASSERT ends SetUp and the test body does not
        // run.
        stats = loadDialog<HighScoreSprite>("HighScoreSprite", "hsdlgList");
        ASSERT_TRUE(stats);
        stats->setUser(store.user.get());
        screen = std::make_unique<Screen>(stats.get());
    }
    // This restores the default grouping, because FilledProfile switches to the full-stop grouping
    // for one case.
    void TearDown() override { platform::setNumberSeparators('.', ','); }
    std::string value(int row) { return stats->valueText(row).c_str(); }
    std::string label(int row) { return stats->labelText(row).c_str(); }
    // The cast is unchecked, so the name must belong to a ButtonSprite child.
    ButtonSprite* button(const char* n) { return static_cast<ButtonSprite*>(stats->findChild(n)); }
    // Writes through the store's own User, which is the one the dialog was given. For example,
    // mode 2 and "HINTS" give the key SOMEBODY\MODE2\HINTS.
    void set(int mode, const std::string& name, int v) { store.set("SOMEBODY\\MODE" + std::to_string(mode) + "\\" + name, v); }

    Store store;
    Ref<HighScoreSprite> stats;
    std::unique_ptr<Screen> screen;
};

}  // namespace

// Each page is shown with nothing stored. Enigma (mode 1) has its own shorter row list. Row 4 is
// in neither list, so it must stay empty on every page.
TEST_F(Statistics, FreshProfile) {
    const std::string notSet = text("IDS_NOTSET");
    struct Row {
        int row;
        const char* label;
        std::string value;
    };
    const std::vector<Row> other = {
        {0, "IDS_LEVELSCOMPLETED", "0%"}, {1, "IDS_TIMEPLAYED", "00:00:00"}, {2, "IDS_HIGHESTSCORE", notSet},
        {3, "IDS_MOSTPTSONLEVEL", notSet}, {5, "IDS_STARS", "0"},           {6, "IDS_WANDS", "0"},
        {7, "IDS_PICKS", "0"},             {8, "IDS_MOSTSTONES", notSet},    {9, "IDS_LEASTSTONES", notSet},
        {10, "IDS_NODISCARDS", "0"}};
    const std::vector<Row> enigma = {
        {0, "IDS_LEVELSCOMPLETED", "0%"}, {1, "IDS_TIMEPLAYED", "00:00:00"}, {2, "IDS_HIGHESTSCORE", notSet},
        {3, "IDS_MOSTPTSONLEVEL", notSet}, {5, "IDS_QUICKESTPUZZLE", notSet}, {6, "IDS_HINTS", "0"}};
    // Indexed by mode: 0 Traditional, 1 Enigma, 2 Revealer, 3 Strategery.
    const char* titles[4] = {"Traditional", "Enigma", "Revealer", "Strategery"};
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        stats->showStats(mode);
        EXPECT_EQ(stats->getMode(), mode);
        EXPECT_STREQ(stats->line(HighScoreSprite::kTitle)->getText().c_str(), titles[mode]);
        const std::vector<Row>& rows = mode == 1 ? enigma : other;
        // 20 matches the 20 label lines and 20 value lines. Any row not listed must have both
        // texts empty.
        std::vector<bool> used(20, false);
        for (const Row& r : rows) {
            EXPECT_EQ(label(r.row), text(r.label)) << r.row;
            EXPECT_EQ(value(r.row), r.value) << r.row;
            used[size_t(r.row)] = true;
        }
        for (int row = 0; row < 20; ++row) {
            if (used[size_t(row)]) continue;
            EXPECT_EQ(label(row), "") << row;
            EXPECT_EQ(value(row), "") << row;
        }
    }
    // Turning from a full page to a shorter one clears the rows the shorter one does not use.
    stats->showStats(0);
    // Row 8's label (most stones) and row 10's value (no-discard levels) are filled on page 0 and
    // absent on the Enigma page.
    stats->showStats(1);
    EXPECT_EQ(label(8), "");
    EXPECT_EQ(value(10), "");
}

// Each case stores a few values for one mode, shows that page and checks one row. It then deletes
// the values, so the next case starts from a fresh profile. The cases imply (reached - 1) /
// levels, truncated: 16 gives 15/30 = 50% and 2 gives 1/30 = 3%. Time runs at 35 ticks a second:
// 126000 / 35 = 3600 s, and 2099 ticks make 59.97 s, shown as 59. A missing level shows as 1, and
// ENIGMATIME 70 gives 70 / 35 = 2 seconds.
TEST_F(Statistics, FilledProfile) {
    struct Case {
        const char* what;
        int mode;
        std::vector<std::pair<std::string, int>> stored;
        int row;
        std::string value;
        char thousands = ',';
    };
    const std::string onLevel = text("IDS_ONLEVEL"), pointsOn = text("IDS_POINTSONLEVEL"), secsOn = text("IDS_SECSONLEVEL");
    const Case cases[] = {
        {"reached 16 of 30", 0, {{"HIGHESTLVL", 16}}, 0, "50%"},
        {"reached 10 of 36", 1, {{"HIGHESTLVL", 10}}, 0, "25%"},
        {"reached 31: all done", 2, {{"HIGHESTLVL", 31}}, 0, "100%"},
        {"a damaged reached level", 3, {{"HIGHESTLVL", 999}}, 0, "100%"},
        {"reached 2 of 30 truncates", 3, {{"HIGHESTLVL", 2}}, 0, "3%"},
        {"an hour", 0, {{"TIMEPLAYED", 126000}}, 1, "01:00:00"},
        {"just under a minute", 0, {{"TIMEPLAYED", 2099}}, 1, "00:00:59"},
        {"hours, minutes, seconds", 2, {{"TIMEPLAYED", 126000 * 12 + 2100 * 34 + 35 * 56 + 20}}, 1, "12:34:56"},
        {"seven digits, comma locale", 0, {{"HIGHESTSCORE", 1234567}, {"HIGHESTSCORELVL", 7}}, 2, "1,234,567" + onLevel + "7"},
        {"seven digits, full-stop locale", 0, {{"HIGHESTSCORE", 1234567}, {"HIGHESTSCORELVL", 7}}, 2, "1.234.567" + onLevel + "7", '.'},
        {"a zero score is set", 3, {{"HIGHESTSCORE", 0}}, 2, "0" + onLevel + "1"},
        {"most points", 2, {{"MOSTPOINTS", 45000}, {"MOSTPOINTSLVL", 12}}, 3, "45,000" + pointsOn + "12"},
        {"stone counts never grouped", 0, {{"MOSTPIECES", 1234}, {"MOSTPIECESLVL", 3}}, 8, "1234" + onLevel + "3"},
        {"least stones", 3, {{"LEASTPIECES", 12}, {"LEASTPIECESLVL", 4}}, 9, "12" + onLevel + "4"},
        {"stars", 0, {{"COINS", 17}}, 5, "17"},
        {"wands", 2, {{"WANDS", 5}}, 6, "5"},
        {"hammers", 3, {{"HAMMERS", 1001}}, 7, "1001"},
        {"no-discard levels", 0, {{"NODISCARD", 9}}, 10, "9"},
        {"Enigma time of 70 ticks", 1, {{"ENIGMATIME", 70}, {"ENIGMATIMELVL", 5}}, 5, "2" + secsOn + "5"},
        {"Enigma time of 34 ticks", 1, {{"ENIGMATIME", 34}}, 5, "0" + secsOn + "1"},
        {"Enigma hints", 1, {{"HINTS", 3}}, 6, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The decimal separator is always the other one of the pair: ',' when grouping with '.',
        // and '.' otherwise.
        platform::setNumberSeparators(c.thousands == '.' ? ',' : '.', c.thousands);
        for (auto& [name, v] : c.stored) set(c.mode, name, v);
        stats->showStats(c.mode);
        EXPECT_EQ(value(c.row), c.value);
        // Deleting rather than zeroing matters, because a stored 0 counts as set (see "a zero
        // score is set").
        for (auto& [name, v] : c.stored) store.user->deleteValue(String(("SOMEBODY\\MODE" + std::to_string(c.mode) + "\\" + name).c_str()));
    }
}

// The largest value every field can hold (and the smallest), as stored: each shown within its
// range, and every value line on the paper, clear of its label.
TEST_F(Statistics, TheLargestStoredValuesFitThePaper) {
    // Every field is written under every mode, including fields that the page does not show, so
    // unused values must not leak into rows.
    const char* fields[] = {"HIGHESTLVL", "TIMEPLAYED", "HIGHESTSCORE", "HIGHESTSCORELVL", "MOSTPOINTS", "MOSTPOINTSLVL",
                            "ENIGMATIME", "ENIGMATIMELVL", "HINTS", "COINS", "WANDS", "HAMMERS", "MOSTPIECES",
                            "MOSTPIECESLVL", "LEASTPIECES", "LEASTPIECESLVL", "NODISCARD"};
    Sprite* panel = stats->findChild("panel");
    ASSERT_NE(panel, nullptr);
    // The limit for every value's right edge is the panel's right edge less 28 pixels.
    const int paperRight = panel->getX() + panel->getWidth() - 28;
    const std::string onLevel = text("IDS_ONLEVEL"), pointsOn = text("IDS_POINTSONLEVEL");
    // INT_MAX and INT_MIN. The minimum is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit an int.
    for (int extreme : {2147483647, -2147483647 - 1}) {
        for (int mode = 0; mode < 4; ++mode) {
            SCOPED_TRACE(std::to_string(extreme) + " in mode " + std::to_string(mode));
            for (const char* f : fields) set(mode, f, extreme);
            stats->showStats(mode);
            // The last level is 36 for Enigma and 30 otherwise. An oversized stored level is shown
            // as this.
            const std::string last = mode == 1 ? "36" : "30";
            if (extreme > 0) {
                EXPECT_EQ(value(0), "100%");
                // The ticks are capped at 999,999,999, which is 28,571,428 s at 35 a second: 7936
                // h (28,569,600 s), then 1828 s, which is 30 min 28 s. The hours field is not
                // limited to two digits.
                EXPECT_EQ(value(1), "7936:30:28");  // 999,999,999 ticks
                EXPECT_EQ(value(2), "999,999,999" + onLevel + last);
                EXPECT_EQ(value(3), "999,999,999" + pointsOn + last);
            } else {
                EXPECT_EQ(value(0), "0%");
                EXPECT_EQ(value(1), "00:00:00");
                // Negative values fall back to the fresh display: 0%, a zero time, and a zero
                // score on level 1.
                EXPECT_EQ(value(2), "0" + onLevel + "1");
            }
            // Only filled value lines are measured. Each must end inside the paper and start right
            // of its label's right edge.
            for (int row = 0; row < 20; ++row) {
                NewFontSprite* v = stats->line(20 + row);
                if (v->getText().length() == 0) continue;
                const Rectangle r = v->getBounds(), l = stats->line(row)->getBounds();
                EXPECT_LE(r.x + r.width, paperRight) << "row " << row << ": " << value(row);
                EXPECT_GT(r.x, l.x + l.width) << "row " << row << ": " << value(row) << " over " << label(row);
            }
        }
    }
}

TEST_F(Statistics, LinesSitInTheirRowsAndColumns) {
    stats->showStats(0);
    Sprite* model = stats->findChild("Text");
    ASSERT_NE(model, nullptr);
    // The row pitch is the model text's height plus a fifth, plus 2. A 20-pixel line, for example,
    // gives 20 * 6 / 5 + 2 = 26, so row 3 sits at y = 178.
    const int h = model->getHeight() * 6 / 5 + 2;
    // A zero-height model would put every row on y = 100 and make the position checks meaningless.
    ASSERT_GT(h, 2);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(stats->line(i)->getX(), 100);
        EXPECT_EQ(stats->line(i)->getY(), 100 + i * h);
        EXPECT_EQ(stats->line(20 + i)->getX(), 575);
        EXPECT_EQ(stats->line(20 + i)->getY(), 100 + i * h);
        EXPECT_EQ(stats->line(i)->getAlign(), 0);
    }
    NewFontSprite* title = stats->line(HighScoreSprite::kTitle);
    EXPECT_EQ(title->getAlign(), 1);
    Rectangle r = title->getBounds();
    EXPECT_EQ(r.y, 60);
    // The title is centred on x = 400. The 1-pixel tolerance allows for width / 2 rounding down on
    // odd widths.
    EXPECT_LE(std::abs(r.x + r.width / 2 - 400), 1);
    // Besides its kLines text lines, the dialog has exactly 7 other children, so no page adds or
    // drops any.
    EXPECT_EQ(stats->childCount(), 7 + HighScoreSprite::kLines);
}

// The ruled lines under the rows follow the page: no ruled row stays empty, no filled row is
// left without its line.
TEST_F(Statistics, EveryPageRulesExactlyTheRowsItFills) {
    auto* rules = static_cast<AnimateSprite*>(stats->findChild("rules"));
    ASSERT_TRUE(rules && rules->instanceOf("AnimateSprite"));
    Image* sheet = rules->getImage();
    ASSERT_TRUE(sheet && sheet->isLoaded());
    // The sheet's frames are stacked vertically, one frame per rows-th of its height. Frame f
    // starts at pixel row f * frameH.
    const int frameH = sheet->getHeight() / rules->getRows();
    const int cell = stats->findChild("Text")->getHeight();
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        stats->showStats(mode);
        const int frame = rules->getFrame();
        for (int row = 0; row <= 12; ++row) {
            // The rule lies a line's height (and a little) below the row's top.
            const int ruleY = stats->line(row)->getY() - rules->getY() + cell + 2;
            bool ruled = false;
            for (int y = ruleY - 1; y <= ruleY + 2 && y < frameH; ++y)
                if (sheet->pixels()[(frame * frameH + y) * sheet->getWidth() + 40] >> 24) ruled = true;
            EXPECT_EQ(ruled, !label(row).empty()) << "row " << row;
        }
    }
}

TEST_F(Statistics, PageOrderAndDisabledEnds) {
    stats->showStats(0);
    // The button states are read only after the dialog is shown and two frames have run.
    stats->setVisible(true);
    screen->frames(2);
    EXPECT_EQ(button("bback")->getState(), 0);
    EXPECT_EQ(button("bnext")->getState(), 1);
    // Forward: Traditional, Strategery, Revealer, Enigma; the last page's "bnext" is disabled.
    std::vector<int> pages = {stats->getMode()};
    // The cap of 8 pages stops the loop if "bnext" never becomes disabled. The page order is then
    // checked as a whole.
    while (button("bnext")->getState() != 0 && pages.size() < 8) {
        EXPECT_EQ(clickOn(stats.get(), button("bnext")), 1);
        screen->frames(1);
        pages.push_back(stats->getMode());
    }
    EXPECT_EQ(pages, (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(button("bback")->getState(), 1);
    // The answers used here: 1 for a handled button, 3 for a click swallowed without effect, and 0
    // from a hidden dialog.
    EXPECT_EQ(clickOn(stats.get(), button("bnext")), 3);  // disabled: swallowed, page kept
    EXPECT_EQ(stats->getMode(), 1);
    EXPECT_STREQ(stats->getClickedName().c_str(), "");
    // Back again.
    pages = {stats->getMode()};
    while (button("bback")->getState() != 0 && pages.size() < 8) {
        EXPECT_EQ(clickOn(stats.get(), button("bback")), 1);
        screen->frames(1);
        pages.push_back(stats->getMode());
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 0}));
    // Outside the dialog: swallowed; "close" fades out; a hidden dialog answers nothing.
    EXPECT_EQ(click(stats.get(), 900, 10), 3);
    EXPECT_EQ(clickOn(stats.get(), stats->findChild("close")), 1);
    EXPECT_TRUE(stats->isFadingOut());
    // Eight frames are enough for the fade started by "close" to end with the dialog hidden.
    screen->frames(8);
    EXPECT_FALSE(stats->isVisible());
    EXPECT_EQ(clickOn(stats.get(), stats->findChild("close")), 0);
    SpriteEvent up(SpriteEvent::MOUSE_UP, 1, 1);
    EXPECT_FALSE(stats->mouseUp(&up));
    EXPECT_STREQ(stats->getClickedName().c_str(), "");
}
