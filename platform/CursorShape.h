#pragma once
// Mouse pointer shapes as the window system hands them out.  The window system owns every shape
// and keeps it for its own life; windows and callers only lend them.

namespace platform {

// The desktop's own pointers.
enum class SystemCursor { Arrow, IBeam, Wait, Cross };

class CursorShape {
public:
    virtual ~CursorShape() = default;
    // What the shape was made from (for tests and diagnostics): a system pointer or a picture.
    virtual bool isSystem() const = 0;
    virtual SystemCursor systemKind() const = 0;  // meaningful when isSystem()
};

}  // namespace platform
