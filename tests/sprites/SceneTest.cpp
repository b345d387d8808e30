// A small scene drawn into an 800 x 600 back buffer the way the canvas draws its frames:
// every sprite ticks its stale area into one region, then the sprites meeting the region are
// painted through a graphics clipped to it.  Pixels are checked at a few known places.
#include <gtest/gtest.h>

#include "SpriteTestUtil.h"
#include "gfx/Blend.h"
#include "platform/Locale.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/NumberSprite.h"

using namespace spritetest;

namespace {

const uint32_t kBackground = 0xFF203040, kPanel = 0xFF806040;
const uint32_t kNormal = 0xFF00A000, kHover = 0xFF00FF00, kDisabled = 0xFF808080;
const uint32_t kPoison = 0xFFDEAD00;

uint32_t cellColour(int cell) { return 0xFF400000u + uint32_t(cell) * 0x10u; }

class Scene : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setNumberSeparators('.', ',');
        NumberSprite::readSeparators();

        bg = block(0, 0, 800, 600, kBackground);
        stage.add(bg.get());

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
        stage.add(dialog.get());

        fader = adopt(new FancyContainer());
        Params fp{50, 450, 100, 100};
        fader->configure(none.list, fp.ints);
        Ref<Sprite> white = block(0, 0, 100, 100, 0xFFFFFFFF);
        fader->appendChild(white.get());
        fader->setVisible(false);
        stage.add(fader.get());
        fader->fadeIn();
    }
    void TearDown() override {
        platform::setNumberSeparators('.', ',');
        NumberSprite::readSeparators();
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

    Stage stage{800, 600, 0xFF000000};
    BitmapFont font;
    Ref<Sprite> bg, panel;
    Ref<DialogSprite> dialog;
    Ref<ButtonSprite> ok, no;
    Ref<NewFontSprite> title;
    Ref<NumberSprite> score;
    Ref<FancyContainer> fader;
};

}  // namespace

TEST_F(Scene, FirstFramesDrawEverySprite) {
    for (int i = 0; i < 3; ++i) stage.frameStep();
    ASSERT_EQ(fader->getAlpha(), 60);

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

TEST_F(Scene, LaterFramesRepaintOnlyWhatChanged) {
    for (int i = 0; i < 7; ++i) stage.frameStep();
    EXPECT_EQ(stage.at(100, 500), 0xFFFFFFFFu);  // the fade is over
    EXPECT_FALSE(fader->isFadingIn());

    // Nothing changes: nothing is repainted.
    stage.buffer->pixels()[10 * 800 + 10] = kPoison;
    stage.buffer->pixels()[500 * 800 + 700] = kPoison;
    stage.buffer->pixels()[300 * 800 + 300] = kPoison;  // on the dialog's panel
    EXPECT_FALSE(stage.tick());
    EXPECT_EQ(stage.render(), 0);

    // The pointer enters the OK button: only the button's area is stale.
    SpriteEvent move(SpriteEvent::MOUSE_MOVE, 225, 395);
    EXPECT_TRUE(dialog->mouseMove(&move));
    EXPECT_TRUE(stage.tick());
    EXPECT_TRUE(sameRect(stage.dirty, 220, 390, 60, 30));
    EXPECT_EQ(stage.render(), 2);  // the background and the dialog meet it; the fader does not
    EXPECT_EQ(stage.at(225, 395), kHover);
    EXPECT_EQ(stage.at(10, 10), kPoison);
    EXPECT_EQ(stage.at(700, 500), kPoison);
    EXPECT_EQ(stage.at(300, 300), kPoison);

    // A wider number marks its old and new extent only.
    score->setValue(1234567);
    stage.tick();
    EXPECT_TRUE(sameRect(stage.dirty, 580 - 64, 170, 64, 10));
    stage.render();
    EXPECT_EQ(stage.at(580 - 64, 175), cellColour(5 + 1));
    EXPECT_EQ(stage.at(300, 300), kPoison);

    // Hiding the dialog repaints its whole area from the background.
    dialog->setVisible(false);
    stage.frameStep();
    EXPECT_EQ(stage.at(300, 300), kBackground);
    EXPECT_EQ(stage.at(225, 395), kBackground);
    EXPECT_EQ(stage.at(10, 10), kPoison);
    EXPECT_EQ(ok->getState(), 1);  // hiding dropped the hover look
}
