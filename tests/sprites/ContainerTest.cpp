// FancyContainer and DialogSprite: fades, children's stale areas, painting, click and hover
// routing.
#include <gtest/gtest.h>

#include <vector>

#include "SpriteTestUtil.h"
#include "core/Hashtable.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"

using namespace spritetest;

namespace {

// Builds a plain sprite showing a solid w x h image at (x, y); once appended to a container, those
// coordinates are relative to the container's corner.
Ref<Sprite> block(int x, int y, int w, int h, uint32_t colour) {
    Ref<Sprite> s = adopt(new Sprite());
    Ref<Image> img = solid(w, h, colour);
    s->setImage(img.get());
    s->moveTo(x, y);
    return s;
}

// Passes only ints, no images. As ConfigureModalAndVisible shows, the first four are x, y, width
// and height. A fifth value of 1 makes the dialog modal. A sixth value of 1 makes it visible.
// Leaving the sixth out also leaves it visible, while 0 or 2 hides it.
Ref<DialogSprite> dialog(std::initializer_list<int> params) {
    Ref<DialogSprite> d = adopt(new DialogSprite());
    Images none{};
    Params p(params);
    d->configure(none.list, p.ints);
    return d;
}

// A normal-state 10 x 10 button at (x, y) (hover frame 1, normal 0, disabled 2).
Ref<ButtonSprite> button(int x, int y, int state = 1) {
    // The image holds three 10-pixel frames whose colours differ only in the low byte (px / 10
    // gives 0, 1, 2), so the frame on show can be told apart.
    Ref<Image> img = painted(30, 10, [](int px, int) { return 0xFF000000u + uint32_t(px / 10); });
    Ref<ButtonSprite> b = adopt(new ButtonSprite());
    Images images{img.get()};
    // As the tests use it, the last value is the starting state: 1 is the normal look, 2 the hover
    // look that mouseMove sets, and 0 a disabled button.
    Params p{x, y, 3, 1, 1, 0, 2, state};
    b->configure(images.list, p.ints);
    b->getBounds();
    return b;
}

// Ticks the container once; returns the region's rectangles.
std::vector<Rectangle> tickOnce(FancyContainer* c, int frame, Rectangle& out) {
    // A fresh region each call, so the returned rectangles are only this frame's stale areas.
    Region region;
    // `out` receives the bounding box of what reached the owner. It comes back as 0, 0, 0, 0 on a
    // quiet frame, as the end of AChildsStaleAreasAreMovedAndCut checks.
    c->tick(frame, out, &region);
    std::vector<Rectangle> rects;
    region.getRects(rects);
    return rects;
}

// Two ticks consume the areas marked by configure, appendChild and the first showing. Tests that
// measure later areas, such as AppendingAVisibleChildMarksItsArea, then see only their own
// changes.
void settle(FancyContainer* c) {
    for (int i = 0; i < 2; ++i) {
        Rectangle out;
        tickOnce(c, i, out);
    }
}

}  // namespace

TEST(FancyContainer, ConfigureTakesExtentAndPlace) {
    Ref<FancyContainer> c = adopt(new FancyContainer());
    Images none{};
    Params p{10, 20, 300, 200};
    c->configure(none.list, p.ints);
    EXPECT_TRUE(sameRect(c->getBounds(), 10, 20, 300, 200));
}

// Alpha starts at 0 and rises by 20 a tick. The seventh step would reach 140 and is clamped to
// 128, which ends the fade. Every tick reports the dialog's whole 100 x 100 area.
TEST(FancyContainer, FadeInTakesSevenFrames) {
    Ref<DialogSprite> d = dialog({0, 0, 100, 100, 0, 0});
    EXPECT_FALSE(d->isVisible());
    d->fadeIn();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->getAlpha(), 0);
    std::vector<int> alphas;
    for (int t = 0; t < 7; ++t) {
        Rectangle out;
        EXPECT_TRUE(sameRect(tickOnce(d.get(), t, out).at(0), 0, 0, 100, 100));
        alphas.push_back(d->getAlpha());
    }
    EXPECT_EQ(alphas, (std::vector<int>{20, 40, 60, 80, 100, 120, 128}));
    EXPECT_FALSE(d->isFadingIn());
}

