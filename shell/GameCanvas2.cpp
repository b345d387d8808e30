/*
 * Keeps the canvas's top-level sprites in a drawing list with a name table beside it, and turns
 * input into commands. handleEvent reads the current event, routes it by kind to hitTestControls
 * or a per-kind handler, and passes the sprite and name that handler reported to onCommand.
 * removeSprite only hides a sprite and queues it; tick drops the queued sprites from the list
 * after the lists are ticked, and insertSprite takes a sprite back out of that queue. loadData
 * swaps in the loader's strings, data, sounds, drawing list and name table, then calls
 * onDataLoaded. The start-up file is one process-wide string under its own mutex.
 */
#include "shell/GameCanvas2.h"

#include <mutex>  // the start-up file

#include <vector>

#include "core/Ref.h"
#include "resources/DataLoader.h"
#include "shell/Event.h"
#include "shell/WebPage.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"

DEFINE_CLASS(GameCanvas2, GameCanvas)

GameCanvas2::GameCanvas2() : drawingList(new Vector(10)), nameTable(new Hashtable()) {}

// Each of the two was held by one reference, so one release apiece.
GameCanvas2::~GameCanvas2() {
    ::release(drawingList);
    ::release(nameTable);
}

// Key events are queued like mouse events, and queueEvent's answer is passed back.
bool GameCanvas2::keyDown(Event* e, int) { return queueEvent(e); }
bool GameCanvas2::keyUp(Event* e, int) { return queueEvent(e); }

void GameCanvas2::tick() {
    // Canvas monitor, then the paint lock, then the drawing list's monitor inside: the lock order
    // the header sets, which removeSprite and the list calls keep too.
    ObjectLock hold(this);
    ObjectLock paintLock(&dirtyRegion);
    tickLists(drawingList, &scratch2);
    {
        ObjectLock list(drawingList);
        ObjectLock pending(&pendingRemovals);
        // Removals happen only here, after tickLists, so removeSprite never changes the list while
        // it is being ticked; pendingRemovals' monitor is taken inside the list's.
        for (int i = 0, n = pendingRemovals.size(); i < n; ++i) drawingList->removeElement(pendingRemovals.elementAt(i));
        pendingRemovals.removeAllElements();
    }
    // Counts completed ticks.
    frameCounter += 1;
}

void GameCanvas2::renderDirty() { renderLists(drawingList); }

bool GameCanvas2::handleEvent() {
    Event* e = currentEvent;
    // With no current event there is nothing to dispatch, but the answer is still true.
    if (!e) return true;
    Object* sprite = nullptr;
    String name;
    bool handled = false;
    switch (e->kind) {
    case Event::MOUSE_DOWN:
        handled = hitTestControls(e, sprite, name);
        break;
    case Event::MOUSE_UP:
        handled = handleMouseUp(e, sprite, name);
        break;
    case Event::MOUSE_MOVE:
    case Event::MOUSE_DRAG:
        handled = handleMouseMove(e, sprite, name);
        break;
    case Event::KEY_UP:
        handled = handleKeyUp(e, sprite, name);
        break;
    case Event::KEY_DOWN:
        handled = handleKeyDown(e, sprite, name);
        break;
    case Event::ACTION: {
        Object* t = e->getTarget();
        // An action's target must be a String, whose text is the command name; the event's
        // argument goes along as the object. It returns at once and skips the handled step below.
        if (t && t->instanceOf("String")) onCommand(e->getArgument(), *static_cast<String*>(t));
        return true;
    }
    default:
        break;
    }
    // sprite and name were filled in by whichever handler answered true.
    if (handled) onCommand(sprite, name);
    return true;
}

void GameCanvas2::onDataLoaded(DataLoader*) {
    // Everything is invalidated before the flag is set.
    invalidate(nullptr);
    dataLoaded = true;
}

bool GameCanvas2::loadData() {
    // adopt takes the new loader's first reference, so the Ref frees it on both returns.
    Ref<DataLoader> loader = adopt(new DataLoader(programDir, this, settings));
    // A failed load leaves the strings, data, sounds, list and name table as they were.
    if (!loader->load(dataName)) return false;
    releaseStrings(strings);
    loader->takeStrings(strings);
    data.copyFrom(loader->getData());
    ObjectArray clips;
    loader->takeSounds(clips);
    {
        ObjectLock hold(&sounds);
        sounds.removeAllElements();
        // Each clip's reference in clips is released once the clip is in sounds; setSize(0) then
        // empties clips.
        for (int i = 0; i < clips.size(); ++i) {
            sounds.addElement(clips[i]);
            ::release(clips[i]);
        }
        clips.setSize(0);
    }
    if (Vector* v = loader->getSprites()) {
        // The new list is given a reference before the old one is released, so the canvas again
        // holds exactly one. A null answer keeps the current list.
        v->addRef();
        ::release(drawingList);
        drawingList = v;
    }
    if (Hashtable* h = loader->getSpriteNames()) {
        // Same exchange for the name table.
        h->addRef();
        ::release(nameTable);
        nameTable = h;
    }
    onDataLoaded(loader.get());
    return true;
}

Object* GameCanvas2::createControl(const String&, IntArray&, ImageArray&, DataLoader*) { return nullptr; }

