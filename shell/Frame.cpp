/*
 * Runs a frame's window: creation, full-screen switching, message routing, painting and the
 * message loop. runMessageLoop takes each message and dispatchMessage finds the owning Frame.
 * routeMessage then sends mouse and capture messages to the capture holder or the deepest visible
 * child under the pointer, key messages to the focus holder, and everything else to
 * Frame::windowProc. paintWindow takes the pending update region and paints the frame and each
 * visible child, clipped so none overpaints another. Window changes happen on the window thread;
 * setFullScreen posts itself there when called from elsewhere.
 */
#include "shell/Frame.h"

#include "core/Ref.h"
#include "core/Region.h"
#include "gfx/Graphics.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "shell/Cursor.h"

DEFINE_CLASS(Frame, Component)

namespace {

// Only the low 24 bits reach the letterbox bar colour.
uint32_t rgbOf(const Color& c) { return c.getRGB() & 0xFFFFFFu; }

bool isMouseMessage(platform::MessageType t) {
    return t == platform::MessageType::MouseMove || t == platform::MessageType::ButtonDown ||
           t == platform::MessageType::ButtonUp;
}

// The visible, created children of c, deepest last, with their picture rectangles.
void collectVisible(Component* c, std::vector<Component*>& out) {
    // Depth first, each child before its own children, so later entries lie over earlier ones; a
    // hidden or uncreated child hides its whole subtree.
    for (Component* k : c->getChildren()) {
        if (!k->isCreated() || !k->isVisible()) continue;
        out.push_back(k);
        collectVisible(k, out);
    }
}

}  // namespace

Frame::Frame() = default;

Frame::~Frame() = default;

void Frame::paintBackground(Graphics* g) {
    g->setColor(background);
    g->fillRect(0, 0, size.width, size.height);
}

bool Frame::create(Component* p, const Rectangle& r) {
    // A second call on a created frame changes nothing and reports success.
    if (window) return true;
    platform::WindowSystem* ws = platform::WindowSystem::current();
    if (!ws) return false;
    // An empty rectangle keeps the current client size, 640 x 480 unless changed before.
    if (r.width > 0 && r.height > 0) {
        clientWidth = r.width;
        clientHeight = r.height;
    }
    int depth = ws->desktopDepth();
    if (depth != 16 && depth != 24 && depth != 32) restoreDisplayMode = false;
    platform::Window* w = ws->createWindow(clientWidth, clientHeight, resizable);
    if (!w) return false;
    parent = p;
    window = w;
    windowMade = true;
    bounds = Rectangle(r.x, r.y, clientWidth, clientHeight);
    size = Dimension(clientWidth, clientHeight);
    w->setOwner(this);
    w->setBarColour(rgbOf(background));
    // Balanced in windowDestroyed when the Destroyed message arrives, so the frame outlives its
    // window.
    addRef();  // the window layer's reference, dropped at the final destruction
    if (fullScreen) {
        // A refused switch leaves the frame windowed and centred instead.
        if (!w->setFullScreen(true)) fullScreen = false;
    }
    if (!fullScreen) w->centre();
    return true;
}

void Frame::setBackground(const Color& c) {
    Component::setBackground(c);
    if (window) window->setBarColour(rgbOf(c));
}

void Frame::setVisible(bool v) {
    visible = v;
    if (!window) return;
    window->show(v);
    if (v) window->invalidate(nullptr, true);
}

bool Frame::isVisible() { return window ? window->isShown() : false; }

void Frame::setFullScreen(bool on, bool forced) {
    // The flags travel as 1 or 0 in the message and come back through windowProc as a != 0 and b
    // != 0.
    if (window && !window->system().isWindowThread()) {
        // Only the window thread changes the window: do it there.
        window->system().postMessage(window, MSG_SET_FULLSCREEN, on ? 1 : 0, forced ? 1 : 0);
        return;
    }
    if (on == fullScreen) return;
    if (on) {
        if (window && window->setFullScreen(true)) {
            fullScreen = true;
        } else {
            platform::showMessageBox("Velmora Error", "Unable to switch to Fullscreen mode.");
            return;
        }
    } else {
        // A plain toggle back is ignored when the desktop depth cleared restoreDisplayMode in
        // create.
        if (!restoreDisplayMode && !forced) return;
        if (window) window->setFullScreen(false);
        fullScreen = false;
        if (window) window->centre();
    }
}