TEST(FancyContainer, FadeOutEndsHiddenAndUnshownAFrameLater) {
    Ref<DialogSprite> d = dialog({0, 0, 100, 100, 0, 1});
    settle(d.get());
    d->fadeOut();
    std::vector<int> alphas;
    for (int t = 0; t < 6; ++t) {
        Rectangle out;
        tickOnce(d.get(), t, out);
        alphas.push_back(d->getAlpha());
    }
    // Starting from the settled 128, each tick subtracts 20. After six ticks alpha is 8, so the
    // dialog is still visible and painted.
    EXPECT_EQ(alphas, (std::vector<int>{108, 88, 68, 48, 28, 8}));
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isShown());
    Rectangle out;
    tickOnce(d.get(), 6, out);  // the seventh frame hides it and stops its painting
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->isFadingOut());
    EXPECT_FALSE(d->isShown());
}

// A reversal keeps the current alpha instead of jumping to an end: 60, then down to 40, then back
// up to 60.
TEST(FancyContainer, FadeOutDuringFadeInStartsFromTheCurrentAlpha) {
    Ref<DialogSprite> d = dialog({0, 0, 100, 100, 0, 0});
    d->fadeIn();
    for (int t = 0; t < 3; ++t) {
        Rectangle out;
        tickOnce(d.get(), t, out);
    }
    EXPECT_EQ(d->getAlpha(), 60);
    d->fadeOut();
    EXPECT_EQ(d->getAlpha(), 60);
    Rectangle out;
    tickOnce(d.get(), 3, out);
    EXPECT_EQ(d->getAlpha(), 40);
    d->fadeOut();  // already fading out: nothing
    EXPECT_EQ(d->getAlpha(), 40);
    d->fadeIn();   // and back, from here
    tickOnce(d.get(), 4, out);
    EXPECT_EQ(d->getAlpha(), 60);
}

// The container sits at (100, 50), 50 x 40, with a full-size green block below the 8 x 8 red
// child.
TEST(FancyContainer, AChildsStaleAreasAreMovedAndCut) {
    Ref<FancyContainer> c = adopt(new FancyContainer());
    Images none{};
    Params p{100, 50, 50, 40};
    c->configure(none.list, p.ints);
    Ref<Sprite> child = block(10, 10, 8, 8, 0xFFFF0000);
    Ref<Sprite> other = block(0, 0, 50, 40, 0xFF00FF00);
    c->appendChild(other.get());
    c->appendChild(child.get());
    settle(c.get());
    Ref<Image> target = solid(200, 200, 0xFF000000);
    auto paint = [&] {
        Ref<GraphicsI> g = adopt(target->getGraphics());
        c->paint(g.get());  // a paint also clears the inner stale area
        g->dispose();
    };
    paint();

    child->moveTo(45, 10);  // half outside the container
    Rectangle out;
    // The child's old area covers x 10..18 and its new one 45..53, which is cut to 45..50. Their
    // union in container space is 10..50 by 10..18, which is 40 x 8 at (10, 10), or (110, 60) on
    // screen.
    std::vector<Rectangle> rects = tickOnce(c.get(), 5, out);
    // Only the child's old and new areas, in screen coordinates, cut at the right edge (150).
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(sameRect(rects[0], 110, 60, 40, 8));
    EXPECT_TRUE(sameRect(out, 110, 60, 40, 8));
    EXPECT_TRUE(sameRect(c->getInnerDirty(), 10, 10, 40, 8));
    paint();
    // The child now covers container x 45..50, screen 145..150. Column 150 lies past the
    // container's edge and keeps the black background.
    EXPECT_EQ(pixel(target.get(), 145, 60), 0xFFFF0000u);
    EXPECT_EQ(pixel(target.get(), 150, 60), 0xFF000000u);

    // Entirely outside: nothing reaches the owner.
    child->moveTo(60, 10);
    tickOnce(c.get(), 6, out);  // the old area (45..50) is still inside
    paint();
    // Old area 60..68 and new area 70..78 both lie wholly right of 50, so nothing is reported.
    child->moveTo(70, 10);
    Rectangle quiet;
    EXPECT_TRUE(tickOnce(c.get(), 7, quiet).empty());
    EXPECT_TRUE(sameRect(quiet, 0, 0, 0, 0));
}

