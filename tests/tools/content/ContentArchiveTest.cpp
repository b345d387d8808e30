// The generated archive "tesselarui.bin", opened the way the game opens it: the archive chain,
// the section-text loader with the real sprite classes and images, the bitmap font's table.
// Checks every item and sprite of the content inventory, the dialog lists, the start states,
// layout rules the screens rely on, and that a second generation gives the same bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/Class.h"
#include "core/Exception.h"
#include "core/Hashtable.h"
#include "core/Vector.h"
#include "gfx/Image.h"
#include "resources/ArchiveFormat.h"
#include "resources/DataLoader.h"
#include "resources/LoaderHooks.h"
#include "resources/ResourceFile.h"
#include "screens/HighScoreSprite.h"
#include "screens/NoticeDialog.h"
#include "screens/PicturesSprite.h"
#include "screens/SmallDialogs.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/FancyContainer.h"
#include "sprites/NewFontSprite.h"
#include "sprites/RectSprite.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteLoaderHooks.h"
#include "tests/ReadWhole.h"
#include "tools/contentgen/Generator.h"

namespace {

// ---- engine hooks: real images, recorded clips --------------------------------------------

class TestImageHooks : public ImageHooks {
public:
    // Named images become real Image objects, so the archive's pictures are decoded exactly as in
    // the game.
    Object* createImage(const String& name) override { return new Image(name); }
    Object* createImageFromBytes(const uint8_t* data, int size) override { return new Image(data, size); }
    // Casts back to Image; only valid for objects created by this hook.
    bool isLoaded(Object* image) override { return static_cast<Image*>(image)->isLoaded(); }
};

// Every clip the loader asks for, as "name#kind"; tests clear it before a load they inspect.
std::vector<std::string> clipNames;
class RecordingClipHooks : public ClipHooks {
public:
    // Records the request and returns an UnloadedResource, so the loader gets an object for every
    // sound without any audio being decoded.
    Object* createClip(const String& name, int kind) override {
        clipNames.push_back(std::string(name.c_str()) + "#" + std::to_string(kind));
        return new UnloadedResource(name);
    }
};

// Loader messages as "caption: text"; load() clears it so only the current load's messages count.
std::vector<std::string> loadErrors;
void recordError(const char* caption, const char* text) { loadErrors.push_back(std::string(caption) + ": " + text); }

// The hook objects live for the whole process because the engine keeps pointers to them between
// SetUpTestSuite and TearDownTestSuite.
TestImageHooks imageHooks;
RecordingClipHooks clipHooks;

std::vector<uint8_t> readFile(const std::string& path) { return readWholeFile<std::vector<uint8_t>>(path); }

// ---- what the inventory asks for ------------------------------------------------------------

struct Expect {
    const char* name;
    const char* cls;
    // Frame counts are checked only when this is above 0.
    int frames;    // AnimateSprite frame count; 0 = not an animation
    // When true, the sprite must have an image that decodes.
    bool image;    // the entry carries a picture
};

// The top-level sprites in drawing order, bottom first.
const std::vector<Expect> kTopLevel = {
    {"Wand", "Sprite", 0, true},
    {"Hammer", "Sprite", 0, true},
    {"BonusJewel", "AnimateSprite", 8, true},
    {"BonusRewind", "AnimateSprite", 8, true},
    {"BonusSparkle", "SparkleSprite", 4, true},
    {"GreenStar", "MagnifySprite", 1, true},
    {"HitMessages", "MessageSprite", 1, true},
    {"MessagesT", "MessageSprite", 2, true},
    {"bg", "Sprite", 0, true},
    {"TraditionalBG", "Sprite", 0, false},
    {"InterfaceBottom", "Sprite", 0, true},
    {"InterfaceBottomMiddle", "Sprite", 0, true},
    {"InterfaceBottomBottom", "Sprite", 0, true},
    {"BonusBack", "Sprite", 0, false},
    {"BonusLeft", "Sprite", 0, false},
    {"Discard", "Sprite", 0, true},
    {"Numbers", "Sprite", 0, false},
    {"HintFade", "RectSprite", 0, false},
    {"InterfaceRight", "Sprite", 0, true},
    {"InterfaceLeft", "Sprite", 0, true},
    {"InterfaceTop", "Sprite", 0, true},
    {"DiscardDoor", "AnimateSprite", 1, true},
    {"DiscardFrame", "Sprite", 0, true},
    {"Level", "NumberSprite", 0, true},
    {"Score", "NumberSprite", 0, true},
    {"TimePlayed", "NumberSprite", 0, true},
    {"LevelComplete", "AnimateSprite", 2, true},
    {"LevelPoints", "NumberSprite", 0, true},
    {"ToolTipDiscard", "AnimateSprite", 1, true},
    {"ToolTipRotate", "AnimateSprite", 1, true},
    {"bFeed", "ButtonSprite", 3, true},
    {"bScroll", "ButtonSprite", 3, true},
    {"Intro", "AnimateSprite", 5, true},
    {"ArtPreviewBack", "Sprite", 0, true},
    {"ArtPreview", "AnimateSprite", 1, true},
    {"MenuFrameOne", "Sprite", 0, true},
    {"MenuFrameTwo", "Sprite", 0, true},
    {"MenuFrameThree", "Sprite", 0, true},
    {"MenuFrameFour", "Sprite", 0, true},
    {"ModeNames", "AnimateSprite", 8, true},
    {"StartTraditional", "ButtonSprite", 3, true},
    {"StartPuzzle", "ButtonSprite", 3, true},
    {"StartAction", "ButtonSprite", 3, true},
    {"StartStrategy", "ButtonSprite", 3, true},
    {"bInstructions", "ButtonSprite", 3, true},
    {"bOptions", "ButtonSprite", 3, true},
    {"Scores", "ButtonSprite", 3, true},
    {"Quit", "ButtonSprite", 3, true},
    {"MoreGames", "ButtonSprite", 3, true},
    {"bPictures", "ButtonSprite", 3, true},
    {"Dim", "RectSprite", 0, false},
    {"Paused", "Sprite", 0, true},
    {"bHint", "ButtonSprite", 3, true},
    {"bResetPuzzle", "ButtonSprite", 3, true},
    {"bPause", "ButtonSprite", 3, true},
    {"bResume", "ButtonSprite", 3, true},
    {"bQuit", "ButtonSprite", 3, true},
    {"MenuDim", "RectSprite", 0, false},
    {"MenuDim2", "RectSprite", 0, false},
    {"MapScreen", "MapSprite", 0, false},
    {"Pictures", "PicturesSprite", 0, false},
    {"hsdlg", "HighScoreSprite", 0, false},
    {"Instructions", "InstructDialog", 0, false},
    {"Options", "OptionsSprite", 0, false},
    {"GameOver", "GameOverDialog", 0, false},
    {"ExitDialog", "ExitDlgSprite", 0, false},
    {"WebNotice", "NoticeDialog", 0, false},
    {"trophy", "TrophySprite", 0, false},
};

// The dialog sub-lists, children in painting order.
struct SubList {
    // The dialog is looked up in "+datfile"; its children come from loading the archive item "+" +
    // item on its own.
    const char* dialog;  // top-level entry
    const char* item;    // archive item of the sub-list
    std::vector<Expect> children;
};

// Builds the map list: Back1..Back4, ModeNames, Stamp1..Stamp6 with 1 frame, Level1..Level36 with
// 5 frames, then the ring and two buttons, 50 entries in all.
std::vector<Expect> mapChildren() {
    std::vector<Expect> c = {{"Back1", "Sprite", 0, true},
                             {"Back2", "Sprite", 0, true},
                             {"Back3", "Sprite", 0, true},
                             {"Back4", "Sprite", 0, true},
                             {"ModeNames", "AnimateSprite", 8, true}};
    // Expect keeps only const char*, so the generated names must outlive the returned list; the
    // static vector holds them, filled completely before any pointer is taken.
    static std::vector<std::string> names;
    names.clear();
    for (int i = 1; i <= 6; ++i) names.push_back("Stamp" + std::to_string(i));
    for (int i = 1; i <= 36; ++i) names.push_back("Level" + std::to_string(i));
    // The first six names are the stamps, with one frame; the levels have five.
    for (size_t i = 0; i < names.size(); ++i) c.push_back({names[i].c_str(), "AnimateSprite", i < 6 ? 1 : 5, true});
    c.push_back({"IconSelected", "AnimateSprite", 1, true});
    c.push_back({"Back", "ButtonSprite", 3, true});
    c.push_back({"Start", "ButtonSprite", 3, true});
    return c;
}

// Built once on first use, so mapChildren runs once and its name pointers stay valid.
const std::vector<SubList>& subLists() {
    static const std::vector<SubList> lists = {
        {"MapScreen", "MapScreenList", mapChildren()},
        {"hsdlg",
         "hsdlgList",
         {{"panel", "Sprite", 0, true},
          {"rules", "AnimateSprite", 2, true},
          {"ModeNames", "AnimateSprite", 8, true},
          {"Text", "NewFontSprite", 0, true},
          {"bback", "ButtonSprite", 3, true},
          {"bnext", "ButtonSprite", 3, true},
          {"close", "ButtonSprite", 3, true}}},
        {"Instructions",
         "InstructionsList",
         {{"panel", "Sprite", 0, true},
          {"pages", "AnimateSprite", 5, true},
          {"ModeNames", "AnimateSprite", 8, true},
          {"version", "TextSprite", 0, false},
          {"bback", "ButtonSprite", 3, true},
          {"bnext", "ButtonSprite", 3, true},
          {"bclose", "ButtonSprite", 3, true}}},
        {"Options",
         "OptionsList",
         {{"panel", "Sprite", 0, true},
          {"bfullscreen", "Sprite", 0, true},
          {"butfxknob", "Sprite", 0, true},
          {"butmuknob", "Sprite", 0, true},
          {"fullscreenhotspot", "RectButtonSprite", 0, false},
          {"bclose", "ButtonSprite", 3, true},
          {"bcancel", "ButtonSprite", 3, true}}},
        {"ExitDialog",
         "ExitDialogList",
         {{"dlg", "Sprite", 0, true},
          {"bno", "ButtonSprite", 3, true},
          {"endcurrent", "ButtonSprite", 3, true},
          {"exitinstruct", "ButtonSprite", 3, true},
          {"exitoptions", "ButtonSprite", 3, true},
          {"byes", "ButtonSprite", 3, true}}},
        {"WebNotice",
         "WebNoticeList",
         {{"panel", "Sprite", 0, true}, {"Text", "NewFontSprite", 0, true}, {"bok", "ButtonSprite", 3, true}}},
        {"GameOver",
         "GameOverList",
         {{"panel", "Sprite", 0, true},
          {"overText", "AnimateSprite", 4, true},
          {"retry", "ButtonSprite", 3, true},
          {"OverMenu", "ButtonSprite", 3, true}}},
        {"trophy",
         "trophyList",
         {{"bg", "RectSprite", 0, false},
          {"bgwall", "Sprite", 0, true},
          {"sparkle1", "AnimateSprite", 4, true},
          {"sparkle2", "AnimateSprite", 4, true},
          {"trophy0", "AnimateSprite", 1, true},
          {"trophy1", "AnimateSprite", 1, true},
          {"trophy2", "AnimateSprite", 1, true},
          {"trophy3", "AnimateSprite", 1, true},
          {"trophy", "MagnifySprite", 1, true},
          {"gleam", "AnimateSprite", 2, true},
          {"bclosetrophy", "ButtonSprite", 3, true}}},
        {"Pictures",
         "PicturesList",
         {{"panel", "Sprite", 0, true},
          {"select", "Sprite", 0, true},
          {"cell", "Sprite", 0, true},
          {"noThumb", "Sprite", 0, true},
          {"empty", "Sprite", 0, true},
          {"Text", "NewFontSprite", 0, true},
          {"picTraditional", "ButtonSprite", 5, true},
          {"picRevealer", "ButtonSprite", 5, true},
          {"picStrategery", "ButtonSprite", 5, true},
          {"picBack", "ButtonSprite", 3, true},
          {"picPrev", "ButtonSprite", 3, true},
          {"picNext", "ButtonSprite", 3, true},
          {"picDelete", "ButtonSprite", 5, true},
          {"picPlay", "ButtonSprite", 3, true}}},
    };
    return lists;
}

// Buttons that the code never enables: they must start enabled (state 1).
const std::set<std::string> kStartEnabled = {"close", "bclose", "bcancel", "bok", "byes", "bno", "retry",
                                             "OverMenu", "exitinstruct", "exitoptions", "fullscreenhotspot",
                                             "picBack"};

// Every string item the tests check for a single NUL, for font coverage and for the word "coin".
const char* const kTexts[] = {"IDS_GAMETITLE",   "IDS_LEVELSCOMPLETED", "IDS_TIMEPLAYED", "IDS_HIGHESTSCORE",
                              "IDS_MOSTPTSONLEVEL", "IDS_QUICKESTPUZZLE", "IDS_HINTS",     "IDS_STARS",
                              "IDS_WANDS",       "IDS_PICKS",           "IDS_MOSTSTONES", "IDS_LEASTSTONES",
                              "IDS_NODISCARDS",  "IDS_NOTSET",          "IDS_ONLEVEL",    "IDS_POINTSONLEVEL",
                              "IDS_SECSONLEVEL", "IDS_NOBROWSER", "IDS_NOTWEBADDRESS"};
// Strings shown as labels on the statistics page, each measured against 470 px.
const char* const kLabels[] = {"IDS_LEVELSCOMPLETED", "IDS_TIMEPLAYED", "IDS_HIGHESTSCORE", "IDS_MOSTPTSONLEVEL",
                               "IDS_QUICKESTPUZZLE",  "IDS_HINTS",      "IDS_STARS",        "IDS_WANDS",
                               "IDS_PICKS",           "IDS_MOSTSTONES", "IDS_LEASTSTONES",  "IDS_NODISCARDS"};

// ---- the fixture: the built archive, opened once -------------------------------------------

class ContentArchive : public ::testing::Test {
protected:
    // Hooks and the error reporter go in before the archive opens, so every load in the suite uses
    // them. A failed open is reported but does not stop the suite; each test then fails on its own
    // lookups.
    static void SetUpTestSuite() {
        setImageHooks(&imageHooks);
        setClipHooks(&clipHooks);
        installSpriteLoaderHooks();
        setLoadErrorReporter(&recordError);
        try {
            openArchive(String(TESSELAR_ARCHIVE_FILE));
        } catch (Exception* e) {
            ADD_FAILURE() << "cannot open " << TESSELAR_ARCHIVE_FILE << ": " << e->toString().c_str();
            e->release();
        }
    }
    // Closes the archives, then clears the hooks so the engine keeps no pointer to the test's
    // objects after the suite.
    static void TearDownTestSuite() {
        closeArchives();
        setImageHooks(nullptr);
        setClipHooks(nullptr);
        setLoadErrorReporter(nullptr);
    }

