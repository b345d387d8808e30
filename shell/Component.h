#pragma once
// Window-backed objects.  A `Frame` (shell/Frame.h) owns one top-level platform window; a child
// component (the canvas) is a rectangle of its frame's window with its own event routing: the
// frame hands each mouse message to the component under the pointer (or to the one holding the
// mouse capture) and each key message to the component holding the keyboard focus, and that
// component's windowProc turns the message into an `Event` for its hooks.
//
// "Created" means attached to a window: from create until the window's final destruction, when
// the window layer drops the reference it took in create.  All window messages are handled on
// the window thread; other threads may call setCursor and repaint (they post to the window
// thread) and nothing else that touches the window.
#include <atomic>   // visible
#include <cstdint>  // times
#include <mutex>    // cursorLock
#include <vector>   // children

#include "core/Color.h"      // colours
#include "core/Object.h"     // base class
#include "core/Rectangle.h"  // bounds, size, points

class Cursor;
class Event;
class Frame;
class Graphics;

namespace platform {
class Window;
struct Message;
}  // namespace platform

class Component : public Object {
    DECLARE_CLASS(Component)
public:
    // Private window messages (posted with WindowSystem::postMessage).
    enum {
        MSG_SET_FOCUS = 100,       // give the window the keyboard focus
        MSG_DESTROY = 101,         // destroy the window
        MSG_SET_CURSOR = 102,      // show the pointer of the component under it
        MSG_CLOSE = 103,           // a close request, as from the window manager
        MSG_EXIT = 104,            // run the frame's exitApplication on the window thread
        MSG_SET_FULLSCREEN = 105,  // setFullScreen(a != 0, b != 0) on the window thread
    };

    Component();
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Resizes, keeping the position; then sizeChanged.
    virtual void setSize(int w, int h);
    virtual void sizeChanged() {}
    virtual Dimension& getSize() { return size; }
    Dimension getSizeCopy() const { return size; }
    virtual Rectangle& getBounds() { return bounds; }
    Rectangle getBoundsCopy() const { return bounds; }
    virtual Component* getParent() { return parent; }
    // Input hooks, called on the window thread with the event (lent) and its position in this
    // component's coordinates.  False: not handled.
    virtual bool mouseDown(Event* e, int x, int y);
    virtual bool mouseUp(Event* e, int x, int y);
    virtual bool mouseMove(Event* e, int x, int y);
    virtual bool mouseDrag(Event* e, int x, int y);
    // Key hooks.  keyDown is offered to the component with the focus, then up the parent chain
    // until one returns true; keyUp only to the component itself.
    virtual bool keyDown(Event* e, int key);
    virtual bool keyUp(Event* e, int key);
    // This component gets the keyboard messages; its window takes the focus, now or (when the
    // platform cannot yet) through a posted message.
    virtual void requestFocus();
    // (x, y) in the parent's coordinates lies within the bounds.
    virtual bool inside(int x, int y);
    // Painting, on the window thread with a graphics clipped to the area to paint.
    virtual void paint(Graphics* g);
    // Fills the component with the background colour, then paint.
    virtual void update(Graphics* g);
    // Asks for the whole component to be painted again, background first.
    virtual void repaint();
    virtual void paintBackground(Graphics* g);
    // The top-level window was minimised or restored.
    virtual void windowPosChanged() {}
    virtual void setVisible(bool v);
    virtual bool isVisible();
    // The pointer shown over this component (a reference is taken; null: the arrow).  Safe
    // from any thread: off the window thread it posts the change there.
    virtual void setCursor(Cursor* c);
    // A new window graphics (one reference) drawing on this component's part of the window;
    // null when the component is not created.
    virtual Graphics* getGraphics();
    virtual void setBackground(const Color& c) { background = c; }
    virtual void setForeground(const Color& c) { foreground = c; }
    virtual Color getBackground() { return background; }
    virtual Color getForeground() { return foreground; }
    // The pointer position in this component's coordinates.
    virtual Point getMousePosition();
    virtual bool isMouseInside();
    // Attaches the component, hidden, to its parent's window at the rectangle (parent
    // coordinates), taking the parent's background colour.  True when attached.
    virtual bool create(Component* parent, const Rectangle& r);
    // Handles one window message routed to this component (positions already in this
    // component's coordinates).  Returns the message's result.
    virtual intptr_t windowProc(const platform::Message& m);
    // The top-level platform window this component shows in (asks the parent; a Frame answers
    // its own), or null.
    virtual platform::Window* getTopWindow();

    // The window this component is attached to (the top-level one), or null.
    platform::Window* getWindow() const { return window; }
    bool isCreated() const { return window != nullptr; }
    // The cursor set last (with a reference for the caller), or null.
    Cursor* takeCursor();
    int getButtonsDown() const { return buttonsDown; }
    int getClickCount() const { return clickCount; }
    const std::vector<Component*>& getChildren() const { return children; }
    // The top-left corner in the top-level window's picture coordinates.
    Point getWindowOrigin();
    // The frame at the top of the parent chain, or null.
    Frame* getFrame();

    // The component that last asked for the keyboard focus (lent), or null.
    static Component* getFocusHolder();
    // The defaults new components take.
    static Color defaultBackground();
    static Color defaultForeground();

protected:
    friend class Frame;
    // A new event (one reference) of this component: target and argument are the component.
    Event* makeEvent(int kind, int x, int y, int modifiers, int key, uint32_t time);
    // Offers keyDown to this component and up the parent chain; true when one took it.
    bool offerKeyDown(Event* e, int key);
    // Takes or gives back the mouse capture for this component.
    void setCapture(bool on);
    // The window is gone: forget it and the children's, and drop the window layer's references
    // (the final destruction).  Called on the frame's window thread.
    void windowDestroyed();
    // Mouse button messages.
    intptr_t buttonDown(const platform::Message& m);
    intptr_t buttonUp(const platform::Message& m);
    intptr_t captureLost(const platform::Message& m);
    intptr_t keyMessage(const platform::Message& m);

    platform::Window* window = nullptr;  // not owned
    Component* parent = nullptr;         // not counted
    Cursor* cursor = nullptr;            // one reference; guarded by cursorLock
    std::mutex cursorLock;               // setCursor may come from any thread
    Dimension size;
    Rectangle bounds;
    Color background;
    Color foreground;
    uint32_t lastMouseDownTime = 0;
    int clickCount = 0;
    int buttonsDown = 0;  // bit 0 left, bit 1 right
    std::atomic<bool> visible{false};
    bool hadMouseDown = false;
    std::vector<Component*> children;  // created children in creation order, not counted
};