TEST(FancyContainer, AHiddenContainerReportsNoChildren) {
    // The sixth value 0 leaves the dialog hidden, so its child's move yields no rectangles.
    Ref<DialogSprite> d = dialog({0, 0, 100, 100, 0, 0});
    Ref<Sprite> child = block(10, 10, 8, 8, 0xFFFF0000);
    d->appendChild(child.get());
    settle(d.get());
    child->moveTo(20, 20);
    Rectangle out;
    EXPECT_TRUE(tickOnce(d.get(), 3, out).empty());
}

TEST(FancyContainer, ChildOrder) {
    Ref<FancyContainer> c = adopt(new FancyContainer());
    Ref<Sprite> a = block(0, 0, 1, 1, 0xFF000001), b = block(0, 0, 1, 1, 0xFF000002), s = block(0, 0, 1, 1, 0xFF000003);
    c->appendChild(a.get());
    c->appendChild(b.get());
    // A null `before` puts the child at the bottom, index 0.
    c->addChild(s.get(), nullptr);  // bottom
    EXPECT_EQ(c->childAt(0), s.get());
    // Appending a child that is already present moves it to the top and does not add a second
    // entry.
    c->appendChild(s.get());  // moved to the top, still one entry
    EXPECT_EQ(c->childCount(), 3);
    EXPECT_EQ(c->childAt(2), s.get());
    c->addChild(s.get(), b.get());  // just below b
    EXPECT_EQ(c->childAt(0), a.get());
    EXPECT_EQ(c->childAt(1), s.get());
    EXPECT_EQ(c->childAt(2), b.get());
    Ref<Sprite> stranger = block(0, 0, 1, 1, 0);
    // When `before` is not a child, the call falls back to the bottom. `a` therefore goes from
    // index 0 back to index 0.
    c->addChild(a.get(), stranger.get());  // `before` not a child: bottom
    EXPECT_EQ(c->childAt(0), a.get());
    EXPECT_EQ(c->childAt(3), nullptr);
    EXPECT_EQ(c->childAt(-1), nullptr);
    // A null child is ignored; the count stays 3.
    c->appendChild(nullptr);
    EXPECT_EQ(c->childCount(), 3);
}

TEST(FancyContainer, AppendingAVisibleChildMarksItsArea) {
    Ref<FancyContainer> c = adopt(new FancyContainer());
    Images none{};
    Params p{100, 50, 50, 40};
    c->configure(none.list, p.ints);
    settle(c.get());
    Ref<Sprite> child = block(5, 6, 7, 8, 0xFFFF0000);
    c->appendChild(child.get());
    // Once settled, the only pending area is the new child's, offset by the container's corner:
    // (5, 6) becomes (105, 56).
    EXPECT_TRUE(sameRect(c->pendingDirty(), 105, 56, 7, 8));
}

TEST(FancyContainer, BlendGoesToTheChildren) {
    Ref<FancyContainer> c = adopt(new FancyContainer());
    Ref<Sprite> a = block(0, 0, 2, 2, 0xFF000000);
    c->appendChild(a.get());
    // The first blend value goes to each child's alpha. The container's own alpha stays at 128.
    c->setBlend(30, 128, 128, 128);
    EXPECT_EQ(a->getAlpha(), 30);
    EXPECT_EQ(c->getAlpha(), 128);
}