    // Loads a section text into a fresh loader; records whether it succeeded without a message.
    static Ref<DataLoader> load(const char* name) {
        loadErrors.clear();
        // A fresh loader per call, so sprites and data from earlier loads never mix into the
        // result.
        Ref<DataLoader> loader = adopt(new DataLoader(String("."), nullptr, nullptr));
        bool ok = loader->load(String(name));
        EXPECT_TRUE(ok) << name;
        // Only the first recorded message is shown, but any message fails the test.
        EXPECT_TRUE(loadErrors.empty()) << name << ": " << (loadErrors.empty() ? "" : loadErrors[0]);
        return loader;
    }

    // findItem returns a referenced item or null; the release balances the reference.
    static bool hasItem(const std::string& name) {
        ResourceItem* it = findItem(String(name.c_str()));
        if (!it) return false;
        it->release();
        return true;
    }
    // Copies the bytes before releasing the item, so the vector stays valid afterwards; a missing
    // item yields an empty vector, which the callers' size checks catch.
    static std::vector<uint8_t> item(const std::string& name) {
        ResourceItem* it = findItem(String(name.c_str()));
        if (!it) return {};
        std::vector<uint8_t> bytes(it->getData(), it->getData() + it->getSize());
        it->release();
        return bytes;
    }

    // Checks one sprite against its expectation.
    static void checkSprite(Sprite* s, const Expect& e, const std::string& where) {
        SCOPED_TRACE(where + " " + e.name);
        ASSERT_NE(s, nullptr);
        // instanceOf matches subclasses too, so a derived sprite passes where its base class is
        // expected.
        EXPECT_TRUE(s->instanceOf(e.cls)) << "class " << e.cls;
        EXPECT_STREQ(s->getName().c_str(), e.name);
        if (e.image) {
            ASSERT_NE(s->getImage(), nullptr) << "no picture";
            EXPECT_TRUE(s->getImage()->isLoaded()) << "picture does not decode";
        }
        if (e.frames > 0) {
            // Asserted first so the static_cast below only runs on an actual AnimateSprite.
            ASSERT_TRUE(s->instanceOf("AnimateSprite"));
            EXPECT_EQ(static_cast<AnimateSprite*>(s)->getFrameCount(), e.frames);
        }
        // RectButtonSprite is left out of the frame mapping: its expectations carry no frame
        // strip.
        if (s->instanceOf("ButtonSprite") && !s->instanceOf("RectButtonSprite")) {
            auto* b = static_cast<ButtonSprite*>(s);
            // Normal, hover and disabled looks are three different frames.
            EXPECT_EQ(b->getStateFrame(1), 0);
            EXPECT_EQ(b->getStateFrame(2), 1);
            EXPECT_EQ(b->getStateFrame(0), 2);
        }
        // Every button, RectButtonSprite included, starts in state 1 if kStartEnabled names it,
        // and in state 0 otherwise.
        if (s->instanceOf("ButtonSprite")) {
            EXPECT_EQ(static_cast<ButtonSprite*>(s)->getState(), kStartEnabled.count(e.name) ? 1 : 0);
        }
    }
};

TEST_F(ContentArchive, TextItemsAreThereAndEndWithOneNul) {
    for (const char* name : kTexts) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = item(name);
        // At least one character plus the terminator.
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.back(), 0);
        // The only zero byte is the final terminator.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 1);
        EXPECT_GT(loadString(String(name)).length(), 0);
    }
    EXPECT_STREQ(loadString(String("IDS_GAMETITLE")).c_str(), "Tesselar");
    // Joiners carry their own spaces.
    for (const char* joiner : {"IDS_ONLEVEL", "IDS_POINTSONLEVEL", "IDS_SECSONLEVEL"}) {
        // The first loop has already shown these strings are non-empty, so length() - 1 is a valid
        // index.
        String t = loadString(String(joiner));
        EXPECT_EQ(t.c_str()[0], ' ') << joiner;
        EXPECT_EQ(t.c_str()[t.length() - 1], ' ') << joiner;
    }
}

