#pragma once
// The canvas with screens: a drawing list of top-level sprites (screens, dialogs, buttons) made
// by the section-text loader, a name table to find them, and event dispatch that turns clicks
// on named buttons and dialogs into commands (onCommand).
//
// Lock order as in GameCanvas: canvas monitor, paint lock, drawing list's monitor.  The name
// table has its own monitor and is only used with the drawing list's monitor held.
#include <string>  // dropped files
#include "core/Hashtable.h"         // the name table
#include "resources/LoaderHooks.h"  // LoaderCanvas: the loader asks us first for each sprite
#include "shell/GameCanvas.h"       // base class
#include "shell/WebPage.h"          // WebOpening

class DataLoader;
class Sprite;

class GameCanvas2 : public GameCanvas, public LoaderCanvas {
    DECLARE_CLASS(GameCanvas2)
public:
    GameCanvas2();
    ~GameCanvas2() override;

    // Both queue the event, like the mouse hooks.
    bool keyDown(Event* e, int key) override;
    bool keyUp(Event* e, int key) override;
    // The base list, then the drawing list (changes are collected only when they reach into
    // the canvas's rows), then the pending removals leave the drawing list.
    void tick() override;
    // The base list, then the drawing list.
    void renderDirty() override;
    // Dispatches the current event by kind: 1 hitTestControls, 3 the mouse-up handler, 2 and 4
    // the move handler, 6 the key-up handler, 5 the key-down handler, 7 a named action straight
    // to onCommand.  A handler that answers true has its sprite and name passed to onCommand.
    bool handleEvent() override;

    // A file the player dropped on the window (its path; called on the window thread).  The
    // engine ignores it; a game may take it.
    virtual void fileDropped(const std::string&) {}
    // A file named on the command line for the game to open as if dropped (--picture); the game
    // takes it once, when it is ready for it.
    static void setStartupFile(const std::string& path);
    static std::string takeStartupFile();

    // The loader's results are in: invalidates everything and sets data loaded.
    virtual void onDataLoaded(DataLoader* loader);
    // Loads the data name through a DataLoader and takes its results.  False when it failed.
    virtual bool loadData();
    // The loader asks here first for each sprite entry; null lets it build the type itself.
    Object* createControl(const String& typeSpec, IntArray& params, ImageArray& images, DataLoader* loader) override;
    // A command: a button or dialog answered a click, or a named action arrived.
    virtual void onCommand(Object* argument, const String& name);
    // From the top of the drawing list down, the first visible dialog that answers the click
    // (1: its pressed button's name, 2: "CLOSED", 3: "") or button containing the point.
    virtual bool hitTestControls(Event* e, Object*& sprite, String& name);
    // The per-kind handlers; false: nothing to report.
    virtual bool handleMouseUp(Event* e, Object*& sprite, String& name);
    virtual bool handleMouseMove(Event* e, Object*& sprite, String& name);
    virtual bool handleKeyUp(Event* e, Object*& sprite, String& name);
    virtual bool handleKeyDown(Event* e, Object*& sprite, String& name);

    // The sprite's index in the drawing list, or -1.
    int layerOf(SpriteBase* s);
    // The sprite at that index (lent), or null.
    SpriteBase* spriteAtLayer(int index);
    // The sprite registered under that name (lent), or null.
    SpriteBase* findSprite(const String& name);
    SpriteBase* findSprite(const char* name) { return findSprite(String(name, true)); }
    // Puts the sprite at index (appends for a negative index or one past the end), out of the
    // pending removals, under `name` (none when empty).
    void insertSprite(const String& name, SpriteBase* s, int index);
    // Hides the sprite, drops its name and takes it out of the drawing list after the next tick.
    void removeSprite(SpriteBase* s);
    // Opens an http or https address in the user's browser; false when refused or the opener
    // could not be started.  What became of it is kept for webPageOutcome.
    bool openWebPage(const String& address);
    // What became of the last openWebPage: Running until its opener ended, Failed when no
    // browser could be started (Opened before any).
    WebOpening webPageOutcome() const;

    Vector* getDrawingList() const { return drawingList; }   // lent
    Hashtable* getNameTable() const { return nameTable; }    // lent
    Vector& getPendingRemovals() { return pendingRemovals; }

protected:
    Vector* drawingList;       // one reference
    Hashtable* nameTable;      // one reference
    Rectangle scratch2;
    Vector pendingRemovals{10};
    std::shared_ptr<const std::atomic<WebOpening>> webOpening;  // guarded by the canvas monitor
};