TEST(FancyContainer, PaintsChildrenInItsOwnSpace) {
    Ref<FancyContainer> c = adopt(new FancyContainer());
    Images none{};
    Params p{20, 30, 10, 10};
    c->configure(none.list, p.ints);
    Ref<Sprite> below = block(0, 0, 10, 10, 0xFF0000FF);
    Ref<Sprite> above = block(5, 5, 10, 10, 0xFFFF0000);  // half outside the container
    c->appendChild(below.get());
    c->appendChild(above.get());
    settle(c.get());
    Ref<Image> target = solid(60, 60, 0xFF000000);
    Ref<GraphicsI> g = adopt(target->getGraphics());
    c->paint(g.get());
    g->dispose();
    // `below` sits at the container's origin, which is screen (20, 30). `above` covers screen
    // 25..35 in both directions but is painted on top and cut at 30.
    EXPECT_EQ(pixel(target.get(), 20, 30), 0xFF0000FFu);
    EXPECT_EQ(pixel(target.get(), 26, 36), 0xFFFF0000u);  // on top
    EXPECT_EQ(pixel(target.get(), 31, 36), 0xFF000000u);  // cut at the container's edge
}

TEST(FancyContainer, PaintsThroughItsBufferWhileFading) {
    // Dialog at (10, 10), 20 x 20, hidden at first, then faded in for three ticks to alpha 60.
    Ref<DialogSprite> d = dialog({10, 10, 20, 20, 0, 0});
    Ref<Sprite> child = block(0, 0, 20, 20, 0xFFFFFFFF);
    d->appendChild(child.get());
    d->fadeIn();
    for (int t = 0; t < 3; ++t) {
        Rectangle out;
        tickOnce(d.get(), t, out);
    }
    ASSERT_EQ(d->getAlpha(), 60);
    Ref<Image> target = solid(40, 40, 0xFF000000);
    // An opaque target, so the dialog is blended over black instead of replacing the pixels.
    target->setTransparent(false);
    Ref<GraphicsI> g = adopt(target->getGraphics());
    d->paint(g.get());
    g->dispose();
    // White over black at level 60: 0 + (255 * 60 / 128) * 255 / 256.
    const uint32_t v = (255u * 60u / 128u) * 255u / 256u;
    EXPECT_EQ(pixel(target.get(), 15, 15), 0xFF000000u | (v << 16) | (v << 8) | v);
    // Point (5, 5) is outside the dialog and stays black.
    EXPECT_EQ(pixel(target.get(), 5, 5), 0xFF000000u);
}

TEST(DialogSprite, ConfigureModalAndVisible) {
    struct Case {
        std::vector<int> params;
        bool modal, visible;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, false, true},
        {{0, 0, 10, 10, 1}, true, true},
        {{0, 0, 10, 10, 1, 0}, true, false},
        {{0, 0, 10, 10, 0, 1}, false, true},
        {{0, 0, 10, 10, 2, 2}, false, false},
    };
    for (const Case& c : cases) {
        Ref<DialogSprite> d = adopt(new DialogSprite());
        Images none{};
        IntArray p(int(c.params.size()));
        for (size_t i = 0; i < c.params.size(); ++i) p[int(i)] = c.params[i];
        d->configure(none.list, p);
        EXPECT_EQ(d->isModal(), c.modal);
        EXPECT_EQ(d->isVisible(), c.visible);
        // In every case the dialog is active exactly when it is visible.
        EXPECT_EQ(d->isActive(), c.visible);
    }
}