// A "+" prefix names an archive item; these two pictures are opened by name, as the loading screen
// does.
TEST_F(ContentArchive, LoadingScreenPictures) {
    Ref<Image> logo = adopt(new Image(String("+logo")));
    ASSERT_TRUE(logo->isLoaded());
    EXPECT_EQ(logo->getWidth(), 800);
    EXPECT_EQ(logo->getHeight(), 600);
    Ref<Image> caption = adopt(new Image(String("+loading")));
    ASSERT_TRUE(caption->isLoaded());
    EXPECT_LE(caption->getWidth(), 800);
    EXPECT_LE(caption->getHeight(), 274);
    EXPECT_TRUE(caption->hasTransparency());
}

TEST_F(ContentArchive, EnigmaTrayPieces) {
    // Twenty trays across 770 pixels never overlap; the counts are a 10-cell digit strip whose
    // middle lies on the background's middle (background centred on tray y + 10, count top at
    // tray y).
    Ref<Image> back = adopt(new Image(String("+iPieceBack")));
    Ref<Image> digits = adopt(new Image(String("+inEnigmaNumbers")));
    ASSERT_TRUE(back->isLoaded());
    ASSERT_TRUE(digits->isLoaded());
    // Twenty trays across 770 px leave 38.5 px each.
    EXPECT_LE(back->getWidth(), 38);
    // The digit strip is ten equal cells wide.
    EXPECT_EQ(digits->getWidth() % 10, 0);
    EXPECT_NEAR(digits->getHeight(), 20, 2);
    EXPECT_TRUE(back->hasTransparency());
}

