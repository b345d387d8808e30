/*
 * Builds and hands out the process-wide cursor table. createStandardCursors fills eight slots:
 * four desktop pointers, resource 104 from the built-in picture, and resources 105 to 107 with no
 * shape. releaseStandardCursors empties the table.
 */
#include "shell/Cursor.h"

#include "platform/Window.h"
#include "shell/BuiltinArt.h"

DEFINE_CLASS(Cursor, Object)

namespace {

enum { kArrow, kText, kWait, kCross, kRes104, kRes105, kRes106, kRes107, kCount };
Cursor* standard[kCount] = {};

}  // namespace

void Cursor::createStandardCursors() {
    // Releasing first means a second call replaces the earlier cursors instead of leaking them.
    releaseStandardCursors();
    platform::WindowSystem* ws = platform::WindowSystem::current();
    // With no window system every slot still gets a Cursor, but a shapeless one, which hides the
    // pointer while it is shown.
    auto sys = [ws](platform::SystemCursor k) { return ws ? ws->systemCursor(k) : nullptr; };
    standard[kArrow] = new Cursor(sys(platform::SystemCursor::Arrow));
    standard[kText] = new Cursor(sys(platform::SystemCursor::IBeam));
    standard[kWait] = new Cursor(sys(platform::SystemCursor::Wait));
    standard[kCross] = new Cursor(sys(platform::SystemCursor::Cross));
    const BuiltinPicture& hand = builtinPointer();
    standard[kRes104] = new Cursor(
        ws ? ws->createCursor(hand.pixels.data(), hand.width, hand.height, hand.hotX, hand.hotY) : nullptr);
    standard[kRes105] = new Cursor(nullptr);
    standard[kRes106] = new Cursor(nullptr);
    standard[kRes107] = new Cursor(nullptr);
}

void Cursor::releaseStandardCursors() {
    for (Cursor*& c : standard) {
        ::release(c);
        c = nullptr;
    }
}

Cursor* Cursor::arrow() { return standard[kArrow]; }
Cursor* Cursor::textBeam() { return standard[kText]; }
Cursor* Cursor::waitCursor() { return standard[kWait]; }
Cursor* Cursor::cross() { return standard[kCross]; }

Cursor* Cursor::resource(int id) {
    if (id < 104 || id > 107) return nullptr;
    // Resource numbers map onto consecutive slots: id 106 gives kRes104 + 2, the kRes106 slot.
    return standard[kRes104 + (id - 104)];
}
