/*
 * Three small dialogs built on DialogSprite. In each one the base hitButton finds the clicked
 * button, and the dialog then acts on its name. The exit dialog reports "byes" as "quit" and hides
 * itself on "bno" or "endcurrent". The game-over dialog picks a message frame from how much of the
 * board was filled, and on a click tests its two buttons itself. The instructions dialog moves
 * between topic pages through kTopics, whose next and previous links (-1 for none) also enable or
 * disable its arrow buttons.
 */
#include "screens/SmallDialogs.h"

#include "core/Class.h"             // DEFINE_CREATABLE_CLASS
#include "core/Color.h"             // the version line's colours
#include "gfx/Font.h"               // the version line's font
#include "resources/DataLoader.h"   // attachNames
#include "sprites/AnimateSprite.h"  // "pages", "ModeNames"
#include "sprites/TextSprite.h"     // "version"

DEFINE_CREATABLE_CLASS(ExitDlgSprite, DialogSprite)
DEFINE_CREATABLE_CLASS(GameOverDialog, DialogSprite)
DEFINE_CREATABLE_CLASS(InstructDialog, DialogSprite)

namespace {

// The child of that name in the loader's table when it is of class cls, else null (lent).
template <class T>
T* childOf(DataLoader* loader, const char* name, const char* cls) {
    // Returns null for no loader, no name table, a missing name or an object of another class. The
    // caller wraps the result in Ref to keep it.
    if (!loader || !loader->getSpriteNames()) return nullptr;
    Object* o = loader->getSpriteNames()->get(name);
    return o && o->instanceOf(cls) ? static_cast<T*>(o) : nullptr;
}

// Inside the sprite's current bounds (not the ones stored by the last paint).
bool hits(Sprite* s, int x, int y) { return s && s->getBounds().contains(x, y); }

}  // namespace

// ---- exit dialog ------------------------------------------------------------------------------

ExitDlgSprite::ExitDlgSprite() = default;
ExitDlgSprite::~ExitDlgSprite() = default;

void ExitDlgSprite::attachNames(DataLoader* loader) {
    DialogSprite::attachNames(loader);
    panel = Ref<Sprite>(childOf<Sprite>(loader, "dlg", "Sprite"));
    yesButton = Ref<ButtonSprite>(childOf<ButtonSprite>(loader, "byes", "ButtonSprite"));
    noButton = Ref<ButtonSprite>(childOf<ButtonSprite>(loader, "bno", "ButtonSprite"));
    endCurrentButton = Ref<ButtonSprite>(childOf<ButtonSprite>(loader, "endcurrent", "ButtonSprite"));
}

int ExitDlgSprite::hitButton(SpriteEvent* e) {
    const int result = DialogSprite::hitButton(e);
    if (result != BUTTON) return result;
    // "byes" is reported as "quit" and leaves the dialog shown; "bno" and "endcurrent" hide it.
    if (clickedName.equalsIgnoreCase("byes")) {
        clickedName = "quit";
        return BUTTON;
    }
    if (clickedName.equalsIgnoreCase("bno") || clickedName.equalsIgnoreCase("endcurrent")) setVisible(false);
    return BUTTON;
}

void ExitDlgSprite::setEndCurrentEnabled(bool on) {
    // Does nothing when the loader had no "endcurrent" button.
    if (endCurrentButton) endCurrentButton->setEnabled(on);
}

// ---- game over ----------------------------------------------------------------------------------

GameOverDialog::GameOverDialog() = default;
GameOverDialog::~GameOverDialog() = default;

void GameOverDialog::attachNames(DataLoader* loader) {
    retryButton = Ref<ButtonSprite>(childOf<ButtonSprite>(loader, "retry", "ButtonSprite"));
    menuButton = Ref<ButtonSprite>(childOf<ButtonSprite>(loader, "OverMenu", "ButtonSprite"));
    words = Ref<AnimateSprite>(childOf<AnimateSprite>(loader, "overText", "AnimateSprite"));
}

int GameOverDialog::messageFor(int percent, int messages) {
    if (messages < 1) return 0;
    // Bands: under 25 gives 0, 25 to 59 gives 1, 60 to 89 gives 2, and 90 or more gives 3, capped
    // at the last frame. So 70 percent with 4 frames gives 2, and with 2 frames gives 1. No frames
    // gives 0.
    const int m = percent < 25 ? 0 : percent < 60 ? 1 : percent < 90 ? 2 : 3;
    return m < messages ? m : messages - 1;
}

void GameOverDialog::showBoardFilled(int percent) {
    if (words) words->setFrame(messageFor(percent, words->getFrameCount()));
}