// The level pictures are shown by "TraditionalBG" at (0, 0) under the frame, and their top-left
// 457 x 357 in the menu's preview: they must cover the screen.
TEST_F(ContentArchive, LevelPicturesCoverTheScreenWhenPresent) {
    // The "LevelOffsets" item marks an archive built with the level part; without it the test is
    // skipped.
    if (!hasItem("LevelOffsets")) GTEST_SKIP() << "archive made without the level part";
    // 30 pictures for each stem, 60 in all.
    for (const char* stem : {"iAction", "iMosaic"})
        for (int n = 1; n <= 30; ++n) {
            std::string name = std::string("+") + stem + std::to_string(n);
            Ref<Image> img = adopt(new Image(String(name.c_str())));
            ASSERT_TRUE(img->isLoaded()) << name;
            EXPECT_GE(img->getWidth(), 800) << name;
            EXPECT_GE(img->getHeight(), 600) << name;
        }
}

// Reads the archive file's directory directly rather than through the opened archive, so every
// entry is seen, including ones no name lookup would reach.
TEST_F(ContentArchive, EveryPictureDecodesAndAllThreeFormatsAreUsed) {
    std::vector<uint8_t> bytes = readFile(TESSELAR_ARCHIVE_FILE);
    archive::MemorySource src(bytes.data(), bytes.size());
    archive::Directory dir;
    std::string error;
    ASSERT_TRUE(archive::readDirectory(src, bytes.size(), dir, error)) << error;
    // dropped counts entries the reader discarded; none may be.
    EXPECT_EQ(dir.dropped, 0);
    std::map<std::string, int> formats;
    for (const archive::Entry& e : dir.entries) {
        const uint8_t* p = bytes.data() + e.offset;
        std::string fmt;
        // Recognised by magic bytes: GIF87a or GIF89a, the 8-byte PNG signature, or FF D8 FF for
        // JPEG; entries with none of these are skipped.
        if (e.size >= 6 && (!std::memcmp(p, "GIF87a", 6) || !std::memcmp(p, "GIF89a", 6))) fmt = "gif";
        else if (e.size >= 8 && !std::memcmp(p, "\x89PNG\r\n\x1a\n", 8)) fmt = "png";
        else if (e.size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) fmt = "jpeg";
        if (fmt.empty()) continue;
        ++formats[fmt];
        // Decodes from the entry's bytes in place, through the same Image constructor the image
        // hooks use.
        Ref<Image> img = adopt(new Image(p, int(e.size)));
        EXPECT_TRUE(img->isLoaded()) << e.name << " (" << fmt << ")";
    }
    // Each of the three formats must appear at least once.
    EXPECT_GT(formats["png"], 0);
    EXPECT_GT(formats["jpeg"], 0);
    EXPECT_GT(formats["gif"], 0);
}

TEST_F(ContentArchive, DatfileLoadsEveryTopLevelSpriteInDrawingOrder) {
    // Cleared so only the sounds this load requests are recorded.
    clipNames.clear();
    Ref<DataLoader> loader = load("+datfile");
    // The 13 canvas parameters.
    IntArray& data = loader->getData();
    ASSERT_EQ(data.size(), 13);
    // The 13 canvas values, compared one by one in order.
    const int params[13] = {540, 20, 48, 31, 31, 37, 31, 160, 16, 546, 780, 2500, 8};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(data[i], params[i]) << "parameter " << i;
    EXPECT_EQ((data[5] - 1) % 6, 0) << "the Enigma limit must be 6k + 1";

    // Sixteen effects, each a sample from the archive that exists.
    ASSERT_EQ(clipNames.size(), 16u);
    // The loader keeps one sound object for each of the 16 requests.
    EXPECT_EQ(loader->getSounds().size(), 16);
    // Each request reads "+name#0": the item name between a "+" and kind 0; for "+abc#0",
    // substr(1, 6 - 3) yields "abc".
    for (const std::string& c : clipNames) {
        SCOPED_TRACE(c);
        // More than 3 characters guarantee a non-empty item name.
        ASSERT_GT(c.size(), 3u);
        EXPECT_EQ(c[0], '+');
        EXPECT_EQ(c.substr(c.size() - 2), "#0");
        std::vector<uint8_t> b = item(c.substr(1, c.size() - 3));
        ASSERT_GE(b.size(), 4u);
        EXPECT_TRUE(!std::memcmp(b.data(), "RIFF", 4) || !std::memcmp(b.data(), "OggS", 4));
    }

    Vector* sprites = loader->getSprites();
    ASSERT_NE(sprites, nullptr);
    Hashtable* names = loader->getSpriteNames();
    std::vector<std::string> order;
    // Actual drawing order, from the loader's sprite vector.
    for (int i = 0; i < sprites->size(); ++i) order.push_back(static_cast<Sprite*>(sprites->elementAt(i))->getName().c_str());
    std::vector<std::string> expected;
    for (const Expect& e : kTopLevel) {
        // An unregistered class fails here and its entry is left out of the expected order, so the
        // order comparison still reports other differences.
        EXPECT_NE(Class::forName(e.cls), nullptr) << e.cls;
        if (!Class::forName(e.cls)) continue;
        expected.push_back(e.name);
        // Looked up by name in the loader's table; checkSprite asserts it exists.
        checkSprite(static_cast<Sprite*>(names->get(e.name)), e, "datfile");
    }
    // Drawing order, bottom first, must match kTopLevel exactly.
    EXPECT_EQ(order, expected);
}

