/*
 * Runs the "Your Pictures" page. attachNames reads the layout numbers and clones the "cell" frame
 * and the "Text" line into a frame, thumbnail, name line and score line per cell; refresh then
 * fills them from items for the current page and mode. openList, clicks and page turns change
 * items, page, selected, mode or deleteArmed and then call refresh, so what is shown follows that
 * state. Clicks never act directly: Play, Delete and Back become Request entries in requests,
 * which takeRequest hands out oldest first. Names are converted from UTF-8 to the font's
 * Windows-1252 and shortened with fitText, which measures by setting the text on the line that
 * will show it.
 */
#include "screens/PicturesSprite.h"

#include <algorithm>  // min
#include <cstdio>     // snprintf

#include "core/Class.h"            // DEFINE_CREATABLE_CLASS
#include "resources/DataLoader.h"  // attachNames

DEFINE_CREATABLE_CLASS(PicturesSprite, DialogSprite)

namespace {

struct ModeButton {
    const char* name;
    int mode;
};
// The mode each button picks. playedMode accepts exactly these numbers, so openList turns any
// other mode into 0, and scoreLine shows nothing for it.
const ModeButton kModeButtons[] = {{"picTraditional", 0}, {"picRevealer", 2}, {"picStrategery", 3}};

bool playedMode(int m) { return m == 0 || m == 2 || m == 3; }

// Windows-1252's characters 0x80 ... 0x9F by their Unicode code points (0: not used).
const uint16_t kHighCodes[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Printable ASCII (0x20 to 0x7E) and 0xA0 to 0xFF have the same number in both sets. Anything else
// is looked up in kHighCodes, whose zero slots are skipped, and otherwise becomes '?'; that also
// covers control characters and 0x7F.
char windows1252Of(uint32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return char(cp);
    if (cp >= 0xA0 && cp <= 0xFF) return char(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighCodes[i] != 0 && kHighCodes[i] == cp) return char(0x80 + i);
    return '?';
}

}  // namespace

PicturesSprite::PicturesSprite() = default;
PicturesSprite::~PicturesSprite() = default;

std::string PicturesSprite::toWindows1252(const std::string& utf8) {
    std::string out;
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the number of continuation bytes: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three; a stray continuation byte or 0xF8 and above gives -1.
        // Example: 0xC3 0xA9 gives cp = 0x03 << 6 | 0x29 = 0xE9, written as the byte 0xE9.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            const size_t at = i + size_t(k);
            // A sequence cut off by the end of the string reads 0 here, which fails the 10xxxxxx
            // test, so nothing past n is read.
            const auto c = at < n ? static_cast<unsigned char>(utf8[at]) : 0u;
            ok = (c & 0xC0) == 0x80;
            cp = cp << 6 | (c & 0x3Fu);
        }
        // Overlong forms and surrogates are not characters either.
        const uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
        // least is indexed only when ok holds, so extra is 0 to 3 there. For example, 0xC0 0x80
        // decodes to 0, which is below 0x80, and becomes '?'.
        if (ok && (cp < least[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
        if (!ok) {
            out += '?';
            i += 1;  // one byte, so the next character is read from where it starts
            continue;
        }
        out += windows1252Of(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

std::string PicturesSprite::fitText(const std::string& s, int maxWidth,
                                    const std::function<int(const std::string&)>& widthOf) {
    if (widthOf(s) <= maxWidth) return s;
    // The end kept: up to the last 8 characters (a name's extension and a little more), never
    // more than a third of the text; the start takes what is left.
    size_t tail = std::min<size_t>(8, s.size() / 3);
    // Example: a 30-byte text gives tail = min(8, 10) = 8 and head = 22, and a 12-byte text gives
    // tail 4 and head 8. Counts are in bytes; both callers here pass single-byte Windows-1252
    // text.
    size_t head = s.size() - tail;
    auto joined = [&] { return s.substr(0, head) + "..." + s.substr(s.size() - tail); };
    while (head > 0 && widthOf(joined()) > maxWidth) --head;
    while (tail > 0 && widthOf(joined()) > maxWidth) --tail;
    return joined();
}

std::string PicturesSprite::scoreLine(const Item& item, int m) {
    if (!playedMode(m) || item.bestScore[m] <= 0) return "";
    String grouped;
    formatThousands(item.bestScore[m], grouped);
    std::string line = std::string("Best: ") + grouped.c_str();
    const int seconds = item.bestSeconds[m];
    // Example: 3725 seconds gives " in 1:02:05" and 125 gives " in 2:05". No time is added when
    // bestSeconds is 0 or less.
    if (seconds > 0) {
        char clock[32];
        if (seconds >= 3600) std::snprintf(clock, sizeof clock, " in %d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
        else std::snprintf(clock, sizeof clock, " in %d:%02d", seconds / 60, seconds % 60);
        line += clock;
    }
    return line;
}

void PicturesSprite::attachNames(DataLoader* loader) {
    DialogSprite::attachNames(loader);
    if (loader) {
        const IntArray& d = loader->getData();
        // The seven layout numbers are read only when the list has at least seven values; a
        // shorter list keeps every default.
        if (d.size() >= 7) {
            pitchX = paramAt(d, 0);
            pitchY = paramAt(d, 1);
            nameDy = paramAt(d, 2);
            scoreDy = paramAt(d, 3);
            inset = paramAt(d, 4);
            nameWidth = paramAt(d, 5);
            messageWidth = paramAt(d, 6);
        }
    }
    // Buttons with a second face: selected is the picked mode, and Delete's question.
    for (const ModeButton& m : kModeButtons)
        if (ButtonSprite* b = button(m.name); b && b->getFrameCount() >= 5) b->setStateFrames(1, 0, 2, 3, 4);
    if (ButtonSprite* b = button("picDelete"); b && b->getFrameCount() >= 5) b->setStateFrames(1, 0, 2, 3, 4);

    Sprite* t = findChild("Text");
    Sprite* cell = findChild("cell");
    // Stopping here also skips the refresh below, so a second call only re-reads the layout and
    // the button faces.
    if (!t || !t->instanceOf("NewFontSprite") || !cell || message) return;  // made once
    auto* model = static_cast<NewFontSprite*>(t);
    // The model itself becomes the message line and keeps its place; only its clones are appended
    // as new children.
    message = Ref<NewFontSprite>(model);
    message->setText("");
    message->setAlign(1);
    cell->setVisible(false);
    if (Sprite* none = findChild("noThumb")) none->setVisible(false);
    auto line = [&](int px, int py) {
        Ref<NewFontSprite> l = adopt(static_cast<NewFontSprite*>(model->clone()));
        l->setText("");
        l->setAlign(1);
        l->moveTo(px, py);
        appendChild(l.get());
        return l;
    };
    // Cell i sits in column i % kColumns and row i / kColumns. For example, cell 5 is column 1,
    // row 1, at cell's position plus (pitchX, pitchY).
    for (int i = 0; i < kPerPage; ++i) {
        const int cx = cell->getX() + (i % kColumns) * pitchX, cy = cell->getY() + (i / kColumns) * pitchY;
        frames[i] = adopt(cell->clone());
        frames[i]->moveTo(cx, cy);
        appendChild(frames[i].get());
        thumbs[i] = adopt(new Sprite());
        thumbs[i]->moveTo(cx + inset, cy + inset);
        thumbs[i]->setVisible(false);
        appendChild(thumbs[i].get());
        nameLines[i] = line(cx + cell->getWidth() / 2, cy + nameDy);
        scoreLines[i] = line(cx + cell->getWidth() / 2, cy + scoreDy);
    }
    // The page line between the page buttons.
    Sprite* prev = findChild("picPrev");
    Sprite* next = findChild("picNext");
    if (prev && next) {
        // mid is halfway between picPrev's right edge and picNext's left edge: 100 + 40 and 300
        // give 220. The top centres the model's height on picPrev's.
        const int mid = (prev->getX() + prev->getWidth() + next->getX()) / 2;
        pageLine = line(mid, prev->getY() + (prev->getHeight() - model->getHeight()) / 2);
    } else {
        pageLine = line(model->getX(), model->getY() - model->getHeight());
    }
    refresh();
}

ButtonSprite* PicturesSprite::button(const char* name) {
    Sprite* s = findChild(name);
    return s && s->instanceOf("ButtonSprite") ? static_cast<ButtonSprite*>(s) : nullptr;
}

void PicturesSprite::setButton(const char* name, int state, bool shown) {
    ButtonSprite* b = button(name);
    if (!b) return;
    // A hidden button is disabled too: the click routing looks at the state, not the look.
    b->setState(shown ? state : ButtonSprite::DISABLED);
    if (!shown) b->setVisible(false);
}

// Never below 1, so page 0 is valid for an empty list: 0 items give 1 page, 8 give 1, and 9 give
// 2.
int PicturesSprite::pageCount() const { return items.empty() ? 1 : int((items.size() + kPerPage - 1) / kPerPage); }

void PicturesSprite::openList(const std::vector<Item>& list, int m, const std::string& chosen) {
    items = list;
    mode = playedMode(m) ? m : 0;
    deleteArmed = false;
    // Without a matching id the first item is selected; with repeated ids the last match wins. The
    // page shown is the one holding the selection, so index 11 is on page 1.
    int index = items.empty() ? -1 : 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == chosen) index = int(i);
    selected = index;
    page = index < 0 ? 0 : index / kPerPage;
    refresh();
    // A dialog caught fading out is faded in again, so reopening during the fade still shows it.
    if (!isVisible() || fadingOut) fadeIn();
}

void PicturesSprite::closeList() {
    deleteArmed = false;
    if (isVisible() && !fadingOut) fadeOut();
}

void PicturesSprite::showMessage(const char* text) {
    if (!message) return;
    NewFontSprite* m = message.get();
    // The message line measures each candidate by taking it as its text, and ends with the fitted
    // text. A null text shows as empty.
    const std::string fitted =
        fitText(toWindows1252(text ? text : ""), messageWidth, [m](const std::string& s) {
            m->setText(s.c_str());
            return m->getWidth();
        });
    m->setText(fitted.c_str());
}

PicturesLink::Request PicturesSprite::takeRequest() {
    if (requests.empty()) return Request{};
    Request r = requests.front();
    requests.pop_front();
    return r;
}

void PicturesSprite::pushRequest(Request::Kind kind) {
    Request r;
    r.kind = kind;
    // Play and Delete carry the selected item's id and the picked mode, and are dropped when no
    // valid item is selected. Back is always queued.
    if (kind == Request::Play || kind == Request::Delete) {
        if (selected < 0 || size_t(selected) >= items.size()) return;
        r.id = items[size_t(selected)].id;
        r.mode = mode;
    }
    requests.push_back(r);
}

void PicturesSprite::refresh() {
    Sprite* none = findChild("noThumb");
    for (int i = 0; i < kPerPage; ++i) {
        if (!frames[i]) continue;
        // The item for cell i of the page: page 2, cell 3 is item 19. Cells past the end of the
        // list are hidden and emptied.
        const size_t index = size_t(page) * kPerPage + size_t(i);
        const bool used = index < items.size();
        frames[i]->setVisible(used);
        if (!used) {
            thumbs[i]->setVisible(false);
            nameLines[i]->setText("");
            scoreLines[i]->setText("");
            continue;
        }
        const Item& item = items[index];
        Image* picture = item.thumbnail && item.thumbnail->isLoaded() ? item.thumbnail.get()
                         : none                                      ? none->getImage()
                                                                     : nullptr;
        thumbs[i]->setImage(picture);
        // A picture of another size is shown centred in the frame's opening and cut to it.
        const Rectangle opening(frames[i]->getX() + inset, frames[i]->getY() + inset, frames[i]->getWidth() - 2 * inset,
                                frames[i]->getHeight() - 2 * inset);
        // Example: an opening 154 wide and a picture 170 wide give x = opening.x - 8, and the clip
        // cuts 8 pixels on each side.
        if (picture) {
            thumbs[i]->setClip(nullptr);
            thumbs[i]->moveTo(opening.x + (opening.width - picture->getWidth()) / 2,
                              opening.y + (opening.height - picture->getHeight()) / 2);
            thumbs[i]->setClip(&opening);
        }
        thumbs[i]->setVisible(picture != nullptr);
        NewFontSprite* n = nameLines[i].get();
        n->setText(fitText(toWindows1252(item.name), nameWidth, [n](const std::string& s) {
                       n->setText(s.c_str());
                       return n->getWidth();
                   }).c_str());
        // The time goes when the line would be wider than the cell.
        NewFontSprite* sc = scoreLines[i].get();
        std::string score = scoreLine(item, mode);
        sc->setText(score.c_str());
        // Drops the " in ..." part. When there is none, find returns npos, and substr keeps the
        // whole line.
        if (sc->getWidth() > nameWidth) sc->setText(score.substr(0, score.find(" in ")).c_str());
    }
    if (Sprite* ring = findChild("select")) {
        const int cell = selected - page * kPerPage;
        const bool on = selected >= 0 && cell >= 0 && cell < kPerPage && frames[cell];
        if (on) {
            // Centred across the frame, as far above it as beside it.
            const int margin = (ring->getWidth() - frames[cell]->getWidth()) / 2;
            ring->moveTo(frames[cell]->getX() - margin, frames[cell]->getY() - margin);
        }
        ring->setVisible(on);
    }
    if (Sprite* empty = findChild("empty")) empty->setVisible(items.empty());
    // The page buttons and the page text appear only with more than kPerPage items. On the first
    // or last page the matching button is disabled.
    const bool paged = items.size() > size_t(kPerPage);
    setButton("picPrev", page > 0 ? ButtonSprite::NORMAL : ButtonSprite::DISABLED, paged);
    setButton("picNext", page + 1 < pageCount() ? ButtonSprite::NORMAL : ButtonSprite::DISABLED, paged);
    if (pageLine) {
        char text[48] = "";
        if (paged) std::snprintf(text, sizeof text, "Page %d of %d", page + 1, pageCount());
        pageLine->setText(text);
    }
    for (const ModeButton& m : kModeButtons) setButton(m.name, m.mode == mode ? ButtonSprite::SELECTED : ButtonSprite::NORMAL);
    const bool any = selected >= 0;
    setButton("picPlay", any ? ButtonSprite::NORMAL : ButtonSprite::DISABLED);
    setButton("picDelete", !any ? ButtonSprite::DISABLED : deleteArmed ? ButtonSprite::SELECTED : ButtonSprite::NORMAL);
    setButton("picBack", ButtonSprite::NORMAL);
}

void PicturesSprite::select(int index) {
    selected = index;
    refresh();
}

void PicturesSprite::turnTo(int newPage) {
    // A page outside the range is ignored, so Prev on the first page or Next on the last changes
    // nothing.
    if (newPage < 0 || newPage >= pageCount()) return;
    page = newPage;
    // The first picture of the page is the one Play and Delete act on: never one out of sight.
    selected = items.empty() ? -1 : page * kPerPage;
    refresh();
}

int PicturesSprite::cellAt(int px, int py) {
    for (int i = 0; i < kPerPage; ++i)
        if (frames[i] && frames[i]->isVisible() && frames[i]->getBounds().contains(px, py)) return i;
    return -1;
}

String PicturesSprite::nameText(int cell) const {
    return cell >= 0 && cell < kPerPage && nameLines[cell] ? nameLines[cell]->getText() : String();
}

String PicturesSprite::scoreText(int cell) const {
    return cell >= 0 && cell < kPerPage && scoreLines[cell] ? scoreLines[cell]->getText() : String();
}

String PicturesSprite::messageText() const { return message ? message->getText() : String(); }
String PicturesSprite::pageText() const { return pageLine ? pageLine->getText() : String(); }

Sprite* PicturesSprite::cellFrame(int cell) const { return cell >= 0 && cell < kPerPage ? frames[cell].get() : nullptr; }
Sprite* PicturesSprite::cellThumbnail(int cell) const { return cell >= 0 && cell < kPerPage ? thumbs[cell].get() : nullptr; }
Sprite* PicturesSprite::cellScore(int cell) const { return cell >= 0 && cell < kPerPage ? scoreLines[cell].get() : nullptr; }

int PicturesSprite::hitButton(SpriteEvent* e) {
    if (!e || !isVisible()) {
        clickedName = "";
        return NOT_MINE;
    }
    const bool wasArmed = deleteArmed;
    deleteArmed = false;  // any click but Delete's second takes the question back
    const int result = DialogSprite::hitButton(e);
    if (result == BUTTON) {
        // The mode changes before refresh, so the score lines switch to the new mode at once.
        for (const ModeButton& m : kModeButtons)
            if (clickedName.equalsIgnoreCase(m.name)) mode = m.mode;
        if (clickedName.equalsIgnoreCase("picPrev")) {
            turnTo(page - 1);
        } else if (clickedName.equalsIgnoreCase("picNext")) {
            turnTo(page + 1);
        } else if (clickedName.equalsIgnoreCase("picPlay")) {
            pushRequest(Request::Play);
        } else if (clickedName.equalsIgnoreCase("picDelete")) {
            // The first click arms Delete (its SELECTED face) and the second queues the request.
            // deleteArmed was already cleared above, so it is off again afterwards.
            if (wasArmed) pushRequest(Request::Delete);
            else deleteArmed = true;
        } else if (clickedName.equalsIgnoreCase("picBack")) {
            pushRequest(Request::Back);
        }
        refresh();
        return BUTTON;
    }
    if (result == SWALLOWED && !fadingOut && getBounds().contains(e->x, e->y)) {
        // The screen point is turned into dialog coordinates for cellAt. Nothing is selected while
        // the dialog is fading out.
        const int cell = cellAt(e->x - x, e->y - y);
        if (cell >= 0) {
            const int index = page * kPerPage + cell;
            // A double click on the thumbnail already selected counts as "picPlay", so the caller
            // handles it like that button. A double click on another thumbnail only selects it.
            if (e->clickCount >= 2 && index == selected) {
                clickedName = "picPlay";
                pushRequest(Request::Play);
                refresh();
                return BUTTON;
            }
            select(index);
            return SELECTED;
        }
    }
    // A click that took back the Delete question without reaching the refresh above redraws here,
    // so Delete shows its normal face again.
    if (wasArmed) refresh();
    return result;
}

bool PicturesSprite::mouseMove(SpriteEvent* e) {
    const bool overButton = DialogSprite::mouseMove(e);
    return overButton || (e && isVisible() && !fadingOut && cellAt(e->x - x, e->y - y) >= 0);
}
