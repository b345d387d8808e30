#pragma once
// A mouse pointer as the engine hands it around: an Object holding a platform pointer shape, or
// none (a cursor without a shape hides the pointer while it is shown).
//
// The process-wide cursors are made once the window system exists (createStandardCursors) and
// released at exit: the standard arrow (what the canvas shows when loading ends), the text beam,
// the wait pointer and the cross from the desktop, and the program's cursor resources 104 to
// 107.  Only 104 (the program's pointing hand, built in) has a picture; 105 to 107 have none.
#include "core/Object.h"  // base class

namespace platform {
class CursorShape;
}

class Cursor : public Object {
    DECLARE_CLASS(Cursor)
public:
    explicit Cursor(const platform::CursorShape* shape = nullptr) : shape(shape) {}

    const platform::CursorShape* getShape() const { return shape; }  // lent; null: no picture
    bool hasShape() const { return shape != nullptr; }

    // Makes the process-wide cursors from the current window system (again after a release).
    static void createStandardCursors();
    static void releaseStandardCursors();
    // The process-wide cursors (lent; null before createStandardCursors).
    static Cursor* arrow();
    static Cursor* textBeam();
    static Cursor* waitCursor();
    static Cursor* cross();
    // Cursor resource 104, 105, 106 or 107; null for other numbers.
    static Cursor* resource(int id);

private:
    const platform::CursorShape* shape;  // owned by the window system
};