TEST_F(ContentArchive, StartStatesLeaveTheFirstFrameClean) {
    Ref<DataLoader> loader = load("+datfile");
    Hashtable* names = loader->getSpriteNames();
    // Returns null for an unknown name; the checks below assert on it where the sprite is
    // optional.
    auto sprite = [&](const char* n) { return static_cast<Sprite*>(names->get(n)); };
    // Templates and banners the code shows later: hidden, or shown at frame 0.
    for (const char* n : {"HitMessages", "MessagesT"}) {
        ASSERT_NE(sprite(n), nullptr);
        EXPECT_FALSE(sprite(n)->isVisible()) << n;
    }
    for (const char* n : {"LevelComplete", "ToolTipDiscard", "ToolTipRotate", "DiscardDoor", "ArtPreview"}) {
        ASSERT_NE(sprite(n), nullptr);
        EXPECT_EQ(static_cast<AnimateSprite*>(sprite(n))->getFrame(), 0) << n;
    }
    // The pointer holds the wand at (8, 8) and the hammer at (5, 33): both spots are on the tool.
    for (auto [n, px, py] : {std::tuple<const char*, int, int>{"Wand", 8, 8}, {"Hammer", 5, 33}}) {
        Image* img = sprite(n)->getImage();
        ASSERT_TRUE(img && img->isLoaded()) << n;
        // The top byte of a pixel is its alpha; a nonzero alpha at the hotspot, row-major at y ·
        // width + x, means the pointer's spot lies on the tool.
        EXPECT_GT(img->pixels()[py * img->getWidth() + px] >> 24, 0u) << n;
    }
    // GreenStar starts parked at (-1000, -1000).
    EXPECT_EQ(sprite("GreenStar")->getX(), -1000);
    EXPECT_EQ(sprite("GreenStar")->getY(), -1000);
    // ModeNames starts on frame 7, the last of its 8.
    EXPECT_EQ(static_cast<AnimateSprite*>(sprite("ModeNames"))->getFrame(), 7);
    // Every dialog starts hidden; the dimming layers too.
    for (const Expect& e : kTopLevel) {
        Sprite* s = sprite(e.name);
        // Dialogs and rectangle layers such as the dims and HintFade must start hidden.
        if (s && (s->instanceOf("DialogSprite") || s->instanceOf("RectSprite"))) {
            EXPECT_FALSE(s->isVisible()) << e.name;
        }
    }
    // The discard is 122 x 114 at x = 0; its door covers it and stands open to its left.
    Sprite* discard = sprite("Discard");
    Sprite* door = sprite("DiscardDoor");
    EXPECT_EQ(discard->getX(), 0);
    EXPECT_EQ(discard->getWidth(), 122);
    EXPECT_EQ(discard->getHeight(), 114);
    EXPECT_GE(door->getWidth(), discard->getWidth());
    EXPECT_GE(door->getHeight(), discard->getHeight());
    // The door's right edge meets the discard's left edge at x = 0, so the open door lies wholly
    // off to the left.
    EXPECT_EQ(door->getX() + door->getWidth(), discard->getX());
    // Number strips: 10 cells for the plain displays, 15 for the clock.
    EXPECT_EQ(sprite("Level")->getImage()->getWidth() % 10, 0);
    EXPECT_EQ(sprite("Score")->getImage()->getWidth() % 10, 0);
    EXPECT_EQ(sprite("TimePlayed")->getImage()->getWidth() % 15, 0);
    // Play buttons sit in the bottom strip, where a click is never a missed drop.
    for (const char* n : {"bFeed", "bScroll", "bHint", "bResetPuzzle", "bPause", "bResume", "bQuit"})
        EXPECT_GE(sprite(n)->getY(), 543) << n;
}

TEST_F(ContentArchive, EveryDialogListLoadsWithItsChildren) {
    for (const SubList& list : subLists()) {
        SCOPED_TRACE(list.item);
        // Each sub-list is loaded as its own section text, "+" followed by the item name.
        Ref<DataLoader> loader = load((std::string("+") + list.item).c_str());
        Vector* sprites = loader->getSprites();
        ASSERT_NE(sprites, nullptr);
        std::vector<std::string> order, expected;
        for (int i = 0; i < sprites->size(); ++i) order.push_back(static_cast<Sprite*>(sprites->elementAt(i))->getName().c_str());
        for (const Expect& e : list.children) {
            expected.push_back(e.name);
            // Children are checked against the sub-list loader's own name table.
            checkSprite(static_cast<Sprite*>(loader->getSpriteNames()->get(e.name)), e, list.item);
        }
        EXPECT_EQ(order, expected);
    }
}

TEST_F(ContentArchive, EveryDialogClassExistsAndCarriesItsList) {
    Ref<DataLoader> loader = load("+datfile");
    for (const SubList& list : subLists()) {
        SCOPED_TRACE(list.dialog);
        // Every dialog class is registered by name, so its entry loads with its sub-list.
        for (const Expect& e : kTopLevel)
            if (std::string(e.name) == list.dialog) {
                // Only the kTopLevel entry whose name is this dialog is checked.
                ASSERT_NE(Class::forName(e.cls), nullptr) << e.cls;
            }
        // The dialog comes from "+datfile"; it must be a DialogSprite covering the whole 800 × 600
        // screen.
        auto* dlg = static_cast<Sprite*>(loader->getSpriteNames()->get(list.dialog));
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(dlg->instanceOf("DialogSprite"));
        auto* d = static_cast<DialogSprite*>(dlg);
        EXPECT_EQ(d->getWidth(), 800);
        EXPECT_EQ(d->getHeight(), 600);
        // The sub-list's sprites come first, in list order; the statistics screen and the
        // notice add their text lines above them.
        const std::string name = list.dialog;
        // Extra children the dialog adds above its list: HighScoreSprite::kLines,
        // NoticeDialog::kLines or PicturesSprite::kMadeChildren; 0 for the others.
        const int lines = name == "hsdlg"       ? HighScoreSprite::kLines
                          : name == "WebNotice" ? NoticeDialog::kLines
                          : name == "Pictures"  ? PicturesSprite::kMadeChildren
                                                : 0;
        EXPECT_EQ(d->childCount(), int(list.children.size()) + lines);
        // Bounded by childCount so a dialog with too few children fails the count check instead of
        // reading past its end.
        for (size_t i = 0; i < list.children.size() && int(i) < d->childCount(); ++i)
            EXPECT_STREQ(d->childAt(int(i))->getName().c_str(), list.children[i].name);
        // Every dialog but the game-over one keeps the sub-list's name table.
        if (std::string(list.dialog) != "GameOver") {
            for (const Expect& e : list.children) EXPECT_NE(d->findChild(e.name), nullptr) << e.name;
        }
    }
}

