// tesselar-screenshots: draws screens of the generated archive with the engine's own sprites
// and drawing, for review while the game's screens are being built.
//
//   tesselar-screenshots ARCHIVE OUTDIR
//
// The archive's "datfile" is loaded through the section-text loader with the real sprite
// classes; the sprites are then set up as the game sets them on entering a screen (the main
// menu, a level in play, the map, the pause, and each dialog's list) and painted in drawing
// order onto an 800 x 600 back buffer, which is written as OUTDIR/screen-NAME.png.
#include <cstdio>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Exception.h"
#include "core/Hashtable.h"
#include "core/Rectangle.h"
#include "core/Vector.h"
#include "gfx/GraphicsI.h"
#include "gfx/Image.h"
#include "resources/DataLoader.h"
#include "resources/LoaderHooks.h"
#include "resources/ResourceFile.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteLoaderHooks.h"
#include "tools/contentgen/Encode.h"

namespace {

// Image hooks the loader calls to build images by name or from raw bytes; isLoaded casts blindly,
// so it must only be given objects this hook created.
class Images : public ImageHooks {
public:
    Object* createImage(const String& name) override { return new Image(name); }
    Object* createImageFromBytes(const uint8_t* data, int size) override { return new Image(data, size); }
    bool isLoaded(Object* image) override { return static_cast<Image*>(image)->isLoaded(); }
};

// No sound is ever loaded: each requested clip becomes an UnloadedResource that carries only its
// name, so "<sounds>" sections load without audio.
class NoClips : public ClipHooks {
public:
    Object* createClip(const String& name, int) override { return new UnloadedResource(name); }
};

// A view over one loader's name table and painted list; show, frame and button quietly skip names
// the list lacks, so one set of names can be applied to different lists.
class Screen {
public:
    // Holds raw pointers taken from the loader, so in main each Screen lives only inside the block
    // of the loader Ref it was built from.
    explicit Screen(DataLoader* loader) : names(loader->getSpriteNames()), list(loader->getSprites()) {}
    Sprite* get(const char* n) { return static_cast<Sprite*>(names->get(n)); }
    void show(const char* n, bool on = true) {
        if (Sprite* s = get(n)) s->setVisible(on);
    }
    // The named sprite must be an AnimateSprite; picking a frame also makes it visible, unlike
    // button().
    void frame(const char* n, int f) {
        if (Sprite* s = get(n)) {
            static_cast<AnimateSprite*>(s)->setFrame(f);
            s->setVisible(true);
        }
    }
    // Changes only the button's state, never its visibility; main uses states 0, 1 and 2, with 2
    // for the hovered "Traditional" button.
    void button(const char* n, int state) {
        if (Sprite* s = get(n)) static_cast<ButtonSprite*>(s)->setState(state);
    }
    // Starts from an empty screen so that only the sprites a block shows afterwards are painted.
    void hideAll() {
        for (int i = 0; i < list->size(); ++i) static_cast<Sprite*>(list->elementAt(i))->setVisible(false);
    }
    // Every sprite's step (so shown follows visible), then the paint in list order.
    bool write(const std::string& path) {
        Ref<Image> buffer = adopt(new Image(800, 600, true, false));
        Ref<GraphicsI> g = adopt(buffer->getGraphics());
        // Mid grey under everything, so areas no sprite covers stand out in the picture.
        g->setColor(Color(80, 80, 76));
        g->fillRect(0, 0, 800, 600);
        for (int i = 0; i < list->size(); ++i) {
            auto* s = static_cast<Sprite*>(list->elementAt(i));
            Rectangle out;
            // The dirty rectangle the update reports is thrown away; every sprite is painted
            // whether or not it changed.
            s->update(1, out);
            s->paint(g.get());
        }
        g->dispose();
        // Copies exactly 800 * 600 words, which requires the buffer's rows to be contiguous with
        // no padding.
        std::vector<uint32_t> words(buffer->pixels(), buffer->pixels() + 800 * 600);
        // Forces every pixel opaque, whatever the back buffer's top byte holds, so the PNG has no
        // transparency.
        for (uint32_t& w : words) w |= 0xFF000000u;
        std::vector<uint8_t> png = cg::encodePngWords(words, 800, 600);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
        // The fclose result is checked as well as fwrite, since buffered bytes can still fail to
        // reach the file at close.
        return std::fclose(f) == 0 && ok;
    }

private:
    Hashtable* names;
    Vector* list;
};

// The frame, discard area and number sprites shown for a level in play.
const char* const kGameInterface[] = {"InterfaceBottom", "InterfaceBottomMiddle", "InterfaceBottomBottom", "InterfaceTop",
                                      "InterfaceRight",  "InterfaceLeft",         "Discard",               "DiscardFrame",
                                      "DiscardDoor",     "Level",                 "Score"};
// Backdrop and frame sprites of the main menu.
const char* const kMenu[] = {"bg", "MenuFrameOne", "MenuFrameTwo", "MenuFrameThree", "MenuFrameFour", "Intro"};
// Menu buttons; each is set to state 1 before "StartTraditional" is raised to 2.
const char* const kMenuButtons[] = {"bInstructions", "bOptions",   "Scores",      "Quit",
                                    "StartStrategy", "StartAction", "StartPuzzle", "StartTraditional", "MoreGames", "bPictures"};

// Loads one item of the open archive into a fresh loader; a failed load is reported but the loader
// is still returned, so the screenshot shows whatever did load.
Ref<DataLoader> load(const char* name) {
    Ref<DataLoader> l = adopt(new DataLoader(String("."), nullptr, nullptr));
    if (!l->load(String(name))) std::fprintf(stderr, "tesselar-screenshots: %s did not load\n", name);
    return l;
}

}  // namespace