void Frame::exitApplication() {
    if (window) window->system().postMessage(window, MSG_DESTROY);
}

void Frame::onClose() {
    if (window) window->system().destroyWindow(window);
}

void Frame::onActivate(bool) {}

void Frame::setLocation(int x, int y) {
    bounds.x = x;
    bounds.y = y;
    if (window) window->setPosition(x, y);
}

// Example: a child at (100, 50) containing the point (120, 70) becomes c, and the search continues
// in its children at (20, 20).
Component* Frame::componentAt(int x, int y) {
    // Children drawn later lie on top: search from the last.
    Component* c = this;
    int lx = x, ly = y;
    for (;;) {
        Component* hit = nullptr;
        const std::vector<Component*>& kids = c->getChildren();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            Component* k = *it;
            if (k->isCreated() && k->isVisible() && k->inside(lx, ly)) {
                hit = k;
                break;
            }
        }
        if (!hit) return c;
        lx -= hit->getBounds().x;
        ly -= hit->getBounds().y;
        c = hit;
    }
}

void Frame::updateCursor() {
    if (!window) return;
    Component* target = captureHolder;
    if (!target) {
        int x, y;
        // With the pointer outside the window the frame's own cursor is used.
        target = window->getMousePosition(x, y) ? componentAt(x, y) : this;
    }
    // takeCursor hands over a reference; adopt drops it when own goes out of scope.
    Ref<Cursor> own = adopt(target->takeCursor());
    Cursor* c = own ? own.get() : Cursor::arrow();
    const platform::CursorShape* shape = c ? c->getShape() : nullptr;
    if (!c && !cursorShown) return;  // no cursors made yet: the platform's own stays
    // Skips the platform call when the same shape is already applied.
    if (cursorShown && shape == shownCursor) return;
    window->setCursor(shape);
    shownCursor = shape;
    cursorShown = true;
}

void Frame::routeMessage(const platform::Message& m) {
    using platform::MessageType;
    // Handlers may close the window and drop the window layer's reference; this keeps the frame
    // alive until routing ends.
    Ref<Frame> keep(this);
    if (isMouseMessage(m.type) || m.type == MessageType::CaptureLost) {
        Component* target = captureHolder;
        // A lost capture with no holder is the frame's, not the component under the old pointer
        // position.
        if (!target) target = m.type == MessageType::CaptureLost ? this : componentAt(m.x, m.y);
        Ref<Component> hold(target);
        // Window coordinates become the target's: a child with origin (100, 50) sees a click at
        // (130, 60) as (30, 10).
        Point o = target->getWindowOrigin();
        platform::Message local = m;
        local.x -= o.x;
        local.y -= o.y;
        if (m.type == MessageType::MouseMove) updateCursor();
        // The frame's own input goes straight to Component's handling, bypassing Frame::windowProc
        // and any override of it.
        if (target == this) Component::windowProc(local);
        else target->windowProc(local);
        return;
    }
    if (m.type == MessageType::KeyDown || m.type == MessageType::KeyUp || m.type == MessageType::Char) {
        const bool f11 = m.key == platform::KEY_F11 && !(m.mods & (platform::MOD_ALT | platform::MOD_CTRL));
        if (m.type == MessageType::KeyDown) {
            const bool altEnter = m.key == platform::KEY_RETURN && (m.mods & platform::MOD_ALT);
            if (altEnter || f11) {
                toggleFullScreen();
                return;
            }
        }
        // The F11 press already toggled, so its release is swallowed too.
        if (m.type == MessageType::KeyUp && f11) return;  // the toggle's own key
        // Alt combinations are the window manager's, not the program's.
        if (m.mods & platform::MOD_ALT) return;
        Component* target = this;
        Component* focus = Component::getFocusHolder();
        // Focus counts only when it belongs to this frame and is attached; a child must also be
        // visible, otherwise keys go to the frame.
        if (focus && focus->getFrame() == this && focus->isCreated() && (focus == this || focus->isVisible()))
            target = focus;
        Ref<Component> hold(target);
        if (target == this) Component::windowProc(m);
        else target->windowProc(m);
        return;
    }
    windowProc(m);
}