TEST_F(ContentArchive, DialogDataAndLayoutRules) {
    // Instructions: the page count, at least two so "bnext" starts enabled.
    Ref<DataLoader> instr = load("+InstructionsList");
    ASSERT_GE(instr->getData().size(), 1);
    // Five pages, the same count as the "pages" animation's frames in InstructionsList.
    EXPECT_EQ(instr->getData()[0], 5);
    // Options: four track values; each knob moves 255 pixels right of its track's left edge.
    Ref<DataLoader> opt = load("+OptionsList");
    // data[0] and data[2] are the left edges of the effects and music tracks; data[1] and data[3]
    // are their knobs' y positions.
    ASSERT_EQ(opt->getData().size(), 4);
    auto* fx = static_cast<Sprite*>(opt->getSpriteNames()->get("butfxknob"));
    auto* mu = static_cast<Sprite*>(opt->getSpriteNames()->get("butmuknob"));
    // The knobs are plain sprites, not ButtonSprites.
    EXPECT_FALSE(fx->instanceOf("ButtonSprite"));
    EXPECT_FALSE(mu->instanceOf("ButtonSprite"));
    EXPECT_EQ(fx->getY(), opt->getData()[1]);
    EXPECT_EQ(mu->getY(), opt->getData()[3]);
    // The rightmost knob position, left edge plus 255 plus its width, must stay within 800 px.
    EXPECT_LE(opt->getData()[0] + 255 + fx->getWidth(), 800);
    EXPECT_LE(opt->getData()[2] + 255 + mu->getWidth(), 800);
    // Trophy room: templates parked below the screen, everything from index 4 on within it.
    Ref<DataLoader> trophy = load("+trophyList");
    Vector* kids = trophy->getSprites();
    for (int i = 0; i < kids->size(); ++i) {
        auto* s = static_cast<Sprite*>(kids->elementAt(i));
        // Indices 2 and 3 are sparkle1 and sparkle2 in the list order: visible but parked below
        // the screen.
        if (i == 2 || i == 3) {
            EXPECT_GT(s->getY(), 600);
            EXPECT_TRUE(s->isVisible());
        } else if (i >= 4) {
            EXPECT_LE(s->getY(), 600) << s->getName().c_str();
        }
    }
    auto* big = static_cast<Sprite*>(trophy->getSpriteNames()->get("trophy"));
    auto* gleam = static_cast<Sprite*>(trophy->getSpriteNames()->get("gleam"));
    // The big trophy must be at least 290 px wider and 230 px taller than the gleam.
    EXPECT_GE(big->getWidth(), 290 + gleam->getWidth());
    EXPECT_GE(big->getHeight(), 230 + gleam->getHeight());
    for (const char* n : {"trophy0", "trophy1", "trophy2", "trophy3"}) {
        auto* small = static_cast<Sprite*>(trophy->getSpriteNames()->get(n));
        // The four small trophies are 40 % of the big one within 2 px: a 300 px wide trophy gives
        // 120.
        EXPECT_NEAR(small->getWidth(), big->getWidth() * 0.4, 2) << n;
        EXPECT_NEAR(small->getHeight(), big->getHeight() * 0.4, 2) << n;
    }
    // Map: the ring is the marker plus 5 pixels on every side.
    Ref<DataLoader> map = load("+MapScreenList");
    auto* ring = static_cast<Sprite*>(map->getSpriteNames()->get("IconSelected"));
    auto* marker = static_cast<Sprite*>(map->getSpriteNames()->get("Level1"));
    // Five pixels on each side make the ring 10 more than the marker in width and in height.
    EXPECT_EQ(ring->getWidth(), marker->getWidth() + 10);
    EXPECT_EQ(ring->getHeight(), marker->getHeight() + 10);
}

// In every mode the map moves the stamps and markers to fixed places; a stamp must not cover a
// marker, and everything must be on screen.
TEST_F(ContentArchive, MapStampsNeverCoverMarkers) {
    Ref<DataLoader> map = load("+MapScreenList");
    Hashtable* names = map->getSpriteNames();
    struct P {
        int x, y;
    };
    // Marker corners for mode 1, which has 36 levels; markersOther serves the other modes with 30.
    const P markersEnigma[36] = {{54, 222},  {89, 223},  {124, 244}, {159, 237}, {194, 224}, {229, 207}, {50, 448},  {84, 465},
                                 {119, 459}, {154, 456}, {189, 460}, {224, 454}, {302, 458}, {336, 472}, {371, 474}, {406, 472},
                                 {441, 467}, {476, 465}, {320, 253}, {355, 259}, {390, 255}, {425, 253}, {460, 256}, {494, 242},
                                 {549, 436}, {583, 442}, {618, 440}, {653, 439}, {688, 445}, {723, 446}, {566, 218}, {601, 217},
                                 {636, 232}, {671, 224}, {706, 206}, {740, 198}};
    const P markersOther[30] = {{54, 222},  {89, 223},  {124, 244}, {159, 237}, {194, 224}, {84, 465},  {119, 459}, {154, 456},
                                {189, 460}, {224, 454}, {336, 472}, {371, 474}, {406, 472}, {441, 467}, {476, 465}, {320, 253},
                                {355, 259}, {390, 255}, {425, 253}, {460, 256}, {583, 442}, {618, 440}, {653, 439}, {688, 445},
                                {723, 446}, {566, 218}, {601, 217}, {636, 232}, {671, 224}, {706, 206}};
    // Stamp corners per mode; each stamp's own size is read from its sprite.
    const P stamps[4][6] = {{{575, 282}, {50, 290}, {50, 66}, {305, 314}, {298, 94}, {571, 57}},   // mode 0
                            {{67, 73}, {50, 290}, {326, 297}, {285, 95}, {547, 280}, {571, 57}},   // mode 1
                            {{89, 303}, {35, 66}, {566, 266}, {294, 102}, {309, 309}, {571, 57}},  // mode 2
                            {{323, 96}, {534, 276}, {326, 298}, {32, 77}, {63, 301}, {571, 57}}};  // mode 3
    // Every marker is taken to be Level1's size.
    auto* marker = static_cast<Sprite*>(names->get("Level1"));
    int mw = marker->getWidth(), mh = marker->getHeight();
    for (int mode = 0; mode < 4; ++mode) {
        int count = mode == 1 ? 36 : 30;
        const P* markers = mode == 1 ? markersEnigma : markersOther;
        for (int s = 0; s < 6; ++s) {
            auto* st = static_cast<Sprite*>(names->get(("Stamp" + std::to_string(s + 1)).c_str()));
            int x = stamps[mode][s].x, y = stamps[mode][s].y, w = st->getWidth(), h = st->getHeight();
            EXPECT_LE(x + w, 800) << "mode " << mode << " stamp " << s + 1;
            EXPECT_LE(y + h, 600) << "mode " << mode << " stamp " << s + 1;
            for (int m = 0; m < count; ++m) {
                // Rectangle overlap with strict comparisons, so shared edges do not count: a
                // marker from x = 54 and 30 px wide does not overlap a stamp starting at x = 84.
                bool overlap = markers[m].x < x + w && x < markers[m].x + mw && markers[m].y < y + h && y < markers[m].y + mh;
                EXPECT_FALSE(overlap) << "mode " << mode << " stamp " << s + 1 << " covers marker " << m + 1;
            }
        }
    }
}

