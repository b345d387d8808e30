#pragma once
// A small scene shared by the rendered checks: a background; a dialog holding a panel, an
// enabled and a disabled button, a bitmap-font title and a number; and a container fading in.
// checkFirstFrames and checkLaterFrames drive it through any frame driver D offering
//   void add(Sprite*); void frameStep(); bool tick(); void render();
//   uint32_t at(int x, int y); void poke(int x, int y, uint32_t v); Rectangle dirtyRect();
// (tick and render being the canvas's two frame steps).
#include <gtest/gtest.h>

#include "SpriteTestUtil.h"
#include "gfx/Blend.h"
#include "platform/Locale.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/NumberSprite.h"

namespace spritetest {

const uint32_t kBackground = 0xFF203040, kPanel = 0xFF806040;
const uint32_t kNormal = 0xFF00A000, kHover = 0xFF00FF00, kDisabled = 0xFF808080;
const uint32_t kPoison = 0xFFDEAD00;

inline uint32_t cellColour(int cell) { return 0xFF400000u + uint32_t(cell) * 0x10u; }

struct SceneSprites {
    SceneSprites() {
        platform::setNumberSeparators('.', ',');
        NumberSprite::readSeparators();

        bg = block(0, 0, 800, 600, kBackground);
        Images none{};
        dialog = adopt(new DialogSprite());
        Params dp{200, 150, 400, 300, 0, 1};
        dialog->configure(none.list, dp.ints);
        panel = block(0, 0, 400, 300, kPanel);
        dialog->appendChild(panel.get());

        Ref<Image> buttonSheet =
            painted(180, 30, [](int x, int) { return x < 60 ? kNormal : x < 120 ? kHover : kDisabled; });
        ok = button(buttonSheet.get(), 20, 240, 1);
        no = button(buttonSheet.get(), 120, 240, 0);
        dialog->appendChild(ok.get());
        dialog->appendChild(no.get());

        title = font.line(20, 20, 0, "AB");
        dialog->appendChild(title.get());

        Ref<Image> strip = painted(15 * 8, 10, [](int x, int) { return cellColour(x / 8); });
        score = adopt(new NumberSprite());
        Images si{strip.get()};
        Params sp{380, 20, 2, 1234};
        score->configure(si.list, sp.ints);
        dialog->appendChild(score.get());

        fader = adopt(new FancyContainer());
        Params fp{50, 450, 100, 100};
        fader->configure(none.list, fp.ints);
        Ref<Sprite> white = block(0, 0, 100, 100, 0xFFFFFFFF);
        fader->appendChild(white.get());
        fader->setVisible(false);
    }
    ~SceneSprites() {
        platform::setNumberSeparators('.', ',');
        NumberSprite::readSeparators();
    }
    // The top-level sprites, bottom first; the fade starts.
    template <class D>
    void addTo(D& driver) {
        driver.add(bg.get());
        driver.add(dialog.get());
        driver.add(fader.get());
        fader->fadeIn();
    }

    static Ref<Sprite> block(int x, int y, int w, int h, uint32_t colour) {
        Ref<Sprite> s = adopt(new Sprite());
        Ref<Image> img = solid(w, h, colour);
        s->setImage(img.get());
        s->moveTo(x, y);
        return s;
    }
    static Ref<ButtonSprite> button(Image* sheet, int x, int y, int state) {
        Ref<ButtonSprite> b = adopt(new ButtonSprite());
        Images images{sheet};
        Params p{x, y, 3, 1, 1, 0, 2, state};
        b->configure(images.list, p.ints);
        return b;
    }

