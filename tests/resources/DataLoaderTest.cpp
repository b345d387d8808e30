// The section-text loader over fake image, clip and sprite factories, image packs and
// loadString.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/Class.h"
#include "core/Ref.h"
#include "core/Vector.h"
#include "resources/DataLoader.h"
#include "resources/ImagePack.h"
#include "resources/LoaderHooks.h"
#include "resources/ResourceFile.h"
#include "resources/User.h"
#include "TestFiles.h"

// ---- fakes of the upper libraries ----

class FakeImage : public Object {
    DECLARE_CLASS(FakeImage)
public:
    // Stands in for a decoded image: name keeps the path or "+item" the loader asked for, and
    // loaded is what isLoaded later reports, so tests compare image names without decoding
    // anything.
    FakeImage(const std::string& n, bool ok) : name(n), loaded(ok) {}
    std::string name;
    bool loaded;
};
DEFINE_CLASS(FakeImage, Object)

class FakeClip : public Object {
    DECLARE_CLASS(FakeClip)
public:
    // Records the name and kind the loader passed to createClip; EverySectionInAnyCase checks both
    // against the ClipHooks kinds.
    FakeClip(const std::string& n, int k) : name(n), kind(k) {}
    std::string name;
    int kind;
};
DEFINE_CLASS(FakeClip, Object)

class FakeSprite : public Object {
    DECLARE_CLASS(FakeSprite)
public:
    // Releases the one reference Hooks::appendChild added for each child, so children never
    // outlive the container.
    ~FakeSprite() override {
        for (Object* c : children) c->release();
    }
    std::string name;
    std::vector<std::string> images;
    std::vector<int> params;
    std::vector<Object*> children;  // one reference each
    int attachedNames = -1;         // sprite names the nested loader had at attachNames
};
// Creatable, so a sprite line naming "FakeSprite" yields one; FakeImage and FakeClip are only made
// through the hooks.
DEFINE_CREATABLE_CLASS(FakeSprite, Object)

class FancyContainer : public FakeSprite {
    // In these tests a ":file" suffix on FancyContainer loads a nested section text into children,
    // while plain FakeSprite ignores the suffix.
    DECLARE_CLASS(FancyContainer)
};
DEFINE_CREATABLE_CLASS(FancyContainer, FakeSprite)

// Creatable but not a sprite: the loader must drop it.
class NotASprite : public Object {
    DECLARE_CLASS(NotASprite)
};
// configure returns false for it because it is not a FakeSprite instance.
DEFINE_CREATABLE_CLASS(NotASprite, Object)