TEST(DialogSprite, HitButtonResults) {
    struct Case {
        const char* what;
        bool visible, modal, fadingOut, names;
        int x, y;
        int want;
        const char* name;
    };
    // Dialog at (100, 100), 200 x 100; "ok" enabled at (10, 10), "off" disabled at (50, 10).
    const Case cases[] = {
        {"hidden", false, false, false, true, 115, 115, 0, ""},
        {"outside, not modal", true, false, false, true, 5, 5, 0, ""},
        {"outside, modal", true, true, false, true, 5, 5, 3, ""},
        {"on a button", true, false, false, true, 115, 115, 1, "ok"},
        {"on a disabled button", true, false, false, true, 155, 115, 3, ""},
        {"inside, no button", true, false, false, true, 250, 150, 3, ""},
        {"fading out", true, false, true, true, 115, 115, 3, ""},
        {"no name table", true, false, false, false, 115, 115, 3, ""},
    };
    for (const Case& c : cases) {
        // The dialog spans screen (100, 100) to (300, 200). "ok" covers 110..120 by 110..120, and
        // "off", created disabled, covers 150..160.
        Ref<DialogSprite> d = dialog({100, 100, 200, 100, c.modal ? 1 : 0, c.visible ? 1 : 0});
        Ref<ButtonSprite> ok = button(10, 10), off = button(50, 10, 0);
        d->appendChild(ok.get());
        d->appendChild(off.get());
        if (c.names) {
            Ref<Hashtable> names = adopt(new Hashtable());
            names->put("ok", ok.get());
            names->put("off", off.get());
            // An entry that is not a button. No case here clicks on it.
            names->put("text", block(0, 0, 1, 1, 0).get());
            d->setNames(names.get());
        }
        if (c.fadingOut) d->fadeOut();
        SpriteEvent e(SpriteEvent::MOUSE_DOWN, c.x, c.y);
        // A result of 1 comes with the clicked name. A result of 0 means the click passed outside
        // a non-modal or hidden dialog. A result of 3 means the dialog swallowed the click: modal,
        // inside it, on a disabled button, while fading out, or with no name table.
        EXPECT_EQ(d->hitButton(&e), c.want) << c.what;
        EXPECT_STREQ(d->getClickedName().c_str(), c.name) << c.what;
        // The event's coordinates are the caller's again after the call.
        EXPECT_EQ(e.x, c.x);
    }
}

TEST(DialogSprite, FindChildByName) {
    Ref<DialogSprite> d = dialog({0, 0, 10, 10});
    // Before setNames there is no table, so every lookup gives null.
    EXPECT_EQ(d->findChild("ok"), nullptr);
    Ref<ButtonSprite> ok = button(0, 0);
    Ref<Hashtable> names = adopt(new Hashtable());
    names->put("ok", ok.get());
    d->setNames(names.get());
    EXPECT_EQ(d->findChild("ok"), ok.get());
    EXPECT_EQ(d->findChild("nope"), nullptr);
}

TEST(DialogSprite, HoverRoutingThroughNestedDialogs) {
    // Outer dialog at (100, 100); its children, bottom to top: button A at (0, 0), a nested
    // dialog at (20, 0) of 40 x 40 holding button B at (5, 5), and button C at (100, 0).
    Ref<DialogSprite> outer = dialog({100, 100, 200, 100, 0, 1});
    // On screen, A covers 100..110 and C covers 200..210. The nested dialog spans 120..160 by
    // 100..140, which puts B at 125..135 by 105..115.
    Ref<ButtonSprite> a = button(0, 0), b = button(5, 5), c = button(100, 0);
    Ref<DialogSprite> inner = dialog({20, 0, 40, 40, 0, 1});
    inner->appendChild(b.get());
    inner->getBounds();
    outer->appendChild(a.get());
    outer->appendChild(inner.get());
    outer->appendChild(c.get());

    struct Case {
        const char* what;
        int x, y;
        bool result;
        int a, b, c;  // button states afterwards
    };
    // A nested dialog only hears the pointer while it is over it, so its button keeps the
    // hover look it had when the pointer left through the nested dialog's edge.
    const Case cases[] = {
        {"over B inside the nested dialog", 127, 107, true, 1, 2, 1},
        {"over A", 105, 105, true, 2, 2, 1},
        {"over nothing", 180, 180, false, 1, 2, 1},
        {"over C", 203, 103, true, 1, 2, 2},
        {"inside the nested dialog, off B", 150, 130, false, 1, 1, 1},
    };
    for (const Case& k : cases) {
        SpriteEvent e(SpriteEvent::MOUSE_MOVE, k.x, k.y);
        EXPECT_EQ(outer->mouseMove(&e), k.result) << k.what;
        EXPECT_EQ(e.x, k.x) << "the event comes back unchanged";
        EXPECT_EQ(a->getState(), k.a) << k.what;
        EXPECT_EQ(b->getState(), k.b) << k.what;
        EXPECT_EQ(c->getState(), k.c) << k.what;
    }
}