    BitmapFont font;
    Ref<Sprite> bg, panel;
    Ref<DialogSprite> dialog;
    Ref<ButtonSprite> ok, no;
    Ref<NewFontSprite> title;
    Ref<NumberSprite> score;
    Ref<FancyContainer> fader;
};

// After three frames: every sprite drawn, the container at alpha 60.
template <class D>
void checkFirstFrames(SceneSprites& s, D& stage) {
    s.addTo(stage);
    for (int i = 0; i < 3; ++i) stage.frameStep();
    ASSERT_EQ(s.fader->getAlpha(), 60);

    EXPECT_EQ(stage.at(10, 10), kBackground);
    EXPECT_EQ(stage.at(799, 599), kBackground);
    EXPECT_EQ(stage.at(199, 300), kBackground);   // just left of the dialog
    EXPECT_EQ(stage.at(200, 300), kPanel);
    EXPECT_EQ(stage.at(599, 449), kPanel);
    EXPECT_EQ(stage.at(600, 449), kBackground);
    // Buttons: normal and disabled frames, 60 x 30.
    EXPECT_EQ(stage.at(225, 395), kNormal);
    EXPECT_EQ(stage.at(279, 419), kNormal);
    EXPECT_EQ(stage.at(280, 419), kPanel);
    EXPECT_EQ(stage.at(325, 395), kDisabled);
    // The bitmap-font title "AB" at dialog (20, 20): red "A" 4 wide, then blue "B".
    EXPECT_EQ(stage.at(220, 171), 0xFFFF0000u);
    EXPECT_EQ(stage.at(223, 174), 0xFFFF0000u);
    EXPECT_EQ(stage.at(224, 171), 0xFF0000FFu);
    EXPECT_EQ(stage.at(229, 171), kPanel);
    EXPECT_EQ(stage.at(220, 175), kPanel);
    // The number 1,234, right edge at dialog x 380 (screen 580), 8-pixel cells: 36 pixels.
    EXPECT_EQ(stage.at(543, 175), kPanel);
    EXPECT_EQ(stage.at(544, 175), cellColour(5 + 1));
    EXPECT_EQ(stage.at(553, 175), cellColour(3));      // the thousands mark, a half cell
    EXPECT_EQ(stage.at(556, 175), cellColour(5 + 2));
    EXPECT_EQ(stage.at(579, 175), cellColour(5 + 4));
    EXPECT_EQ(stage.at(580, 175), kPanel);
    // The container fading in: white over the background at alpha 60.
    blend::Params at60;
    at60.level = 60;
    EXPECT_EQ(stage.at(100, 500), blend::pixel(kBackground, 0xFFFFFFFF, at60));
    EXPECT_EQ(stage.at(49, 500), kBackground);
    EXPECT_EQ(stage.at(150, 500), kBackground);
}

// Later frames repaint only what changed: pixels poked outside the changes stay.
template <class D>
void checkLaterFrames(SceneSprites& s, D& stage) {
    s.addTo(stage);
    for (int i = 0; i < 7; ++i) stage.frameStep();
    EXPECT_EQ(stage.at(100, 500), 0xFFFFFFFFu);  // the fade is over
    EXPECT_FALSE(s.fader->isFadingIn());

    // Nothing changes: nothing is repainted.
    stage.poke(10, 10, kPoison);
    stage.poke(700, 500, kPoison);
    stage.poke(300, 300, kPoison);  // on the dialog's panel
    EXPECT_FALSE(stage.tick());
    stage.render();
    EXPECT_EQ(stage.at(300, 300), kPoison);

    // The pointer enters the OK button: only the button's area is stale.
    SpriteEvent move(SpriteEvent::MOUSE_MOVE, 225, 395);
    EXPECT_TRUE(s.dialog->mouseMove(&move));
    EXPECT_TRUE(stage.tick());
    EXPECT_TRUE(sameRect(stage.dirtyRect(), 220, 390, 60, 30));
    stage.render();
    EXPECT_EQ(stage.at(225, 395), kHover);
    EXPECT_EQ(stage.at(10, 10), kPoison);
    EXPECT_EQ(stage.at(700, 500), kPoison);
    EXPECT_EQ(stage.at(300, 300), kPoison);

    // A wider number marks its old and new extent only.
    s.score->setValue(1234567);
    stage.tick();
    EXPECT_TRUE(sameRect(stage.dirtyRect(), 580 - 64, 170, 64, 10));
    stage.render();
    EXPECT_EQ(stage.at(580 - 64, 175), cellColour(5 + 1));
    EXPECT_EQ(stage.at(300, 300), kPoison);

    // Hiding the dialog repaints its whole area from the background.
    s.dialog->setVisible(false);
    stage.frameStep();
    EXPECT_EQ(stage.at(300, 300), kBackground);
    EXPECT_EQ(stage.at(225, 395), kBackground);
    EXPECT_EQ(stage.at(10, 10), kPoison);
    EXPECT_EQ(s.ok->getState(), 1);  // hiding dropped the hover look
}

}  // namespace spritetest