namespace {

// An unreadable file and a zero-byte file both count as absent, because either gives an empty
// readWhole result.
bool fileExists(const std::string& p) { return !readWhole(p).empty(); }

// One object serves as image, clip and sprite hooks; SetUp installs it for all three, and
// CountingHooks reuses it by inheritance.
class Hooks : public ImageHooks, public ClipHooks, public SpriteHooks {
public:
    Object* createImage(const String& n) override {
        std::string name = n.c_str();
        bool ok;
        // A leading "+" names an archive item: the image counts as loaded only if that item exists
        // and has bytes. Any other name must be a readable, non-empty file.
        if (name[0] == '+') {
            Ref<ResourceItem> item = adopt(findItem(String(name.c_str() + 1)));
            ok = item && item->getSize() > 0;
        } else {
            ok = fileExists(name);
        }
        return new FakeImage(name, ok);
    }
    // The name becomes "bytes:" plus the raw payload, so ImagePackRoundTrip can read each pack
    // entry's contents straight from the image name.
    Object* createImageFromBytes(const uint8_t* d, int size) override {
        return new FakeImage("bytes:" + std::string(reinterpret_cast<const char*>(d), size_t(size)), true);
    }
    // AtNamesGoThroughTheUserStore depends on this: "@broken" maps to absent.png, fileExists
    // fails, loaded is false, and the loader falls back to "+broken".
    bool isLoaded(Object* image) override { return static_cast<FakeImage*>(image)->loaded; }
    Object* createClip(const String& n, int kind) override { return new FakeClip(n.c_str(), kind); }
    // Copies image names and params into the sprite for later checks; returning false for anything
    // that is not a FakeSprite is how NotASprite entries end up dropped.
    bool configure(Object* o, ImageArray& images, IntArray& params) override {
        if (!o->instanceOf("FakeSprite")) return false;
        auto* s = static_cast<FakeSprite*>(o);
        for (int i = 0; i < images.size(); ++i) s->images.push_back(static_cast<FakeImage*>(images[i])->name);
        for (int i = 0; i < params.size(); ++i) s->params.push_back(params[i]);
        return true;
    }
    // The static_cast assumes a FakeSprite; every named object in these tests is a FakeSprite, a
    // FancyContainer or the canvas's FakeSprite.
    void setName(Object* o, const String& n) override { static_cast<FakeSprite*>(o)->name = n.c_str(); }
    // addRef first, because children owns one reference per entry and ~FakeSprite releases it.
    void appendChild(Object* c, Object* child) override {
        child->addRef();
        static_cast<FakeSprite*>(c)->children.push_back(child);
    }
    // Stores how many names the nested loader holds at this moment; the panel.txt case expects 2,
    // for "first" and "second".
    void attachNames(Object* c, DataLoader* nested) override {
        static_cast<FakeSprite*>(c)->attachedNames = nested->getSpriteNames()->size();
    }
};

// A canvas that makes "CanvasMade" entries itself.
class FakeCanvas : public Object, public LoaderCanvas {
public:
    // Returning nullptr for any other type leaves that entry to the sprite hooks. The -99 param
    // marks a canvas-made sprite: "c CanvasMade 1" ends with {-99}, not the {1} a hook-made sprite
    // would get.
    Object* createControl(const String& typeSpec, IntArray&, ImageArray&, DataLoader*) override {
        if (!typeSpec.equalsText("CanvasMade")) return nullptr;
        auto* s = new FakeSprite;
        s->params.push_back(-99);
        return s;
    }
};

// Global because the reporter is a plain function pointer. Each entry is caption and text joined
// by "|", for example "Error|Error Opening <dir>/absent.dat".
std::vector<std::string> errors;
void recordError(const char* caption, const char* text) { errors.push_back(std::string(caption) + "|" + text); }

class Loader : public ::testing::Test {
protected:
    // Hooks and the reporter are installed before any loader exists, and errors are cleared so
    // each test counts only its own messages. XDG_CONFIG_HOME is pointed at the temp folder, so
    // code that reads it looks there.
    void SetUp() override {
        setImageHooks(&hooks);
        setClipHooks(&hooks);
        setSpriteHooks(&hooks);
        setLoadErrorReporter(&recordError);
        errors.clear();
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    }
    // The hooks member dies with the fixture, so the global hook and reporter pointers are cleared
    // here; archives opened during a test are closed so none leak into the next.
    void TearDown() override {
        closeArchives();
        setImageHooks(nullptr);
        setClipHooks(nullptr);
        setSpriteHooks(nullptr);
        setLoadErrorReporter(nullptr);
    }
    // Loads `text` as a file in the test folder.
    bool loadText(DataLoader& l, const std::string& text) {
        dir.write("data.txt", text);
        return l.load(String("data.txt"));
    }
    // Looks the name up in the loader's name map; returns nullptr when the name is absent, which
    // several tests assert directly.
    FakeSprite* sprite(DataLoader& l, const char* name) {
        return static_cast<FakeSprite*>(l.getSpriteNames()->get(name));
    }
    std::string imageName(DataLoader& l, const char* name) {
        Object* o = l.getImage(String(name));
        return o ? static_cast<FakeImage*>(o)->name : "<none>";
    }
    std::string base() const { return dir.path(); }

