#pragma once
// A container that behaves as a dialog: it knows its children by name (the name table of its
// sub-list), routes pointer movement to its buttons and nested dialogs, reports which named
// button a click hit, and releases its children's resources while hidden.  Every game screen
// is one.
#include "core/Hashtable.h"          // names
#include "sprites/FancyContainer.h"  // base class
#include "sprites/SpriteHost.h"      // SpriteEvent

class DialogSprite : public FancyContainer {
    DECLARE_CLASS(DialogSprite)
public:
    // Click results of hitButton.
    enum { NOT_MINE = 0, BUTTON = 1, SWALLOWED = 3 };

    DialogSprite();
    ~DialogSprite() override;

    // The container parameters; p4 = 1 makes it modal (with at least 5 parameters); p5 = 1
    // makes it visible, anything else hidden (with at least 6; with fewer it starts visible).
    bool configure(ImageArray& images, IntArray& params) override;
    // Keeps the loader's sprite-name table (a reference).
    void attachNames(DataLoader* loader) override;
    // Suspends the children when hidden (dropping hover looks and the fade buffer), runs the
    // container step, and resumes them once shown again.
    bool tick(int frame, Rectangle& out, Region* region) override;

    virtual bool isActive() { return isVisible(); }
    virtual bool isEnabledDialog() { return true; }
    // A click at (e->x, e->y) in owner coordinates: 0 not for this dialog (try the sprite
    // below), 1 a named button was hit (see getClickedName), 3 swallowed.
    virtual int hitButton(SpriteEvent* e);
    virtual bool mouseUp(SpriteEvent* e);
    // Hover routing from the top child down; true when the pointer is over an enabled button
    // (the canvas shows the hand cursor).  e is moved into nested dialogs' coordinates while
    // they handle it and restored afterwards.
    virtual bool mouseMove(SpriteEvent* e);

    // The sprite registered under name in the name table (lent), or null.
    Sprite* findChild(const char* name);
    Sprite* findChild(const String& name) { return findChild(name.c_str()); }
    const String& getClickedName() const { return clickedName; }
    bool isModal() const { return modal; }
    void setModal(bool on) { modal = on; }
    bool areChildrenActive() const { return childrenActive; }
    Hashtable* getNames() const { return names.get(); }  // lent
    void setNames(Hashtable* table) { names = Ref<Hashtable>(table); }

protected:
    String clickedName;
    Ref<Hashtable> names;
    bool childrenActive = true;
    bool modal = false;
};