TEST_F(ContentArchive, BitmapFontHasEveryCharacterTheStatisticsShow) {
    Ref<DataLoader> hs = load("+hsdlgList");
    auto* text = static_cast<NewFontSprite*>(hs->getSpriteNames()->get("Text"));
    ASSERT_NE(text, nullptr);
    // The glyph table is an image whose pixels are read as int32 words: 1536 words are 256 records
    // of 6.
    Image* table = text->getGlyphTable();
    Image* sheet = text->getImage();
    ASSERT_TRUE(table && table->isLoaded());
    ASSERT_TRUE(sheet && sheet->isLoaded());
    ASSERT_EQ(table->getWidth() * table->getHeight(), 1536);
    const int32_t* words = reinterpret_cast<const int32_t*>(table->pixels());
    // Records start at the space character: code 32 is record 0 and code 31 wraps to record 255.
    // Word 0 and 1 are the glyph's position on the sheet, 2 and 3 its size, 5 its advance.
    auto record = [&](uint8_t code) { return words + ((code + 256 - 32) % 256) * 6; };
    // The space's height serves as the line height that every checked glyph must share.
    int lineHeight = record(' ')[3];
    EXPECT_GT(lineHeight, 10);
    // The 11 rows of the page fit the dialog above its buttons.
    int pitch = lineHeight * 6 / 5 + 2;
    EXPECT_LT(100 + 10 * pitch + lineHeight, 512);
    // Collects every byte the statistics page can draw: punctuation, digits, the mode names and
    // all string items; 160 is the Latin-1 no-break space.
    std::set<uint8_t> chars = {'%', ':', ',', '.', '\'', ' ', 160};
    for (char c = '0'; c <= '9'; ++c) chars.insert(uint8_t(c));
    for (const char* w : {"Traditional", "Enigma", "Revealer", "Strategery"})
        for (const char* p = w; *p; ++p) chars.insert(uint8_t(*p));
    for (const char* name : kTexts) {
        String t = loadString(String(name));
        for (int i = 0; i < t.length(); ++i) chars.insert(uint8_t(t.c_str()[i]));
    }
    for (uint8_t c : chars) {
        const int32_t* r = record(c);
        SCOPED_TRACE(int(c));
        EXPECT_EQ(r[3], lineHeight);
        EXPECT_GT(r[5], 0) << "no advance";
        EXPECT_GE(r[0], 0);
        EXPECT_GE(r[1], 0);
        // Each glyph's box must lie inside the sheet.
        EXPECT_LE(r[0] + r[2], sheet->getWidth());
        EXPECT_LE(r[1] + r[3], sheet->getHeight());
        // Printable characters other than the two spaces must have a glyph more than 1 px wide.
        if (c > ' ' && c != 160) {
            EXPECT_GT(r[2], 1) << "no glyph";
        }
    }
    // Labels fit between x = 100 and the values at x = 575; a long value fits right of 575
    // inside the panel's parchment (which ends at x = 754).
    auto width = [&](const std::string& s) {
        // A string's width is the sum of advances, not glyph widths.
        int w = 0;
        for (unsigned char c : s) w += record(c)[5];
        return w;
    };
    // 470 leaves 5 px between the 100 to 575 label column and the values.
    for (const char* name : kLabels) EXPECT_LE(width(loadString(String(name)).c_str()), 470) << name;
    // The widest values expected: a seven-digit score with the level joiner and a two-digit level,
    // and a points value with its joiner.
    EXPECT_LE(575 + width(std::string("1,234,567") + loadString(String("IDS_ONLEVEL")).c_str() + "30"), 754);
    EXPECT_LE(575 + width(std::string("999,999") + loadString(String("IDS_POINTSONLEVEL")).c_str() + "30"), 754);
}

TEST_F(ContentArchive, SoundAndMusicItems) {
    for (const char* name : {"sPop", "sNewStamp", "sMarkerMove"}) {
        std::vector<uint8_t> b = item(name);
        ASSERT_GE(b.size(), 4u) << name;
        EXPECT_TRUE(!std::memcmp(b.data(), "RIFF", 4) || !std::memcmp(b.data(), "OggS", 4)) << name;
    }
    for (const char* name : {"musicmenu", "music1", "music2", "music3", "musicwin"}) {
        std::vector<uint8_t> b = item(name);
        ASSERT_GE(b.size(), 48u) << name;
        // Bytes 44 to 47 (0x2C) hold the S3M signature.
        EXPECT_EQ(std::string(b.begin() + 44, b.begin() + 48), "SCRM") << name;
    }
}

TEST_F(ContentArchive, GeneratingAgainGivesTheSameBytes) {
#ifdef TESSELAR_ARCHIVE_MADE_UNDER_SANITIZERS
    // This build's archive was written by the generator built with the sanitizers, which stops
    // the build at any finding; a second generation here (several minutes under them) would
    // only repeat that run.  That two runs give the same bytes is checked in the normal build.
    GTEST_SKIP() << "the archive step of this build ran the generator under the sanitizers";
#endif
    // Writes a fresh archive to a temporary file and compares it with the one the build made; the
    // file is removed before the comparisons.
    std::vector<archive::Item> items = cg::generateArchive();
    std::string path = ::testing::TempDir() + "tesselarui-again.bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::string error;
    ASSERT_TRUE(archive::writeArchive(f, items, error)) << error;
    // Closed before reading back so all buffered data reaches the file.
    std::fclose(f);
    std::vector<uint8_t> again = readFile(path), built = readFile(TESSELAR_ARCHIVE_FILE);
    std::remove(path.c_str());
    ASSERT_FALSE(built.empty());
    // The sizes are compared first so a length difference is reported on its own.
    EXPECT_EQ(again.size(), built.size());
    EXPECT_TRUE(again == built) << "the archive differs from the one the build generated";
}

}  // namespace

