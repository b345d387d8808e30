// Every sprite class is known to the class registry by name, and the section-text loader
// builds working sprites and dialogs through the sprite hooks.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "SpriteTestUtil.h"
#include "core/Class.h"
#include "core/DataRange.h"
#include "resources/DataLoader.h"
#include "resources/LoaderHooks.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/SpriteLoaderHooks.h"

using namespace spritetest;

// For each name, Class::forName must find a class whose new instance reports that exact class name
// and passes instanceOf for the name itself, every listed base, SpriteBase and object. GameCanvas
// is checked as a name that no sprite's chain may contain.
TEST(SpriteRegistry, EveryClassIsCreatableByNameWithItsBases) {
    struct Case {
        const char* name;
        std::vector<const char*> bases;
    };
    // Each entry lists its bases nearest first, so a chain such as RectButtonSprite, ButtonSprite,
    // AnimateSprite, Sprite is checked at every level rather than just the top.
    const Case cases[] = {
        {"Sprite", {}},
        {"FancyContainer", {"Sprite"}},
        {"DialogSprite", {"FancyContainer", "Sprite"}},
        {"AnimateSprite", {"Sprite"}},
        {"ButtonSprite", {"AnimateSprite", "Sprite"}},
        {"RectButtonSprite", {"ButtonSprite", "AnimateSprite", "Sprite"}},
        {"NumberSprite", {"AnimateSprite", "Sprite"}},
        {"NewFontSprite", {"Sprite"}},
        {"TextSprite", {"Sprite"}},
        {"WaveSprite", {"Sprite"}},
        {"RectSprite", {"Sprite"}},
        {"FaderSprite", {"Sprite"}},
        {"MeltSprite", {"Sprite"}},
        {"MagnifySprite", {"AnimateSprite", "Sprite"}},
        {"MessageSprite", {"AnimateSprite", "Sprite"}},
        {"SparkleSprite", {"AnimateSprite", "Sprite"}},
    };
    for (const Case& c : cases) {
        Class* cls = Class::forName(c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        Ref<Object> o = adopt(cls->newInstance());
        ASSERT_TRUE(o) << c.name;
        EXPECT_STREQ(o->getClassName(), c.name);
        EXPECT_TRUE(o->instanceOf(c.name));
        // The class name goes into every failure message, so a missing base names the class whose
        // chain is broken.
        for (const char* base : c.bases) EXPECT_TRUE(o->instanceOf(base)) << c.name << " is a " << base;
        EXPECT_TRUE(o->instanceOf("SpriteBase")) << c.name;
        EXPECT_TRUE(o->instanceOf("object")) << c.name;  // the name test ignores case
        EXPECT_FALSE(o->instanceOf("GameCanvas")) << c.name;
    }
    // The abstract base and the scaler are not creatable.
    EXPECT_EQ(Class::forName("SpriteBase"), nullptr);
    EXPECT_EQ(Class::forName("BitmapScaler"), nullptr);
}

namespace {

// Images made by name: "+wide" is 30 x 10, anything else 120 x 10; all opaque.
class TestImages : public ImageHooks {
public:
    // The size decides the widths expected later: "back" with its "plain" image is 120 wide, the
    // "digits" strip of 15 cells gives NumberSprite cells of 120 / 15 = 8, and a three-column
    // sheet of the 30-pixel image gives 10.
    Object* createImage(const String& name) override {
        const bool wide = name.equalsText("+wide");
        Ref<Image> img = solid(wide ? 30 : 120, 10, 0xFF336699);
        img->setName(name);
        return img.detach();
    }
    // The bytes are ignored and a 1 x 1 image comes back; the section texts here name their images
    // instead.
    Object* createImageFromBytes(const uint8_t*, int) override { return new Image(1, 1, true, false); }
    bool isLoaded(Object* image) override { return static_cast<Image*>(image)->isLoaded(); }
};

class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in tmpl in place, so dir is read from tmpl only after the
        // call succeeds.
        char tmpl[] = "/tmp/sprites-loader-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The hooks point at the fixture's own images member, and TearDown sets them back to
        // nullptr before that member is destroyed.
        setImageHooks(&images);
        installSpriteLoaderHooks();
    }
    void TearDown() override {
        setImageHooks(nullptr);
        // Only files written through write are removed, and rmdir succeeds only once the directory
        // is empty. A name written twice, as far.txt is in the loop, is listed twice; the second
        // std::remove just fails on the missing file.
        for (const std::string& f : files) std::remove((dir + "/" + f).c_str());
        rmdir(dir.c_str());
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary ofstream is destroyed, and so flushed and closed, at the end of this
        // statement, so the text is on disk before the loader reads it.
        std::ofstream(dir + "/" + name) << text;
        files.push_back(name);
    }
    TestImages images;
    std::string dir;
    std::vector<std::string> files;
};

}  // namespace