    TempDir dir;
    Hooks hooks;
};

// "<end>" stops the read, so the sprite section after it is never parsed: every collection stays
// empty, no message is logged, and load still returns true.
TEST_F(Loader, OnlyEndLoadsEmpty) {
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    EXPECT_TRUE(loadText(*l, "<end>\r\n<sprites> a FakeSprite 1"));
    EXPECT_EQ(l->getSprites()->size(), 0);
    EXPECT_EQ(l->getSpriteNames()->size(), 0);
    EXPECT_EQ(l->getImages().size(), 0);
    EXPECT_EQ(l->getSounds().size(), 0);
    EXPECT_EQ(l->getStrings().size(), 0);
    EXPECT_EQ(l->getData().size(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Loader, EverySectionInAnyCase) {
    // The archive gives "+back" and "+knob" real bytes, so images made from those items report
    // loaded.
    dir.archive("ui.bin", {{"back", "B"}, {"knob", "K"}, {"datfile", "x"}});
    openArchive(String(dir.file("ui.bin").c_str()));
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    std::string text =
        "; a comment line\r\n"
        "stray tokens before a section are skipped\r\n"
        "<IMAGES> bg +back  photo pic.png\r\n"
        "<Sounds> ab +sPick *music.ogg +theme.s3m song.mod +jingle.xm\r\n"
        "<data> 1 -2 0x10 2.9 -2.9\r\n"
        "<strings> Hello \"two words\" 3\r\n"
        "<SPRITES>\r\n"
        "  menu FakeSprite bg photo 10 20 ; trailing comment\r\n"
        "  \"\" FakeSprite 7\r\n"
        "  ghost Unregistered bg 1 2\r\n"
        "  odd NotASprite 1\r\n"
        "  knobby FakeSprite knob 5\r\n"
        "<end>\r\n";
    ASSERT_TRUE(loadText(*l, text));
    EXPECT_TRUE(errors.empty());

    // "+back" keeps its archive form, while the plain "pic.png" is resolved against the base
    // folder.
    EXPECT_EQ(imageName(*l, "bg"), "+back");
    EXPECT_EQ(imageName(*l, "photo"), base() + "/pic.png");

    ObjectArray& sounds = l->getSounds();
    ASSERT_EQ(sounds.size(), 5);  // "ab" is too short
    // The table shows the clip rules in use: "+" names keep their form, a "*" prefix gives a
    // stream and is stripped before the base folder is prefixed, and the .s3m, .mod and .xm names
    // are modules.
    struct { const char* name; int kind; } wantClips[] = {
        {"+sPick", ClipHooks::kSample},
        {nullptr, ClipHooks::kStream},
        {"+theme.s3m", ClipHooks::kModule},
        {nullptr, ClipHooks::kModule},
        {"+jingle.xm", ClipHooks::kModule},
    };
    // An empty string fills each slot where wantClips already supplies the expected name.
    std::string files[] = {"", base() + "/music.ogg", "", base() + "/song.mod", ""};
    for (int i = 0; i < 5; ++i) {
        auto* c = static_cast<FakeClip*>(sounds[i]);
        EXPECT_EQ(c->name, wantClips[i].name ? std::string(wantClips[i].name) : files[i]) << i;
        EXPECT_EQ(c->kind, wantClips[i].kind) << i;
    }

    IntArray& data = l->getData();
    ASSERT_EQ(data.size(), 5);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[1], -2);
    // 0x10 is read as hex, giving 16.
    EXPECT_EQ(data[2], 16);
    EXPECT_EQ(data[3], 2);   // truncated toward zero
    EXPECT_EQ(data[4], -2);

    StringArray& strings = l->getStrings();
    ASSERT_EQ(strings.size(), 3);
    EXPECT_EQ(*strings.at(0), "Hello");
    EXPECT_EQ(*strings.at(1), "two words");
    EXPECT_EQ(*strings.at(2), "3.");  // numbers come back in their text form

    // Unregistered classes and creatable non-sprites are dropped without a message.
    ASSERT_EQ(l->getSprites()->size(), 3);
    FakeSprite* menu = sprite(*l, "menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->name, "menu");
    EXPECT_EQ(menu->images, (std::vector<std::string>{"+back", base() + "/pic.png"}));
    EXPECT_EQ(menu->params, (std::vector<int>{10, 20}));
    // List order follows the text: menu, the unnamed entry, then knobby; ghost and odd leave no
    // gap.
    auto* unnamed = static_cast<FakeSprite*>(l->getSprites()->elementAt(1));
    EXPECT_EQ(unnamed->name, "");
    EXPECT_EQ(unnamed->params, (std::vector<int>{7}));
    // Two names, not three: the empty-named sprite is in the list but not in the name map.
    EXPECT_EQ(l->getSpriteNames()->size(), 2);
    // An image not named in "<images>" comes from the archive item of that name, and stays.
    FakeSprite* knobby = sprite(*l, "knobby");
    ASSERT_TRUE(knobby);
    EXPECT_EQ(knobby->images, (std::vector<std::string>{"+knob"}));
    EXPECT_EQ(imageName(*l, "knob"), "+knob");
}

TEST_F(Loader, ArchiveItemAsTheSectionText) {
    // The explicit length 28 keeps the trailing NUL (27 text characters plus one), which a plain
    // literal conversion would drop.
    dir.archive("ui.bin", {{"datfile", std::string("<strings> fromArchive <end>\0", 28)}});
    openArchive(String(dir.file("ui.bin").c_str()));
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    ASSERT_TRUE(l->load(String("+datfile")));
    ASSERT_EQ(l->getStrings().size(), 1);
    EXPECT_EQ(*l->getStrings().at(0), "fromArchive");
    // A missing item is an empty text: nothing to load, but no failure.
    EXPECT_TRUE(l->load(String("+nothing")));
}

TEST_F(Loader, DataRuleOf300Numbers) {
    std::string numbers;
    // numbers is "0 1 ... 299 ", 300 values each followed by a space.
    for (int i = 0; i < 300; ++i) numbers += std::to_string(i) + " ";
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    ASSERT_TRUE(loadText(*l, "<data> " + numbers + "<strings> after"));
    EXPECT_EQ(l->getData().size(), 300);
    EXPECT_EQ(l->getData()[299], 299);
    EXPECT_EQ(l->getStrings().size(), 0);  // the load ended after the 300th number

    // 300 and 301 fall after the cutoff and are ignored along with the strings section.
    ASSERT_TRUE(loadText(*l, "<data> " + numbers + " 300 301 <strings> after"));
    EXPECT_EQ(l->getData().size(), 300);
    EXPECT_EQ(l->getStrings().size(), 0);

    // rfind("299") finds the final value itself, so fewer holds 0..298, 299 numbers, and the load
    // continues into "<strings>".
    std::string fewer = numbers.substr(0, numbers.rfind("299"));
    ASSERT_TRUE(loadText(*l, "<data> " + fewer + "<strings> after"));
    EXPECT_EQ(l->getData().size(), 299);
    ASSERT_EQ(l->getStrings().size(), 1);

    // A word ends the data section and is read as a top-level token.
    ASSERT_TRUE(loadText(*l, "<data> 4 5 word 6 <strings> s"));
    EXPECT_EQ(l->getData().size(), 2);
    EXPECT_EQ(l->getStrings().size(), 1);
    // A data section at the end of the text ends the load there too.
    ASSERT_TRUE(loadText(*l, "<strings> x <data> 9"));
    EXPECT_EQ(l->getData().size(), 1);
    EXPECT_EQ(l->getStrings().size(), 1);
}

TEST_F(Loader, ContainerLoadsItsOwnSectionText) {
    // The nested text holds two sprites, which become box's children instead of entries in the
    // outer loader.
    dir.write("panel.txt", "<sprites> first FakeSprite 1 second FakeSprite 2 <end>");
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    // Each FancyContainer line carries two params here (0 0) before the next entry starts.
    ASSERT_TRUE(loadText(*l, "<sprites> box FancyContainer:panel.txt 0 0 plain FakeSprite:ignored 3"));
    auto* box = static_cast<FakeSprite*>(sprite(*l, "box"));
    ASSERT_TRUE(box);
    ASSERT_EQ(box->children.size(), 2u);
    EXPECT_EQ(static_cast<FakeSprite*>(box->children[0])->name, "first");
    EXPECT_EQ(static_cast<FakeSprite*>(box->children[1])->name, "second");
    EXPECT_EQ(box->attachedNames, 2);
    // Only the top-level entries are the loader's sprites.
    EXPECT_EQ(l->getSprites()->size(), 2);
    EXPECT_EQ(sprite(*l, "first"), nullptr);
    // A class that is not a container ignores the ":" part.
    EXPECT_EQ(sprite(*l, "plain")->children.size(), 0u);
}

TEST_F(Loader, MissingContainerTextKeepsTheContainer) {
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    // The container line is still created even though its text cannot be opened.
    ASSERT_TRUE(loadText(*l, "<sprites> box FancyContainer:absent.txt 0"));
    ASSERT_TRUE(sprite(*l, "box"));
    EXPECT_EQ(sprite(*l, "box")->children.size(), 0u);
    // Still -1: attachNames is never called when the nested text fails to open.
    EXPECT_EQ(sprite(*l, "box")->attachedNames, -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Error|Error Opening " + base() + "/absent.txt");
}

TEST_F(Loader, SelfNestingTextIsRefused) {
    // loop.txt names itself as its container's text, so a second nested load would repeat forever.
    dir.write("loop.txt", "<sprites> again FancyContainer:loop.txt 0 other FakeSprite 1");
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    ASSERT_TRUE(l->load(String("loop.txt")));
    ASSERT_EQ(errors.size(), 1u);
    // The refusal produces exactly one message, and loading continues afterwards, so "other" is
    // still created.
    EXPECT_EQ(errors[0], "Error|Section text includes itself: loop.txt");
    ASSERT_TRUE(sprite(*l, "again"));
    EXPECT_EQ(sprite(*l, "again")->children.size(), 0u);
    EXPECT_TRUE(sprite(*l, "other"));
}

TEST_F(Loader, NestingDepthIsLimited) {
    // n0 holds a container of n1, n1 one of n2, and so on: a chain deeper than the limit.
    for (int i = 0; i < 12; ++i)
        dir.write("n" + std::to_string(i), "<sprites> c FancyContainer:n" + std::to_string(i + 1) + " 0");
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    ASSERT_TRUE(l->load(String("n0")));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nested too deeply"), std::string::npos);
    int depth = 0;
    // Walks first children downward, counting each container that got a child; a refused level
    // leaves its container childless, which ends the walk.
    for (auto* s = sprite(*l, "c"); s && !s->children.empty(); s = static_cast<FakeSprite*>(s->children[0]))
        ++depth;
    EXPECT_EQ(depth, DataLoader::kMaxNesting);
}

TEST_F(Loader, CanvasIsAskedFirst) {
    Ref<FakeCanvas> canvas = adopt(new FakeCanvas);
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), canvas.get(), nullptr));
    ASSERT_TRUE(loadText(*l, "<sprites> c CanvasMade 1 f FakeSprite 2"));
    EXPECT_EQ(sprite(*l, "c")->params, (std::vector<int>{-99}));
    // setName still runs on a canvas-made control, so it gets its name like a hook-made one.
    EXPECT_EQ(sprite(*l, "c")->name, "c");
    EXPECT_EQ(sprite(*l, "f")->params, (std::vector<int>{2}));
}

TEST_F(Loader, AtNamesGoThroughTheUserStore) {
    dir.archive("ui.bin", {{"logo", "archive logo"}});
    openArchive(String(dir.file("ui.bin").c_str()));
    // The user store maps "logo" to this file and "broken" to a file that is never written.
    dir.write("mine.png", "user picture");
    Ref<User> user = adopt(new User);
    user->open(String("LoaderTest"));
    user->writeString(String("logo"), String("mine.png"));
    user->writeString(String("broken"), String("absent.png"));
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, user.get()));
    ASSERT_TRUE(loadText(*l, "<images> a @logo b @unset c @broken"));
    // The user's relative file name is resolved against the base folder, like any other image
    // path.
    EXPECT_EQ(imageName(*l, "a"), base() + "/mine.png");  // the user's file
    EXPECT_EQ(imageName(*l, "b"), "+unset");              // no value: the archive item
    EXPECT_EQ(imageName(*l, "c"), "+broken");             // the user's file fails: the archive item

    // With no User, an "@" name goes straight to the archive item of the same name.
    Ref<DataLoader> noUser = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    ASSERT_TRUE(loadText(*noUser, "<images> a @logo"));
    EXPECT_EQ(imageName(*noUser, "a"), "+logo");
}