// The menu lists the modes in the order the instructions and the statistics turn their pages.
TEST_F(ContentArchive, TheMenuListsTheModesInThePagesOrder) {
    Ref<DataLoader> loader = load("+datfile");
    const char* const startButton[4] = {"StartTraditional", "StartPuzzle", "StartStrategy", "StartAction"};
    // Both sequences start at mode 0 and follow nextPage and nextTopic three times; they must
    // visit the modes in the same order.
    std::vector<int> statsOrder = {0}, helpOrder = {0};
    while (statsOrder.size() < 4) statsOrder.push_back(HighScoreSprite::nextPage(statsOrder.back()));
    while (helpOrder.size() < 4) helpOrder.push_back(InstructDialog::nextTopic(helpOrder.back()));
    EXPECT_EQ(statsOrder, helpOrder);
    // startButton is indexed by mode number, so each next mode's start button must sit lower on
    // the screen than the previous one.
    for (size_t i = 1; i < statsOrder.size(); ++i) {
        auto* above = static_cast<Sprite*>(loader->getSpriteNames()->get(startButton[statsOrder[i - 1]]));
        auto* below = static_cast<Sprite*>(loader->getSpriteNames()->get(startButton[statsOrder[i]]));
        ASSERT_TRUE(above && below);
        EXPECT_LT(above->getY(), below->getY()) << startButton[statsOrder[i - 1]] << " above " << startButton[statsOrder[i]];
    }
}

// Every main-menu button lies wholly on the screen and apart from every other; "Your Pictures"
// is a twin of "More Games" right under it.
TEST_F(ContentArchive, MenuButtonsStayOnScreenAndApart) {
    Ref<DataLoader> loader = load("+datfile");
    const char* const menu[] = {"StartTraditional", "StartPuzzle", "StartAction", "StartStrategy", "bInstructions",
                                "bOptions",         "Scores",      "Quit",        "MoreGames",     "bPictures"};
    std::vector<Rectangle> boxes;
    for (const char* n : menu) {
        auto* b = static_cast<Sprite*>(loader->getSpriteNames()->get(n));
        ASSERT_NE(b, nullptr) << n;
        // Each button's box must lie on the screen and overlap none of the boxes checked before
        // it, so each pair is compared once.
        const Rectangle r(b->getX(), b->getY(), b->getWidth(), b->getHeight());
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 800 && r.y + r.height <= 600) << n;
        for (size_t i = 0; i < boxes.size(); ++i) EXPECT_FALSE(boxes[i].intersects(r)) << menu[i] << " and " << n;
        boxes.push_back(r);
    }
    // Indices 8 and 9 are MoreGames and bPictures in the menu array.
    const Rectangle& more = boxes[8];
    const Rectangle& pictures = boxes[9];
    EXPECT_EQ(pictures.x, more.x);
    EXPECT_EQ(pictures.width, more.width);
    EXPECT_EQ(pictures.height, more.height);
    // Pictures begins strictly below MoreGames' bottom edge, with a gap of at most 12 px.
    EXPECT_GT(pictures.y, more.y + more.height);
    EXPECT_LE(pictures.y, more.y + more.height + 12);
}

// The words the statistics use are the help's: jewels, not coins.
TEST_F(ContentArchive, StatisticsSayJewelsAsTheHelpDoes) {
    for (const char* name : kTexts) {
        std::string t = loadString(String(name)).c_str();
        // Lowercased so "Coin" or "COINS" are caught too.
        for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(t.find("coin"), std::string::npos) << name;
    }
    // rfind from position 0 tests for a prefix: IDS_STARS must begin with "Jewels".
    EXPECT_EQ(std::string(loadString(String("IDS_STARS")).c_str()).rfind("Jewels", 0), 0u);
}

// Looks: nothing of the menu background shows between the description card and its frame,
// and the instructions' version line stands on the parchment.
TEST_F(ContentArchive, MenuCardsFillTheirFrameAndTheVersionLineStandsOnParchment) {
    Ref<DataLoader> menu = load("+datfile");
    auto* card = static_cast<Sprite*>(menu->getSpriteNames()->get("Intro"));
    auto* frame = static_cast<Sprite*>(menu->getSpriteNames()->get("MenuFrameThree"));
    ASSERT_TRUE(card && frame && card->getImage() && frame->getImage());
    Image* c = card->getImage();
    Image* f = frame->getImage();
    // The card image holds its frames stacked vertically, so its height divided by the row count
    // gives one card's height.
    const int cards = static_cast<AnimateSprite*>(card)->getRows(), cardH = c->getHeight() / cards;
    int showing = 0;
    for (int k = 0; k < cards; ++k)
        for (int y = 0; y < cardH; ++y)
            for (int x = 0; x < c->getWidth(); ++x) {
                // Maps each card pixel into the frame's coordinates; outside the frame image the
                // frame's alpha counts as 0.
                const int fx = card->getX() + x - frame->getX(), fy = card->getY() + y - frame->getY();
                const int frameAlpha = fx >= 0 && fy >= 0 && fx < f->getWidth() && fy < f->getHeight()
                                           ? int(f->pixels()[fy * f->getWidth() + fx] >> 24)
                                           : 0;
                const int cardAlpha = int(c->pixels()[(k * cardH + y) * c->getWidth() + x] >> 24);
                // What the menu background still gives to the pixel, out of 255 (where the card's
                // edge and the frame's opening share an anti-aliased pixel, up to a quarter).
                if ((255 - frameAlpha) * (255 - cardAlpha) / 255 > 96) ++showing;
            }
    EXPECT_EQ(showing, 0);

    Ref<DataLoader> instr = load("+InstructionsList");
    auto* panel = static_cast<Sprite*>(instr->getSpriteNames()->get("panel"));
    auto* version = static_cast<Sprite*>(instr->getSpriteNames()->get("version"));
    ASSERT_TRUE(panel && version && panel->getImage());
    Image* p = panel->getImage();
    // The line is right-aligned at x, baseline y, about 30 x 10 pixels: every point of that box
    // lies on light parchment (the dark text reads on it), none on the wood or the trim.
    for (int dy = -9; dy <= 1; dy += 2)
        for (int dx = -30; dx <= 0; dx += 3) {
            // Samples 6 rows by 11 columns, 66 points left of and around the baseline, in panel
            // coordinates; all must lie inside the panel image.
            const int x = version->getX() + dx - panel->getX(), y = version->getY() + dy - panel->getY();
            ASSERT_TRUE(x >= 0 && y >= 0 && x < p->getWidth() && y < p->getHeight()) << dx << "," << dy;
            const uint32_t c = p->pixels()[y * p->getWidth() + x];
            // The sum of the three low bytes must exceed 510, an average above 170 per channel.
            const int light = int((c >> 16) & 255) + int((c >> 8) & 255) + int(c & 255);
            EXPECT_GT(light, 3 * 170) << "at " << dx << "," << dy;
        }
}