// The "dlg" entry names a second section text after the colon, and the dialog builds its children
// from dlg.txt. Both texts use CRLF line ends.
TEST_F(Loading, SectionTextBuildsSpritesAndDialogs) {
    write("scene.txt",
          "<sprites>\r\n"
          "back Sprite plain 5 6\r\n"
          "count NumberSprite digits 300 10 2 1234\r\n"
          "dlg DialogSprite:dlg.txt 100 100 200 100 1 1\r\n"
          "<end>\r\n");
    write("dlg.txt",
          "<sprites>\r\n"
          "ok ButtonSprite wide 10 10 3 1 1 0 2 1\r\n"
          "hot RectButtonSprite 50 50 20 20 1\r\n"
          "broken RectButtonSprite 1 2 3\r\n"
          "<end>\r\n");
    // The loader resolves "scene.txt" against the temporary directory; both other arguments are
    // null.
    Ref<DataLoader> loader = adopt(new DataLoader(String(dir.c_str()), nullptr, nullptr));
    ASSERT_TRUE(loader->load(String("scene.txt")));
    Hashtable* names = loader->getSpriteNames();
    // Only the three entries of scene.txt count here; the dialog's three children are reached
    // through the dialog, not through getSprites.
    ASSERT_EQ(loader->getSprites()->size(), 3);

    auto* back = static_cast<Sprite*>(names->get("back"));
    ASSERT_TRUE(back && back->instanceOf("Sprite"));
    EXPECT_STREQ(back->getName().c_str(), "back");
    EXPECT_EQ(back->getX(), 5);
    EXPECT_EQ(back->getWidth(), 120);

    // The numbers in "count NumberSprite digits 300 10 2 1234" end with align 2 and value 1234,
    // which are checked below.
    auto* count = static_cast<NumberSprite*>(names->get("count"));
    ASSERT_TRUE(count && count->instanceOf("NumberSprite"));
    EXPECT_EQ(count->getValue(), 1234);
    EXPECT_EQ(count->getWidth(), 8);  // 120 / 15
    EXPECT_EQ(count->getAlign(), 2);

    auto* dlg = static_cast<DialogSprite*>(names->get("dlg"));
    ASSERT_TRUE(dlg && dlg->instanceOf("DialogSprite"));
    EXPECT_TRUE(dlg->isModal());
    EXPECT_TRUE(dlg->isVisible());
    // All three entries of dlg.txt become children, including "broken", which has only three
    // numbers.
    ASSERT_EQ(dlg->childCount(), 3);
    auto* ok = static_cast<ButtonSprite*>(dlg->findChild("ok"));
    ASSERT_TRUE(ok && ok->instanceOf("ButtonSprite"));
    EXPECT_EQ(ok->getState(), 1);
    // The expected 10 is a third of the 30-pixel image, split by the three-column grid in the
    // entry.
    EXPECT_EQ(ok->getWidth(), 10);
    // Children keep the order of their entries, so "ok", the first line of dlg.txt, is child 0.
    EXPECT_EQ(dlg->findChild("ok"), dlg->childAt(0));
    // A hot spot without its rectangle stays, but is never hit.
    ASSERT_TRUE(dlg->findChild("broken"));

    // Clicks route to the named buttons.
    SpriteEvent onOk(SpriteEvent::MOUSE_DOWN, 115, 115);
    ok->getBounds();
    // (115, 115) is the dialog origin (100, 100) plus the button's position (10, 10) plus 5, which
    // lies inside the 10-pixel-wide button. A hit on a named button returns 1 and records its
    // name.
    EXPECT_EQ(dlg->hitButton(&onOk), 1);
    EXPECT_STREQ(dlg->getClickedName().c_str(), "ok");
    SpriteEvent onHot(SpriteEvent::MOUSE_DOWN, 155, 155);
    // (155, 155) is 100 + 50 + 5, inside the 20 x 20 rectangle that "hot" sets at (50, 50).
    EXPECT_EQ(dlg->hitButton(&onHot), 1);
    EXPECT_STREQ(dlg->getClickedName().c_str(), "hot");
    SpriteEvent onBroken(SpriteEvent::MOUSE_DOWN, 101, 102);
    // (101, 102) is the dialog origin plus the 1 2 from "broken"'s entry. It still returns 3, the
    // same as a click outside any button.
    EXPECT_EQ(dlg->hitButton(&onBroken), 3);
    SpriteEvent outside(SpriteEvent::MOUSE_DOWN, 5, 5);
    // (5, 5) lies outside the dialog's 200 x 100 area, which starts at (100, 100).
    EXPECT_EQ(dlg->hitButton(&outside), 3);  // modal
}