intptr_t Frame::windowProc(const platform::Message& m) {
    using platform::MessageType;
    switch (m.type) {
    case MessageType::Paint:
        paintWindow();
        return 0;
    case MessageType::Close:
        onClose();
        return 0;
    case MessageType::Activate:
        onActivate(m.code != 0);
        return 0;
    case MessageType::Visibility:
        onVisibility(m.code != 0);
        return 0;
    case MessageType::Minimized:
    case MessageType::Restored:
        windowPosChanged();
        return 0;
    case MessageType::MaximizeRequest:
        // A resizable frame ignores the maximise request here.
        if (!resizable) setFullScreen(true, false);
        return 0;
    case MessageType::FileDrop:
        onFileDrop(m.text);
        return 0;
    case MessageType::User:
        if (m.code == MSG_SET_FOCUS) {
            if (window) window->takeFocus();
        } else if (m.code == MSG_DESTROY) {
            if (window) window->system().destroyWindow(window);
        } else if (m.code == MSG_SET_CURSOR) {
            updateCursor();
        } else if (m.code == MSG_CLOSE) {
            onClose();
        } else if (m.code == MSG_EXIT) {
            exitApplication();
        } else if (m.code == MSG_SET_FULLSCREEN) {
            setFullScreen(m.a != 0, m.b != 0);
        }
        return 0;
    case MessageType::Destroyed: {
        Ref<Frame> keep(this);
        // The holder is not counted, so it is cleared before the components are torn down.
        captureHolder = nullptr;
        onDestroy();
        // With no owner, dispatchMessage drops any later messages for this window.
        if (window) window->setOwner(nullptr);
        windowDestroyed();
        return 0;
    }
    default:
        return Component::windowProc(m);
    }
}

void Frame::paintWindow() {
    if (!window) return;
    std::vector<platform::WindowRect> rects;
    bool erase = false;
    // Returns early when nothing waits to be painted; erase says whether backgrounds must be
    // filled first.
    if (!window->takeUpdateRegion(rects, erase)) return;
    Region area;
    for (const platform::WindowRect& r : rects) area.addRect(r.x, r.y, r.width, r.height);

    std::vector<Component*> kids;
    collectVisible(this, kids);

    // This frame, outside its visible children.
    {
        Ref<Graphics> g = adopt(getGraphics());
        if (g) {
            g->setClip(&area);
            for (Component* k : kids) {
                Point o = k->getWindowOrigin();
                // Children paint their own rectangles, so the frame leaves those areas alone.
                g->excludeClipRect(o.x, o.y, k->getSize().width, k->getSize().height);
            }
            if (!g->getClipBounds().isEmpty()) {
                if (erase) paintBackground(g.get());
                update(g.get());
            }
            g->dispose();
        }
    }
    // Each visible child inside its own rectangle (later children over earlier ones).
    for (size_t i = 0; i < kids.size(); ++i) {
        Component* k = kids[i];
        Ref<Component> hold(k);
        Point o = k->getWindowOrigin();
        Region part(area);
        // Example: a child at (100, 50) sized 200 x 100 and an area rect (150, 60, 10, 10) give
        // (50, 10, 10, 10) after the offset.
        part.intersectRect(Rectangle(o.x, o.y, k->getSize().width, k->getSize().height));
        if (part.isEmpty()) continue;
        part.offset(-o.x, -o.y);
        Ref<Graphics> g = adopt(k->getGraphics());
        if (!g) continue;
        g->setClip(&part);
        // Later children lie on top and paint those parts themselves.
        for (size_t j = i + 1; j < kids.size(); ++j) {
            Point q = kids[j]->getWindowOrigin();
            g->excludeClipRect(q.x - o.x, q.y - o.y, kids[j]->getSize().width, kids[j]->getSize().height);
        }
        if (!g->getClipBounds().isEmpty()) {
            if (erase) k->paintBackground(g.get());
            k->update(g.get());
        }
        g->dispose();
    }
}

void dispatchMessage(const platform::Message& m) {
    if (!m.window) return;
    // The owner is set to the frame in create and cleared on destruction, so a null owner means
    // the window is gone.
    Frame* f = static_cast<Frame*>(m.window->getOwner());
    if (!f) return;
    f->routeMessage(m);
}

int runMessageLoop() {
    platform::WindowSystem* ws = platform::WindowSystem::current();
    if (!ws) return 0;
    platform::Message m;
    while (ws->getMessage(m)) dispatchMessage(m);
    return m.code;
}
