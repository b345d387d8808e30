/*
 * Implements the base of the component tree. Each component has a parent, bounds in its parent and
 * a pointer to the top platform window. windowProc turns platform messages into Event objects and
 * calls the virtual handlers, which answer false here. Mouse capture is recorded in the owning
 * Frame, while keyboard focus is held in one file-wide pointer. create ties a component to its
 * parent's window and adds a reference, and windowDestroyed drops that reference once, recursing
 * through the children.
 */
#include "shell/Component.h"

#include <algorithm>

#include "core/Ref.h"
#include "gfx/GraphicsW.h"
#include "platform/Window.h"
#include "shell/Cursor.h"
#include "shell/Event.h"
#include "shell/Frame.h"
#include "shell/WindowTarget.h"

DEFINE_CLASS(Component, Object)

namespace {

// Cleared when the holder is destroyed or loses its window, so it never points at a dead
// component.
Component* focusHolder = nullptr;  // window thread only; not counted

bool isSpecialKey(int vk) {
    // Arrow keys and F1...F3 are later reported as 1000 + code so that they do not clash with
    // character codes.
    return (vk >= platform::KEY_LEFT && vk <= platform::KEY_DOWN) || (vk >= platform::KEY_F1 && vk <= platform::KEY_F3);
}

int keyModifiers(unsigned mods) {
    return ((mods & platform::MOD_CTRL) ? Event::CTRL_MASK : 0) | ((mods & platform::MOD_SHIFT) ? Event::SHIFT_MASK : 0);
}

}  // namespace

Color Component::defaultBackground() { return Color(255, 255, 255); }
Color Component::defaultForeground() { return Color(0, 0, 0); }

Component::Component() : background(defaultBackground()), foreground(defaultForeground()) {}

Component::~Component() {
    if (focusHolder == this) focusHolder = nullptr;
    ::release(cursor);
}

Component* Component::getFocusHolder() { return focusHolder; }

void Component::setSize(int w, int h) {
    size.width = w;
    size.height = h;
    bounds.width = w;
    bounds.height = h;
    sizeChanged();
}

bool Component::mouseDown(Event*, int, int) { return false; }
bool Component::mouseUp(Event*, int, int) { return false; }
bool Component::mouseMove(Event*, int, int) { return false; }
bool Component::mouseDrag(Event*, int, int) { return false; }
bool Component::keyDown(Event*, int) { return false; }
bool Component::keyUp(Event*, int) { return false; }

void Component::requestFocus() {
    focusHolder = this;
    platform::Window* w = getTopWindow();
    if (!w) return;
    // Off the window thread, or when taking focus fails, the request is posted as MSG_SET_FOCUS.
    if (w->system().isWindowThread() && w->takeFocus()) return;
    w->system().postMessage(w, MSG_SET_FOCUS);
}

bool Component::inside(int x, int y) { return bounds.contains(x, y); }

void Component::paint(Graphics*) {}

void Component::update(Graphics* g) {
    g->setColor(background);
    g->fillRect(0, 0, size.width, size.height);
    paint(g);
}

void Component::repaint() {
    if (!window) return;
    Point o = getWindowOrigin();
    // The component's area is converted to window coordinates; without a window nothing is
    // invalidated.
    platform::WindowRect r{o.x, o.y, size.width, size.height};
    window->invalidate(&r, true);
}

void Component::paintBackground(Graphics*) {}

void Component::setVisible(bool v) {
    if (v == visible) return;
    visible = v;
    if (!window) return;
    // The area changes hands between this component and what lies beneath it.
    Point o = getWindowOrigin();
    platform::WindowRect r{o.x, o.y, size.width, size.height};
    window->invalidate(&r, true);
}

bool Component::isVisible() { return visible; }

Cursor* Component::takeCursor() {
    std::lock_guard<std::mutex> hold(cursorLock);
    // The caller receives its own reference and must release it.
    if (cursor) cursor->addRef();
    return cursor;
}

void Component::setCursor(Cursor* c) {
    // The new cursor gains its reference before the swap, and the old one is released outside the
    // lock.
    if (c) c->addRef();
    Cursor* old;
    {
        std::lock_guard<std::mutex> hold(cursorLock);
        old = cursor;
        cursor = c;
    }
    ::release(old);
    platform::Window* w = getTopWindow();
    if (!w) return;
    Frame* f = getFrame();
    if (w->system().isWindowThread()) {
        if (f) f->updateCursor();
    } else {
        // Other threads only post MSG_SET_CURSOR, so the frame updates the cursor on the window
        // thread.
        w->system().postMessage(w, MSG_SET_CURSOR);
    }
}