TEST_F(Loader, SecondLoadReplacesSpritesAndImagesOnly) {
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    // x.png is never written, yet "a" still becomes an image; load() still returns true.
    ASSERT_TRUE(loadText(*l, "<images> a x.png <strings> one <sprites> s FakeSprite 1"));
    ASSERT_TRUE(loadText(*l, "<sprites> t FakeSprite 2"));
    // The second text has no images section, yet the earlier image is gone: each load clears
    // images and sprites first.
    EXPECT_EQ(l->getImages().size(), 0);
    EXPECT_EQ(sprite(*l, "s"), nullptr);
    EXPECT_TRUE(sprite(*l, "t"));
    EXPECT_EQ(l->getStrings().size(), 1);  // no "<strings>" this time: kept
}

TEST_F(Loader, MissingFileFailsWithAMessage) {
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    // load() returns false and reports a single "Error Opening" message with the full path.
    EXPECT_FALSE(l->load(String("absent.dat")));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Error|Error Opening " + base() + "/absent.dat");
}

TEST_F(Loader, TruncatedEntriesAndSectionsEndCleanly) {
    struct Case {
        const char* text;
        int sprites;
    };
    const Case cases[] = {
        {"<images> lonely", 0},
        {"<images> a <sprites> s FakeSprite 1", 1},  // a header where a spec belongs starts its section
        {"<sprites> s", 0},
        {"<sprites> s FakeSprite", 0},
        {"<sprites> s FakeSprite img", 0},
        {"<sprites> s FakeSprite img <strings> z", 0},
        {"<sprites> s <end>", 0},
        {"<sprites> s FakeSprite 1 2 <sprites> t FakeSprite 3", 2},  // a second section adds to the list
        {"\"unterminated", 0},
        {"<strings> \"<notAHeader\" a", 0},
    };
    for (const Case& c : cases) {
        Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
        // Every case still loads successfully; only the sprite count depends on how the text was
        // cut off.
        EXPECT_TRUE(loadText(*l, c.text)) << c.text;
        EXPECT_EQ(l->getSprites()->size(), c.sprites) << c.text;
    }
}