// The test passes if the load and three frames of update and paint on every sprite complete
// without failing. Only button b's state is checked afterwards.
TEST_F(Loading, ShortAndOddParameterListsDoNotBreakSprites) {
    // Entries with too few numbers, or numbers out of range (giant grids, steps and margins),
    // give usable sprites.
    write("odd.txt",
          "<sprites>\r\n"
          "a AnimateSprite wide 0\r\n"
          "b ButtonSprite wide 1 2 0 0 9 9 9 42\r\n"
          "c NumberSprite digits 0\r\n"
          "d WaveSprite wide 0\r\n"
          "e FaderSprite 0\r\n"
          "f DialogSprite 0\r\n"
          "g NewFontSprite wide 0\r\n"
          "h AnimateSprite wide 0 0 2147483647 65536 0 0 1 2147483647\r\n"
          "i WaveSprite wide 0 0 2147483647\r\n"
          "<end>\r\n");
    Ref<DataLoader> loader = adopt(new DataLoader(String(dir.c_str()), nullptr, nullptr));
    ASSERT_TRUE(loader->load(String("odd.txt")));
    // None of the nine entries is dropped, however few or odd its numbers are.
    EXPECT_EQ(loader->getSprites()->size(), 9);
    Ref<Image> target = solid(200, 200, 0xFF000000);
    Ref<GraphicsI> g = adopt(target->getGraphics());
    Vector* list = loader->getSprites();
    for (int frame = 0; frame < 3; ++frame)
        for (int i = 0; i < list->size(); ++i) {
            auto* s = static_cast<Sprite*>(list->elementAt(i));
            Rectangle out;
            s->update(frame, out);
            s->paint(g.get());
        }
    g->dispose();
    auto* b = static_cast<ButtonSprite*>(loader->getSpriteNames()->get("b"));
    EXPECT_EQ(b->getState(), 0);  // 42 is not a state
}

// Coordinates beyond the int range in a section text (read as INT_MIN or INT_MAX): every
// sprite class clamps them to the coordinate range as it is configured, so invalidating,
// ticking, painting and moving it further stay defined.
TEST_F(Loading, FarCoordinatesAreClampedToTheCoordinateRange) {
    // Every expected coordinate in the table is 0, 5 or plus or minus this limit.
    const int edge = kCoordinateLimit;
    struct Case {
        const char* entry;
        int x, y;
    };
    const std::vector<Case> cases = {
        {"s Sprite plain 99999999999 5", -edge, 5},
        {"s Sprite plain -99999999999 -99999999999", -edge, -edge},
        {"s Sprite plain 2147483647 2147483647", edge, edge},
        {"s AnimateSprite wide 99999999999 99999999999 3 1 0", -edge, -edge},
        {"s ButtonSprite wide 2147483647 -2147483648 3 1 1 0 2 1", edge, -edge},
        {"s RectButtonSprite 99999999999 1 99999999999 99999999999 1", 0, 0},  // placed by its hot rectangle
        {"s RectSprite 2147483647 2147483647 2147483647 2147483647 -1 1", edge, edge},
        {"s FancyContainer 99999999999 0 2147483647 2147483647", -edge, 0},
        {"s DialogSprite 2147483647 0 2147483647 2147483647 0 1", edge, 0},
        {"s TextSprite 99999999999 99999999999", -edge, -edge},
        {"s NewFontSprite wide 2147483647 2147483647 1", edge, edge},
        {"s NumberSprite digits 2147483647 2147483647 2 99", edge, edge},
        {"s FaderSprite 2147483647 99999999999", edge, -edge},
    };
    Ref<Image> target = solid(64, 64, 0xFF000000);
    for (const Case& c : cases) {
        // Each case overwrites far.txt and uses a fresh loader, so the file holds only this one
        // sprite.
        write("far.txt", std::string("<sprites>\r\n") + c.entry + "\r\n<end>\r\n");
        Ref<DataLoader> loader = adopt(new DataLoader(String(dir.c_str()), nullptr, nullptr));
        ASSERT_TRUE(loader->load(String("far.txt"))) << c.entry;
        ASSERT_EQ(loader->getSprites()->size(), 1) << c.entry;
        auto* s = static_cast<Sprite*>(loader->getSprites()->elementAt(0));
        EXPECT_EQ(s->getX(), c.x) << c.entry;
        EXPECT_EQ(s->getY(), c.y) << c.entry;
        Ref<GraphicsI> g = adopt(target->getGraphics());
        // Visibility is turned on so that every case is updated and painted, whatever its entry
        // says.
        s->setVisible(true);
        Rectangle out;
        s->update(0, out);
        s->paint(g.get());
        // Moves by the largest steps stop at the range's edges.
        s->moveBy(INT_MAX, INT_MIN);
        // The test expects x to stop at edge after adding INT_MAX to a coordinate that is already
        // inside the range, instead of wrapping.
        EXPECT_EQ(s->getX(), edge) << c.entry;
        EXPECT_EQ(s->getY(), -edge) << c.entry;
        // The reverse moves carry both coordinates to the opposite edges, so a coordinate cannot
        // stay stuck at one limit.
        s->moveBy(INT_MIN, INT_MAX);
        EXPECT_EQ(s->getX(), -edge) << c.entry;
        EXPECT_EQ(s->getY(), edge) << c.entry;
        // A second tick, a bounds query and a paint are then run from the edge positions.
        s->update(1, out);
        s->getBounds();
        s->paint(g.get());
        g->dispose();
    }
}