Graphics* Component::getGraphics() {
    if (!window) return nullptr;
    Point o = getWindowOrigin();
    Ref<WindowTarget> target = adopt(new WindowTarget(window, o.x, o.y, size.width, size.height));
    // The caller receives a new Graphics object, or null when there is no window.
    return new GraphicsW(target.get());
}

Point Component::getMousePosition() {
    int x = 0, y = 0;
    if (window) window->getMousePosition(x, y);
    Point o = getWindowOrigin();
    return Point(x - o.x, y - o.y);
}

bool Component::isMouseInside() {
    Point p = getMousePosition();
    // Tested against size, in the component's own coordinates.
    return p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height;
}

bool Component::create(Component* p, const Rectangle& r) {
    // A second call on a component that already has a window returns true and changes nothing.
    if (window) return true;
    if (!p) return false;
    platform::Window* w = p->getTopWindow();
    if (!w) return false;
    background = p->getBackground();
    parent = p;
    bounds = r;
    size = Dimension(r.width, r.height);
    // A new component starts hidden and takes its parent's background.
    visible = false;
    window = w;
    p->children.push_back(this);
    addRef();  // the window layer's reference, dropped at the final destruction
    return true;
}

platform::Window* Component::getTopWindow() { return parent ? parent->getTopWindow() : window; }

Point Component::getWindowOrigin() {
    int x = 0, y = 0;
    // Offsets are summed up to the Frame, which is not included; for example, (10, 20) inside a
    // panel at (100, 50) gives (110, 70).
    for (Component* c = this; c && !c->instanceOf("Frame"); c = c->parent) {
        x += c->bounds.x;
        y += c->bounds.y;
    }
    return Point(x, y);
}

Frame* Component::getFrame() {
    for (Component* c = this; c; c = c->parent)
        if (c->instanceOf("Frame")) return static_cast<Frame*>(c);
    return nullptr;
}

Event* Component::makeEvent(int kind, int x, int y, int modifiers, int key, uint32_t time) {
    Event* e = new Event(kind, x, y, modifiers, key, time);
    e->setTarget(this);
    e->setArgument(this);
    return e;
}

bool Component::offerKeyDown(Event* e, int key) {
    for (Component* c = this; c; c = c->parent) {
        // keep holds each component alive while its handler runs; the key bubbles up until one
        // handler returns true.
        Ref<Component> keep(c);
        if (c->keyDown(e, key)) return true;
    }
    return false;
}

void Component::setCapture(bool on) {
    Frame* f = getFrame();
    if (!f || !window) return;
    if (on) {
        f->captureHolder = this;
        window->captureMouse(true);
    } else if (f->captureHolder == this) {
        f->captureHolder = nullptr;
        window->captureMouse(false);
    }
}

void Component::windowDestroyed() {
    // Needed because the release at the end can drop the last reference.
    Ref<Component> keep(this);
    std::vector<Component*> kids;
    // Swapping empties the child list before recursing, so it is walked once.
    kids.swap(children);
    for (Component* c : kids) c->windowDestroyed();
    if (focusHolder == this) focusHolder = nullptr;
    // A component already detached returns here, so its reference is dropped only once.
    if (!window) return;
    window = nullptr;
    buttonsDown = 0;
    release();  // the window layer's reference
}

intptr_t Component::buttonDown(const platform::Message& m) {
    const bool right = m.button == platform::BUTTON_RIGHT;
    if (!right && m.button != platform::BUTTON_LEFT) return 0;
    if (!right) {
        // A resizable frame's bottom-right corner resizes the window instead.
        Frame* f = getFrame();
        if (f && f->isResizable()) {
            Point o = getWindowOrigin();
            int fx = m.x + o.x, fy = m.y + o.y;
            // A press within 20 pixels of the bottom-right corner starts a resize and is not
            // delivered as an event.
            if (fx >= f->getClientWidth() - 20 && fy >= f->getClientHeight() - 20) {
                window->startResize();
                return 0;
            }
        }
    }
    int mods = right ? Event::RIGHT_BUTTON : keyModifiers(m.mods);
    platform::Window* w = window;
    int dbl = w ? w->system().doubleClickTime() : 500;
    // The unsigned difference keeps the test right across timer wraparound; for example, a press
    // at 1300 after one at 1000 with a 500 limit raises clickCount.
    if (hadMouseDown && uint32_t(m.time - lastMouseDownTime) < uint32_t(dbl)) clickCount += 1;
    else clickCount = 1;
    hadMouseDown = true;
    lastMouseDownTime = m.time;
    Ref<Event> e = adopt(makeEvent(Event::MOUSE_DOWN, m.x, m.y, mods, 0, m.time));
    e->clickCount = clickCount;
    setCapture(true);
    // In buttonsDown, bit 1 is the left button and bit 2 is the right.
    buttonsDown |= right ? 2 : 1;
    mouseDown(e.get(), m.x, m.y);
    return 0;
}