TEST_F(Loader, TakingTheArraysMovesTheReferences) {
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    ASSERT_TRUE(loadText(*l, "<sounds> +abc <strings> s"));
    ObjectArray sounds;
    StringArray strings;
    // After take, the caller owns each reference: the clip stays valid after the loader is reset,
    // and each element must be released by hand.
    l->takeSounds(sounds);
    l->takeStrings(strings);
    EXPECT_EQ(l->getSounds().size(), 0);
    ASSERT_EQ(sounds.size(), 1);
    ASSERT_EQ(strings.size(), 1);
    l.reset();
    EXPECT_EQ(static_cast<FakeClip*>(sounds[0])->name, "+abc");
    sounds[0]->release();
    strings[0]->release();
}

// ---- image packs ----

std::string packBytes(const std::vector<std::pair<std::string, std::string>>& items) {
    std::vector<archive::Item> list;
    for (const auto& [n, b] : items) list.push_back({n, std::vector<uint8_t>(b.begin(), b.end())});
    FILE* f = std::tmpfile();
    std::string error;
    imagepack::write(f, list, error);
    std::rewind(f);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

TEST_F(Loader, ImagePackRoundTrip) {
    std::string pack = packBytes({{"one", "GIF89a-one"}, {"two", "PNG-two"}});
    // Offset 17 is the first data byte: an 8-byte header (count, total), then the entry's 4-byte
    // length, its 1-byte name length, and "one" plus its NUL (4 bytes).
    EXPECT_EQ(uint8_t(pack[8 + 4 + 1 + 4]), uint8_t('G' ^ imagepack::kKey));  // stored combined with the key
    dir.write("pics.bin", pack);
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    // A lone "*.bin" token is read as a pack, not as a name and spec pair, so the pack's entries
    // become images under their own names. "solo s.png" is an ordinary pair.
    ASSERT_TRUE(loadText(*l, "<images> pics.bin solo s.png absent.bin <end>"));
    EXPECT_EQ(imageName(*l, "one"), "bytes:GIF89a-one");
    EXPECT_EQ(imageName(*l, "two"), "bytes:PNG-two");
    EXPECT_EQ(imageName(*l, "solo"), base() + "/s.png");
    EXPECT_EQ(l->getImages().size(), 3);  // the missing pack adds nothing
}

TEST_F(Loader, LyingImagePacks) {
    std::string good = packBytes({{"one", "AAAA"}, {"two", "BBBB"}});
    auto entry = [](const std::string& name, const std::string& data, uint32_t declared) {
        // An entry is a big-endian data length, a name-length byte that counts the NUL, the name,
        // its NUL, and the data bytes each combined with kKey.
        std::string e = be32(declared) + char(name.size() + 1) + name + '\0';
        for (char c : data) e += char(c ^ imagepack::kKey);
        return e;
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> images;
    };
    const Case cases[] = {
        {"good", good, {"one", "two"}},
        {"cut inside the second entry", good.substr(0, good.size() - 2), {"one"}},
        {"cut inside the first header", good.substr(0, 11), {}},
        {"count zero", be32(0) + be32(100) + entry("a", "xx", 2), {}},
        {"negative count", be32(0x80000000u) + be32(100) + entry("a", "xx", 2), {}},
        {"total over the limit", be32(1) + be32(10000001) + entry("a", "xx", 2), {}},
        {"total below 4 per image", be32(3) + be32(11) + entry("a", "xx", 2), {}},
        {"data length past the total", be32(1) + be32(16) + entry("a", "xxxx", 4), {}},
        {"huge data length", be32(1) + be32(10000000) + entry("a", "xx", 0x7FFFFFFF), {}},
        {"negative data length skipped", be32(2) + be32(100) + entry("a", "", 0xFFFFFFFFu) + entry("b", "yy", 2),
         {"b"}},
        {"count larger than the entries", be32(50) + be32(1000) + entry("a", "xx", 2), {"a"}},
        {"empty name length", be32(1) + be32(100) + be32(2) + '\0' + std::string(2, char('z' ^ imagepack::kKey)),
         {""}},
    };
    for (const Case& c : cases) {
        dir.write("p.bin", c.bytes);
        Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
        ASSERT_TRUE(loadText(*l, "<images> p.bin")) << c.name;
        EXPECT_EQ(l->getImages().size(), int(c.images.size())) << c.name;
        for (const std::string& n : c.images) EXPECT_NE(imageName(*l, n.c_str()), "<none>") << c.name << " " << n;
    }
}

// The first writes fail. 255 name characters plus the NUL would need 256, more than the length
// byte can hold, while 254 fits exactly. An empty list and a 10000000-byte payload are refused
// too.
TEST(ImagePackWriter, RefusesWhatTheReaderCannotHold) {
    std::string error;
    FILE* f = std::tmpfile();
    EXPECT_FALSE(imagepack::write(f, {}, error));
    EXPECT_FALSE(imagepack::write(f, {{std::string(255, 'n'), {1}}}, error));
    EXPECT_FALSE(imagepack::write(f, {{"big", std::vector<uint8_t>(10000000, 1)}}, error));
    EXPECT_TRUE(imagepack::write(f, {{std::string(254, 'n'), {1}}}, error));
    std::fclose(f);
}

// ---- loadString ----

TEST(LoadString, ItemsAsText) {
    // Each item reads as text up to its first NUL, then goes through utf8ToWindows1252; a missing
    // or empty item gives "".
    TempDir dir;
    dir.archive("s.bin", {{"ascii", std::string("Tesselar\0", 9)},
                          {"utf8", std::string("Caf\xc3\xa9 \xe2\x82\xac \xe2\x86\x92 \xc5\x93!\0tail", 18)},
                          {"nonul", "\xc3\xa9t\xc3\xa9"},
                          {"empty", ""}});
    openArchive(String(dir.file("s.bin").c_str()));
    EXPECT_EQ(loadString(String("missing")), "");
    EXPECT_EQ(loadString(String("ascii")), "Tesselar");
    EXPECT_EQ(loadString(String("utf8")), "Caf\xe9 \x80 . \x9c!");  // stops at the NUL
    EXPECT_EQ(loadString(String("nonul")), "\xe9t\xe9");             // no NUL: stops at the end
    EXPECT_EQ(loadString(String("empty")), "");
    closeArchives();
}

TEST(LoadString, Utf8ToWindows1252Table) {
    struct Case {
        std::string in, want;
    };
    // As the rows show, each byte that cannot start a valid sequence becomes its own ".", while
    // one complete sequence with no Windows-1252 byte becomes a single ".".
    const Case cases[] = {
        {"plain", "plain"},
        {"\xc2\xa0\xc3\xbf", "\xa0\xff"},                // Latin-1 range maps to itself
        {"\xe2\x80\x9c\xe2\x80\x9d\xe2\x84\xa2", "\x93\x94\x99"},  // quotes and trade mark
        {"\xc2\x81\xc2\x80", "\x81."},                   // U+0081 has a byte, U+0080 has none
        {"\xf0\x9f\x98\x80", "."},                       // outside the BMP: one "."
        {"\xe4\xb8\xad", "."},                           // no Windows-1252 byte
        {"\xc3", "."},                                   // cut short
        {"\x80x", ".x"},                                 // stray continuation byte
        {"\xc0\xaf", ".."},                              // overlong form
        {"\xed\xa0\x80", "..."},                         // surrogate
        {"\xff", "."},                                   // invalid lead byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8ToWindows1252(reinterpret_cast<const uint8_t*>(c.in.data()), int(c.in.size())),
                  String(c.want.c_str()))
            << c.in;
}

TEST(TruncateToInt, OutOfRangeGivesIntMin) {
    EXPECT_EQ(truncateToInt(2.9), 2);
    EXPECT_EQ(truncateToInt(-2.9), -2);
    EXPECT_EQ(truncateToInt(2147483647.0), 2147483647);
    // INT_MIN is both a real result and the out-of-range marker, so callers cannot tell
    // -2147483648.0 from overflow or NaN.
    EXPECT_EQ(truncateToInt(-2147483648.0), INT_MIN);
    EXPECT_EQ(truncateToInt(3e9), INT_MIN);
    EXPECT_EQ(truncateToInt(-1e300), INT_MIN);
    EXPECT_EQ(truncateToInt(std::nan("")), INT_MIN);
}

}  // namespace

