/*
 * Turns pointer events into dialog decisions using the name table attached after loading.
 * hitButton finds the named, non-disabled button that contains a click. mouseMove spreads hover to
 * every button and to the topmost qualifying nested dialog. tick couples visibility to suspending
 * and resuming the children, and childrenActive records which of the two they are in, so each
 * transition runs once.
 */
#include "sprites/DialogSprite.h"

#include "core/Class.h"             // DEFINE_CREATABLE_CLASS
#include "resources/DataLoader.h"   // attachNames
#include "sprites/ButtonSprite.h"   // click and hover routing

DEFINE_CREATABLE_CLASS(DialogSprite, FancyContainer)

DialogSprite::DialogSprite() = default;
DialogSprite::~DialogSprite() = default;

bool DialogSprite::configure(ImageArray& images, IntArray& params) {
    FancyContainer::configure(images, params);
    // Only a value of exactly 1 turns modal on; with 5 or more parameters, any other value turns
    // it off.
    if (params.size() >= 5) modal = params[4] == 1;
    if (params.size() >= 6) setVisible(params[5] == 1);
    return true;
}

void DialogSprite::attachNames(DataLoader* loader) {
    // A null loader leaves any earlier table in place.
    if (loader) names = Ref<Hashtable>(loader->getSpriteNames());
}

bool DialogSprite::tick(int frame, Rectangle& out, Region* region) {
    // Checked before the container step, so a dialog that a finishing fade-out hides inside that
    // step is suspended on the following tick.
    if (!isVisible() && childrenActive) {
        suspendChildren();
        image.reset();  // the fade buffer
        childrenActive = false;
    }
    const bool changed = FancyContainer::tick(frame, out, region);
    // Checked after the step, so the children resume on the same tick the dialog becomes shown.
    if (isShown() && !childrenActive) {
        resumeChildren();
        childrenActive = true;
    }
    return changed;
}

int DialogSprite::hitButton(SpriteEvent* e) {
    // Cleared first so a name from an earlier click never survives a miss.
    clickedName = "";
    if (!e || !isVisible()) return NOT_MINE;
    // Outside a modal dialog the click is swallowed, so nothing beneath it reacts.
    if (!getBounds().contains(e->x, e->y)) return modal ? SWALLOWED : NOT_MINE;
    // During a fade-out, or with no name table, clicks inside are absorbed but hit nothing.
    if (fadingOut || !names) return SWALLOWED;
    // Buttons use the dialog's coordinates: a click at (130, 80) on a dialog at (100, 50) tests
    // (30, 20).
    const int px = e->x - x, py = e->y - y;
    Ref<KeyEnumeration> keys = adopt(names->keys());
    // When enabled buttons overlap, the table's key order decides which name wins, not the
    // children's stacking.
    while (keys->hasMoreElements()) {
        Object* key = keys->nextElement();
        Object* value = names->get(key);
        if (!value || !value->instanceOf("ButtonSprite")) continue;
        ButtonSprite* b = static_cast<ButtonSprite*>(value);
        if (b->getState() != ButtonSprite::DISABLED && b->contains(px, py)) {
            clickedName = key->toString();
            return BUTTON;
        }
    }
    return SWALLOWED;
}

bool DialogSprite::mouseUp(SpriteEvent* e) {
    (void)e;
    return false;
}

bool DialogSprite::mouseMove(SpriteEvent* e) {
    if (!e) return false;
    const int px = e->x - x, py = e->y - y;
    bool result = false;
    bool taken = false;  // a nested dialog has handled the event
    ObjectLock guard(children.get());
    // Walks from the top child down, so the first visible nested dialog under the point (or a
    // modal one anywhere) takes the event, and nested dialogs below it are skipped.
    for (int i = children->size() - 1; i >= 0; --i) {
        Object* c = children->elementAt(i);
        if (!c) continue;
        if (c->instanceOf("ButtonSprite")) {
            // Every button gets the point, so one below a nested dialog drops its hover look.
            if (static_cast<ButtonSprite*>(c)->hover(px, py) && !taken) result = true;
        } else if (c->instanceOf("DialogSprite") && !taken) {
            DialogSprite* d = static_cast<DialogSprite*>(c);
            if (!d->isVisible()) continue;
            // A modal nested dialog takes the event even when the point is outside its bounds.
            if (!d->getBounds().contains(px, py) && !d->modal) continue;
            const int saveX = e->x, saveY = e->y;
            e->x = px;
            e->y = py;
            if (d->mouseMove(e)) result = true;
            e->x = saveX;
            e->y = saveY;
            taken = true;
            // A modal dialog ends the walk, so children below it get no hover update at all.
            if (d->modal) break;
        }
    }
    return result;
}

Sprite* DialogSprite::findChild(const char* name) {
    if (!names || !name) return nullptr;
    Object* o = names->get(name);
    return o && o->instanceOf("Sprite") ? static_cast<Sprite*>(o) : nullptr;
}