intptr_t Component::buttonUp(const platform::Message& m) {
    const bool right = m.button == platform::BUTTON_RIGHT;
    if (!right && m.button != platform::BUTTON_LEFT) return 0;
    Ref<Event> e = adopt(makeEvent(Event::MOUSE_UP, m.x, m.y, right ? Event::RIGHT_BUTTON : 0, 0, m.time));
    buttonsDown &= right ? ~2 : ~1;
    mouseUp(e.get(), m.x, m.y);
    // Capture is kept until both buttons are up.
    if (buttonsDown == 0) setCapture(false);
    return 0;
}

intptr_t Component::captureLost(const platform::Message& m) {
    // The platform took the mouse away: every button still down is let go where the pointer is.
    Frame* f = getFrame();
    if (f && f->captureHolder == this) f->captureHolder = nullptr;
    const int held = buttonsDown;
    // One mouseUp is sent for each button still marked down.
    for (int bit = 1; bit <= 2; bit <<= 1) {
        if (!(held & bit)) continue;
        Ref<Event> e = adopt(makeEvent(Event::MOUSE_UP, m.x, m.y, bit == 2 ? Event::RIGHT_BUTTON : 0, 0, m.time));
        mouseUp(e.get(), m.x, m.y);
    }
    buttonsDown = 0;
    return 0;
}

intptr_t Component::keyMessage(const platform::Message& m) {
    const int vk = m.key;
    const int mods = keyModifiers(m.mods);
    const bool ctrl = (m.mods & platform::MOD_CTRL) != 0;
    int key;
    if (m.type == platform::MessageType::KeyUp) {
        key = isSpecialKey(vk) ? 1000 + vk : vk;
        if (key == 0) return 0;
        // x carries the key code and y the scan code.
        Ref<Event> e = adopt(makeEvent(Event::KEY_UP, vk, m.scancode, mods, key, m.time));
        keyUp(e.get(), key);
        return 0;
    }
    if (isSpecialKey(vk)) {
        key = 1000 + vk;
    } else if (ctrl) {
        // As if Ctrl were up: Ctrl+A arrives as 'a' with the control bit.
        key = m.ch ? m.ch : vk;
    } else if (m.makesText) {
        // Plain text keys are delivered through the Char message instead, so they are not reported
        // twice.
        return 0;  // the character follows as its own message
    } else {
        key = vk;
    }
    if (key == 0) return 0;
    Ref<Event> e = adopt(makeEvent(Event::KEY_DOWN, vk, m.scancode, mods, key, m.time));
    offerKeyDown(e.get(), key);
    return 0;
}

intptr_t Component::windowProc(const platform::Message& m) {
    using platform::MessageType;
    switch (m.type) {
    case MessageType::MouseMove: {
        const bool left = (buttonsDown & 1) != 0, right = (buttonsDown & 2) != 0;
        if (left || right) {
            // With both buttons down the drag reports left, with no RIGHT_BUTTON flag.
            Ref<Event> e = adopt(makeEvent(Event::MOUSE_DRAG, m.x, m.y, left ? 0 : Event::RIGHT_BUTTON, 0, m.time));
            mouseDrag(e.get(), m.x, m.y);
        } else {
            Ref<Event> e = adopt(makeEvent(Event::MOUSE_MOVE, m.x, m.y, 0, 0, m.time));
            mouseMove(e.get(), m.x, m.y);
        }
        return 0;
    }
    case MessageType::ButtonDown:
        return buttonDown(m);
    case MessageType::ButtonUp:
        return buttonUp(m);
    case MessageType::CaptureLost:
        return captureLost(m);
    case MessageType::KeyDown:
    case MessageType::KeyUp:
        return keyMessage(m);
    case MessageType::Char: {
        if (m.ch == 0) return 0;
        // Characters arrive as KEY_DOWN with the character as the key and x, y set to 0.
        Ref<Event> e = adopt(makeEvent(Event::KEY_DOWN, 0, 0, keyModifiers(m.mods), m.ch, m.time));
        offerKeyDown(e.get(), m.ch);
        return 0;
    }
    default:
        return 0;
    }
}