// Exits with 2 on wrong arguments, 1 when the archive will not open or any picture cannot be
// written, and 0 otherwise; the hooks must be installed before the archive is opened and any
// loader is made.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tesselar-screenshots ARCHIVE OUTDIR\n");
        return 2;
    }
    static Images images;
    static NoClips clips;
    setImageHooks(&images);
    setClipHooks(&clips);
    installSpriteLoaderHooks();
    try {
        // openArchive throws an Exception pointer, which is printed and released here.
        openArchive(String(argv[1]));
    } catch (Exception* e) {
        std::fprintf(stderr, "tesselar-screenshots: %s\n", e->toString().c_str());
        e->release();
        return 1;
    }
    std::string dir = argv[2];
    // Collects every write's result so one failure does not stop the remaining screenshots.
    bool ok = true;
    {
        // The main menu, the mouse over "Traditional".
        Ref<DataLoader> l = load("+datfile");
        Screen s(l.get());
        s.hideAll();
        for (const char* n : kMenu) s.show(n);
        s.frame("ModeNames", 7);
        s.frame("Intro", 1);
        for (const char* n : kMenuButtons) s.button(n, 1);
        s.button("StartTraditional", 2);
        ok &= s.write(dir + "/screen-menu.png");
        // The same with the art preview up.
        s.show("ArtPreviewBack");
        if (Sprite* p = s.get("ArtPreview")) {
            // If "+iAction1" does not load, the preview keeps the frames it was loaded with.
            Ref<Image> art = adopt(new Image(String("+iAction1")));
            if (art->isLoaded()) static_cast<AnimateSprite*>(p)->setFrames(art.get(), 1, 1);
            // The game shows only the picture's top-left 457 x 357.
            Rectangle window(p->getX(), p->getY(), 457, 357);
            p->setClip(&window);
            p->setVisible(true);
        }
        s.frame("Intro", 0);
        s.button("StartTraditional", 1);
        ok &= s.write(dir + "/screen-menu-preview.png");
    }
    {
        // A Traditional level in play: the frame, the numbers, the buttons, a tip.
        Ref<DataLoader> l = load("+datfile");
        Screen s(l.get());
        s.hideAll();
        for (const char* n : kGameInterface) s.show(n);
        // The background takes "+iAction15" when that picture loads and is shown either way.
        if (Sprite* bg = s.get("TraditionalBG")) {
            Ref<Image> art = adopt(new Image(String("+iAction15")));
            if (art->isLoaded()) bg->setImage(art.get());
            bg->setVisible(true);
        }
        s.frame("ModeNames", 0);
        // "Level" and "Score" must be NumberSprites; the values fill two and seven digits.
        static_cast<NumberSprite*>(s.get("Level"))->setValue(12);
        static_cast<NumberSprite*>(s.get("Score"))->setValue(1234567);
        s.button("bFeed", 2);
        s.button("bPause", 1);
        s.button("bQuit", 1);
        s.frame("ToolTipRotate", 0);
        ok &= s.write(dir + "/screen-play.png");
        // Paused, over the same.
        s.show("ToolTipRotate", false);
        s.show("Dim");
        s.show("Paused");
        s.button("bPause", 0);
        s.show("bPause", false);
        s.button("bResume", 1);
        s.button("bFeed", 0);
        ok &= s.write(dir + "/screen-paused.png");
        // Enigma: the clock, hint and restart, the level banner.
        s.show("Dim", false);
        s.show("Paused", false);
        s.frame("ModeNames", 1);
        // The discard area and the feed button are hidden for Enigma, leaving the clock, hint and
        // restart.
        s.show("Discard", false);
        s.show("DiscardFrame", false);
        s.show("DiscardDoor", false);
        s.show("bFeed", false);
        static_cast<NumberSprite*>(s.get("TimePlayed"))->setValue(3725);
        s.show("TimePlayed");
        s.button("bHint", 1);
        s.button("bResetPuzzle", 1);
        s.button("bPause", 1);
        s.button("bResume", 0);
        s.show("bResume", false);
        s.frame("LevelComplete", 0);
        ok &= s.write(dir + "/screen-enigma.png");
    }
    // The dialogs' lists, each painted alone over the main menu.
    struct Dlg {
        const char* list;
        const char* file;
    };
    // Each dialog list gets its own loader and no hideAll, so its sprites keep the visibility they
    // were loaded with; the picture is written as screen-FILE.png.
    for (Dlg d : {Dlg{"+MapScreenList", "map"}, Dlg{"+hsdlgList", "statistics"}, Dlg{"+InstructionsList", "instructions"},
                  Dlg{"+OptionsList", "options"}, Dlg{"+ExitDialogList", "exit"}, Dlg{"+GameOverList", "gameover"},
                  Dlg{"+trophyList", "trophy"}, Dlg{"+PicturesList", "pictures"}}) {
        Ref<DataLoader> l = load(d.list);
        Screen s(l.get());
        std::string file = d.file;
        // Every dialog's button names are tried on every list; names a list lacks are skipped by
        // button().
        for (const char* b : {"close", "bclose", "bback", "bnext", "byes", "bno", "endcurrent", "exitinstruct", "exitoptions",
                              "retry", "OverMenu", "Back", "Start", "bclosetrophy", "picBack", "picTraditional",
                              "picRevealer", "picStrategery", "picDelete", "picPlay"})
            s.button(b, 1);
        if (file == "map") {
            // Mode 0 with seven levels reached: stamps of lands 0 and 1, markers, the ring.
            const int stampPos[6][2] = {{575, 282}, {50, 290}, {50, 66}, {305, 314}, {298, 94}, {571, 57}};
            const int markers[10][2] = {{54, 222}, {89, 223}, {124, 244}, {159, 237}, {194, 224},
                                        {84, 465}, {119, 459}, {154, 456}, {189, 460}, {224, 454}};
            // Only Back1 stays visible.
            for (int i = 1; i <= 4; ++i) s.show(("Back" + std::to_string(i)).c_str(), i == 1);
            for (int i = 1; i <= 6; ++i) {
                Sprite* st = s.get(("Stamp" + std::to_string(i)).c_str());
                st->moveTo(stampPos[i - 1][0], stampPos[i - 1][1]);
                st->setVisible(i == 3 || i == 2);
            }
            // All 36 markers must exist: the first ten go to the listed spots, markers 1 to 7 take
            // frame 4 and 8 to 10 frame 0, and 11 to 36 are hidden.
            for (int i = 1; i <= 36; ++i) {
                auto* m = static_cast<AnimateSprite*>(s.get(("Level" + std::to_string(i)).c_str()));
                if (i <= 10) {
                    m->moveTo(markers[i - 1][0], markers[i - 1][1]);
                    m->setFrame(i <= 7 ? 4 : 0);
                    m->setVisible(true);
                } else {
                    m->setVisible(false);
                }
            }
            // The ring goes 5 pixels up and left of the seventh marker, (119, 459), so at (114,
            // 454).
            s.get("IconSelected")->moveTo(markers[6][0] - 5, markers[6][1] - 5);
            s.frame("ModeNames", 4);
        }
        if (file == "statistics") {
            // The list's "Text" sprite supplies the glyph sheet and glyph table for every copy.
            auto* tmpl = static_cast<NewFontSprite*>(s.get("Text"));
            const char* rows[11][2] = {{"Levels completed", "40%"},
                                       {"Time played", "01:23:45"},
                                       {"Highest score", "1,234,567 on level 12"},
                                       {"Most points on one level", "98,765 on level 7"},
                                       {"", ""},
                                       {"Coins collected", "42"},
                                       {"Wands used", "17"},
                                       {"Hammers used", "9"},
                                       {"Most stones on a level", "61 on level 11"},
                                       {"Fewest stones on a level", "not set yet"},
                                       {"Levels without a discard", "5"}};
            // Row spacing is 6/5 of the glyph height plus 2; a height of 20 gives 26, so row r
            // sits at y = 100 + 26 * r.
            int pitch = tmpl->getHeight() * 6 / 5 + 2;
            tmpl->moveTo(400, 60);
            tmpl->setText("Traditional");
            static_cast<Sprite*>(tmpl)->setVisible(true);
            // Copies of the template for the rows, appended to the painted list.
            for (int r = 0; r < 11; ++r)
                for (int c = 0; c < 2; ++c) {
                    // Empty cells are skipped but keep their slot, so the blank fifth row leaves a
                    // gap.
                    if (!rows[r][c][0]) continue;
                    auto* line = new NewFontSprite();
                    ImageArray imgs;
                    imgs.setSize(2);
                    imgs[0] = tmpl->getImage();
                    imgs[1] = tmpl->getGlyphTable();
                    IntArray params;
                    params.setSize(3);
                    // Left column at x = 100, right column at x = 575; the third parameter is 0
                    // here and 1 for the centred title.
                    params[0] = c ? 575 : 100;
                    params[1] = 100 + r * pitch;
                    params[2] = 0;
                    line->configure(imgs, params);
                    line->setText(rows[r][c]);
                    // Appended after the loaded sprites, so write paints the copies last; this
                    // function's own reference is dropped once the list has the sprite.
                    l->getSprites()->addElement(line);
                    line->release();
                    imgs[0] = nullptr;
                    imgs[1] = nullptr;
                }
            // The title is centred.
            auto* title = new NewFontSprite();
            ImageArray imgs;
            imgs.setSize(2);
            imgs[0] = tmpl->getImage();
            imgs[1] = tmpl->getGlyphTable();
            IntArray params;
            params.setSize(3);
            params[0] = 400;
            params[1] = 60;
            params[2] = 1;
            title->configure(imgs, params);
            title->setText("Traditional");
            l->getSprites()->addElement(title);
            title->release();
            imgs[0] = nullptr;
            imgs[1] = nullptr;
            // The template keeps its place in the list but paints no text, leaving the centred
            // copy as the title.
            tmpl->setText("");
            s.button("bback", 0);
        }
        if (file == "trophy") {
            s.show("bg", false);
            for (const char* n : {"trophy0", "trophy2"}) s.show(n);
            s.frame("gleam", 1);
            // The gleam sits 200 right and 120 below the trophy sprite's position.
            s.get("gleam")->moveTo(s.get("trophy")->getX() + 200, s.get("trophy")->getY() + 120);
            s.get("sparkle1")->moveTo(180, 140);
            s.get("sparkle2")->moveTo(620, 200);
        }
        if (file == "instructions") s.frame("pages", 0);
        if (file == "pictures") {
            // The empty list: the cell templates stay hidden, the mode picked, nothing to act on.
            for (const char* n : {"select", "cell", "noThumb"}) s.show(n, false);
            s.button("picPrev", 0);
            s.show("picPrev", false);
            s.button("picNext", 0);
            s.show("picNext", false);
            s.button("picDelete", 0);
            s.button("picPlay", 0);
            s.frame("picTraditional", 3);
        }
        ok &= s.write(dir + "/screen-" + file + ".png");
    }
    // Closed only after every loader of the blocks above has gone out of scope.
    closeArchives();
    if (!ok) {
        std::fprintf(stderr, "tesselar-screenshots: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