int GameOverDialog::hitButton(SpriteEvent* e) {
    const int result = DialogSprite::hitButton(e);
    // A hidden dialog (or a click beside a dialog that is not modal) is not this dialog's:
    // its buttons keep their places while it is away and must not answer there.
    if (result == NOT_MINE) return result;
    // The event is in screen coordinates and the buttons are in the dialog's, hence the offset.
    const int px = e->x - x, py = e->y - y;
    struct {
        ButtonSprite* button;
        const char* name;
    } const order[] = {{menuButton.get(), "OverMenu"}, {retryButton.get(), "retry"}};
    // Menu is tested before retry, so a point on both goes to the menu. A disabled button is
    // passed over, and the click is then answered as the base answered it.
    for (const auto& b : order) {
        if (b.button && b.button->getState() != ButtonSprite::DISABLED && hits(b.button, px, py)) {
            setVisible(false);
            clickedName = b.name;
            return BUTTON;
        }
    }
    return result;
}

// ---- instructions -------------------------------------------------------------------------------

namespace {

struct TopicRow {
    int pageFrame, next, previous;
};
// Indexed by topic: 0 Traditional, 1 Enigma, 2 Revealer, 3 Strategery, 4 general.
const TopicRow kTopics[5] = {{2, 3, 4}, {4, -1, 2}, {3, 1, 3}, {1, 2, 0}, {0, 0, -1}};

// A topic outside 0 to 4 reads as kGeneral. Following next from the general topic gives 0, 3, 2
// and then 1, whose next is -1.
int validTopic(int t) { return t >= 0 && t <= 4 ? t : InstructDialog::kGeneral; }

}  // namespace

InstructDialog::InstructDialog() = default;
InstructDialog::~InstructDialog() = default;

int InstructDialog::pageFrameOf(int t) { return kTopics[validTopic(t)].pageFrame; }
int InstructDialog::nextTopic(int t) { return kTopics[validTopic(t)].next; }
int InstructDialog::previousTopic(int t) { return kTopics[validTopic(t)].previous; }

void InstructDialog::attachNames(DataLoader* loader) {
    DialogSprite::attachNames(loader);
    font = adopt(new Font(0, String("Arial"), 10, 1));
    if (auto* version = childOf<TextSprite>(loader, "version", "TextSprite")) {
        version->setFont(font.get());
        version->setColors(Color(25, 25, 0), Color::white);
        version->setText(versionText());
    }
    pageFrame = 1;
    // pageCount is the first data value, or 0 without one. With pageFrame at 1, "bnext" is enabled
    // only for a count of 2 or more.
    pageCount = loader && loader->getData().size() > 0 ? loader->getData()[0] : 0;
    if (auto* back = childOf<ButtonSprite>(loader, "bback", "ButtonSprite")) back->setState(ButtonSprite::DISABLED);
    if (auto* next = childOf<ButtonSprite>(loader, "bnext", "ButtonSprite")) next->setEnabled(pageFrame < pageCount);
    if (auto* modeNames = childOf<AnimateSprite>(loader, "ModeNames", "AnimateSprite")) modeNames->setFrame(6);
}

void InstructDialog::showTopic(int t) {
    topic = validTopic(t);
    pageFrame = kTopics[topic].pageFrame;
    // Unlike attachNames, this looks the children up by name, and the arrow states come from the
    // topic's links rather than from pageCount.
    if (Sprite* pages = findChild("pages"); pages && pages->instanceOf("AnimateSprite"))
        static_cast<AnimateSprite*>(pages)->setFrame(pageFrame);
    if (Sprite* back = findChild("bback"); back && back->instanceOf("ButtonSprite"))
        static_cast<ButtonSprite*>(back)->setEnabled(kTopics[topic].previous >= 0);
    if (Sprite* next = findChild("bnext"); next && next->instanceOf("ButtonSprite"))
        static_cast<ButtonSprite*>(next)->setEnabled(kTopics[topic].next >= 0);
}

int InstructDialog::hitButton(SpriteEvent* e) {
    const int result = DialogSprite::hitButton(e);
    if (result != BUTTON) return result;
    // "bclose" fades the dialog out rather than hiding it at once.
    if (clickedName.equalsIgnoreCase("bclose")) {
        fadeOut();
        return BUTTON;
    }
    // An arrow moves only where the topic has a link. Other button names are returned for the
    // caller to handle.
    if (clickedName.equalsIgnoreCase("bnext") && kTopics[topic].next >= 0) showTopic(kTopics[topic].next);
    else if (clickedName.equalsIgnoreCase("bback") && kTopics[topic].previous >= 0) showTopic(kTopics[topic].previous);
    return result;
}