TEST(DialogSprite, ANestedDialogTakesTheHoverFromButtonsBelowIt) {
    // Button A lies under the nested dialog: it still gets the point (and shows hover), but
    // the answer is the nested dialog's.
    Ref<DialogSprite> outer = dialog({0, 0, 200, 100, 0, 1});
    // On screen, A covers 25..35 and the nested dialog 20..60. B sits at 50..60, so (28, 28) is
    // over A and the nested dialog but not over B.
    Ref<ButtonSprite> a = button(25, 25), b = button(30, 30);
    Ref<DialogSprite> inner = dialog({20, 20, 40, 40, 0, 1});
    inner->appendChild(b.get());
    inner->getBounds();
    outer->appendChild(a.get());
    outer->appendChild(inner.get());
    SpriteEvent e(SpriteEvent::MOUSE_MOVE, 28, 28);
    EXPECT_FALSE(outer->mouseMove(&e));
    EXPECT_EQ(a->getState(), 2);
    EXPECT_EQ(b->getState(), 1);
}

TEST(DialogSprite, AModalNestedDialogEndsTheWalk) {
    Ref<DialogSprite> outer = dialog({0, 0, 200, 100, 0, 1});
    Ref<ButtonSprite> a = button(150, 50), b = button(5, 5);
    // A modal, visible dialog at (0, 0), 40 x 40, laid above A, which lies at 150..160 by 50..60.
    Ref<DialogSprite> modal = dialog({0, 0, 40, 40, 1, 1});
    modal->appendChild(b.get());
    modal->getBounds();
    outer->appendChild(a.get());
    outer->appendChild(modal.get());
    // A is set to hover beforehand, so an unchanged 2 afterwards shows the walk stopped before
    // reaching it.
    a->setState(2);
    SpriteEvent e(SpriteEvent::MOUSE_MOVE, 155, 55);  // over A, outside the modal dialog
    EXPECT_FALSE(outer->mouseMove(&e));
    EXPECT_EQ(a->getState(), 2);  // never reached
    // A hidden modal dialog takes nothing.
    modal->setVisible(false);
    // With the modal dialog hidden, the walk reaches A and answers true.
    EXPECT_TRUE(outer->mouseMove(&e));
}

TEST(DialogSprite, HidingDropsHoverLooksWithinOneFrame) {
    Ref<DialogSprite> d = dialog({0, 0, 100, 100, 0, 1});
    Ref<ButtonSprite> b = button(10, 10);
    d->appendChild(b.get());
    settle(d.get());
    SpriteEvent e(SpriteEvent::MOUSE_MOVE, 12, 12);
    EXPECT_TRUE(d->mouseMove(&e));
    EXPECT_EQ(b->getState(), 2);
    d->setVisible(false);
    Rectangle out;
    // A single tick after hiding is enough: the button is back to its normal state and the
    // children are inactive.
    tickOnce(d.get(), 5, out);
    EXPECT_EQ(b->getState(), 1);
    EXPECT_FALSE(d->areChildrenActive());
    d->setVisible(true);
    // Showing the dialog again needs a tick before its children become active.
    tickOnce(d.get(), 6, out);
    EXPECT_TRUE(d->areChildrenActive());
}