namespace {

// Forwards to Hooks after counting each image and clip creation, which lets a test prove that a
// listing decodes nothing.
struct CountingHooks : Hooks {
    Object* createImage(const String& n) override {
        ++made;
        return Hooks::createImage(n);
    }
    Object* createClip(const String& n, int kind) override {
        ++made;
        return Hooks::createClip(n, kind);
    }
    int made = 0;
};

}  // namespace

TEST_F(Loader, ListingNamesEverythingTheTextsNeedAndMakesNothing) {
    CountingHooks counting;
    setImageHooks(&counting);
    setClipHooks(&counting);
    std::string panel = "<images> inner +innerPic <sprites> c FakeSprite inner deep 1 <end>";
    // The archive text ends in a NUL, matching the form used for "datfile" earlier.
    panel.push_back('\0');
    openArchive(String(dir.archive("a.bin", {{"panel", panel}}).c_str()));
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    dir.write("data.txt",
              "<images> a +pa b @fromUser c pic.png pack.bin\r\n"
              "<sounds> +s1 *+music.ogg xx\r\n"
              "<sprites> s FakeSprite a img2 0 box FancyContainer:+panel 0 0 other FakeSprite:+levels 0\r\n"
              "Missing UnknownClass:+whatever 1 <end>");
    std::vector<DataLoader::Need> needs;
    String error;
    // Needs come in text order, depth first: the outer text, its images and clips, then each ":"
    // text followed by what that text needs, before the next outer entry.
    ASSERT_TRUE(l->listNeeds(String("data.txt"), needs, error)) << error.c_str();
    using N = DataLoader::Need;
    std::vector<std::pair<int, std::string>> got;
    for (const N& n : needs) got.emplace_back(n.kind, n.name.c_str());
    // Without a User, "@fromUser" lists as "+fromUser" and "*+music.ogg" as the clip "+music.ogg".
    // "xx" is too short, and "a" is not repeated for the sprite. The ":" texts are listed even for
    // FakeSprite and UnknownClass.
    std::vector<std::pair<int, std::string>> want = {
        {N::Text, base() + "/data.txt"}, {N::Image, "+pa"},       {N::Image, "+fromUser"},
        {N::Image, base() + "/pic.png"}, {N::Clip, "+s1"},        {N::Clip, "+music.ogg"},
        {N::Image, "+img2"},             {N::Text, "+panel"},     {N::Image, "+innerPic"},
        {N::Image, "+deep"},             {N::Text, "+levels"},    {N::Text, "+whatever"},
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(counting.made, 0) << "a listing decodes nothing";
    // Listing leaves the loader's own collections untouched; no sprite is created.
    EXPECT_EQ(l->getSprites()->size(), 0);
    EXPECT_TRUE(errors.empty());

    // A text that cannot be read: the reason, no message box.
    EXPECT_FALSE(l->listNeeds(String("absent.txt"), needs, error));
    EXPECT_NE(std::string(error.c_str()).find("absent.txt"), std::string::npos);
    EXPECT_TRUE(errors.empty());
    // counting is a local that dies with this test, so the fixture's hooks are put back before it
    // goes.
    setImageHooks(&hooks);
    setClipHooks(&hooks);
}

TEST_F(Loader, ACancelledLoadStopsAtTheNextItemAndSaysNothing) {
    const std::string text = "<images> a +pa <sounds> +s1 <sprites> s FakeSprite a 0 t FakeSprite 1 <end>";
    Ref<DataLoader> l = adopt(new DataLoader(String(base().c_str()), nullptr, nullptr));
    // The cancel flag is global: load returns false with no message and keeps no sprites or
    // images.
    setLoadingCancelled(true);
    EXPECT_FALSE(loadText(*l, text));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(l->getSprites()->size(), 0);
    EXPECT_EQ(l->getImages().size(), 0);
    // Cleared before the second load, with EXPECT rather than ASSERT above, so a failure cannot
    // leave later loads and tests cancelled.
    setLoadingCancelled(false);
    EXPECT_TRUE(loadText(*l, text));
    EXPECT_EQ(l->getSprites()->size(), 2);
}