void GameCanvas2::onCommand(Object*, const String&) {}

bool GameCanvas2::hitTestControls(Event* e, Object*& sprite, String& name) {
    // A snapshot of the list, so no sprite code runs with the list's monitor held.
    std::vector<Ref<SpriteBase>> layers;
    {
        ObjectLock list(drawingList);
        for (int i = 0, n = drawingList->size(); i < n; ++i)
            layers.emplace_back(static_cast<SpriteBase*>(drawingList->elementAt(i)));
    }
    // Walked back to front: the last element of the drawing list is the topmost.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        SpriteBase* s = it->get();
        if (!s || !s->isVisible()) continue;
        if (s->instanceOf("DialogSprite")) {
            DialogSprite* d = static_cast<DialogSprite*>(s);
            // hitButton 1 gives the pressed button's name, 2 "CLOSED", 3 an empty name; any other
            // value means the dialog did not take the click and the search goes on beneath it.
            // Example: a dialog answering 0 above a button under the point lets the button win.
            int r = d->hitButton(e);
            if (r == 1) name = d->getClickedName();
            else if (r == 2) name = "CLOSED";
            else if (r == 3) name = "";
            else continue;
            sprite = s;
            return true;
        }
        // A button counts only when the point is inside it.
        if (s->instanceOf("ButtonSprite") && s->contains(e->x, e->y)) {
            name = s->getName();
            sprite = s;
            return true;
        }
    }
    return false;
}

// The defaults report nothing; subclasses override them.
bool GameCanvas2::handleMouseUp(Event*, Object*&, String&) { return false; }
bool GameCanvas2::handleMouseMove(Event*, Object*&, String&) { return false; }
bool GameCanvas2::handleKeyUp(Event*, Object*&, String&) { return false; }
bool GameCanvas2::handleKeyDown(Event*, Object*&, String&) { return false; }

int GameCanvas2::layerOf(SpriteBase* s) {
    ObjectLock list(drawingList);
    return drawingList->indexOf(s);
}

SpriteBase* GameCanvas2::spriteAtLayer(int index) {
    ObjectLock list(drawingList);
    // Out of range gives null; the sprite is lent, with no reference added.
    if (index < 0 || index >= drawingList->size()) return nullptr;
    return static_cast<SpriteBase*>(drawingList->elementAt(index));
}

SpriteBase* GameCanvas2::findSprite(const String& name) {
    ObjectLock list(drawingList);
    // The name table is read under the list's monitor, as the header requires.
    return static_cast<SpriteBase*>(nameTable->get(&name));
}

void GameCanvas2::insertSprite(const String& name, SpriteBase* s, int index) {
    if (!s) return;
    // keep holds the sprite for the whole call while it is taken out of the list and put back.
    Ref<SpriteBase> keep(s);
    ObjectLock list(drawingList);
    // The old name is dropped only while it still maps to this sprite, so a sprite registered
    // later under that name keeps it.
    if (s->name.length() > 0 && nameTable->get(&s->name) == s) nameTable->remove(&s->name);
    // Taken out first, so the index counts the list without it. Example: [a, s, b] with index 2
    // becomes [a, b], 2 is not below size 2, so s is appended: [a, b, s].
    drawingList->removeElement(s);
    // Out of the pending removals, so the next tick does not drop it again.
    pendingRemovals.removeElement(s);
    if (index < 0 || index >= drawingList->size()) drawingList->addElement(s);
    else drawingList->insertElementAt(s, index);
    s->name = name;
    if (name.length() > 0) {
        while (nameTable->get(&name)) nameTable->remove(&name);  // the newest holder of a name wins
        nameTable->put(name, s);
    }
}

void GameCanvas2::removeSprite(SpriteBase* s) {
    if (!s) return;
    // Canvas monitor before the list's, the same order as tick.
    ObjectLock hold(this);
    s->setVisible(false);
    ObjectLock list(drawingList);
    if (s->name.length() > 0 && nameTable->get(&s->name) == s) nameTable->remove(&s->name);
    // The sprite stays in the drawing list, hidden, until the next tick.
    pendingRemovals.addElement(s);
}

bool GameCanvas2::openWebPage(const String& address) {
    ObjectLock hold(this);
    // The shared outcome is kept under the canvas monitor for webPageOutcome to read later.
    webOpening = startWebAddress(address.c_str());
    const WebOpening o = *webOpening;
    // Any outcome other than Refused or Failed counts as success.
    return o != WebOpening::Refused && o != WebOpening::Failed;
}

WebOpening GameCanvas2::webPageOutcome() const {
    ObjectLock hold(const_cast<GameCanvas2*>(this));
    // Before any openWebPage there is no outcome, and Opened is reported.
    return webOpening ? webOpening->load() : WebOpening::Opened;
}

namespace {
// Shared by every canvas in the process, not per instance.
std::mutex startupFileLock;
std::string startupFile;
}  // namespace

void GameCanvas2::setStartupFile(const std::string& path) {
    std::lock_guard<std::mutex> g(startupFileLock);
    startupFile = path;
}

std::string GameCanvas2::takeStartupFile() {
    std::lock_guard<std::mutex> g(startupFileLock);
    std::string path;
    // The swap leaves nothing stored, so each path is handed out once.
    path.swap(startupFile);
    return path;
}
