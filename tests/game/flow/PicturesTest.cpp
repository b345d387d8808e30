// A player's own picture, given at the main menu as a drop on the window gives it: kept, made
// into a level and played on its own board over the picture; kept only once; a file that is
// no picture tells the player and keeps nothing; a drop during a game is not taken; a won
// picture level keeps its best apart from the mode's records and lists the picture again.
#include <unistd.h>  // usleep

#include <fstream>
#include <string>
#include <vector>

#include "levelmaker/PictureLevel.h"
#include "levelmaker/PictureStore.h"
#include "sprites/DialogSprite.h"
#include "sprites/NewFontSprite.h"
#include "tests/game/flow/GameFixture.h"

namespace {

class Pictures : public GameFixture {
protected:
    // A photo-like picture: a sky running into a field, with a dark house in the middle.
    std::string writePicture(const char* name) {
        levelmaker::Picture p;
        p.width = 640;
        p.height = 480;
        p.pixels.resize(size_t(p.width * p.height));
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                uint32_t r = 90 + y * 100 / p.height, g = 140 + x * 60 / p.width, b = 220 - y * 120 / p.height;
                if (x > 250 && x < 390 && y > 200 && y < 330) r = g = b = 60;
                p.pixels[size_t(y * p.width + x)] = 0xFF000000u | r << 16 | g << 8 | b;
            }
        return writeFile(name, levelmaker::encodeBackground(p));
    }
    std::string writeFile(const char* name, const std::vector<uint8_t>& bytes) {
        const std::string path = configDir + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // The picture's level is made on a thread: waits for it, then runs a frame.
    void waitForPicture() {
        for (int i = 0; i < 30000 && canvas->isMakingPicture(); ++i) usleep(1000);
        ASSERT_FALSE(canvas->isMakingPicture());
        session->frames(1);
    }
    std::vector<levelmaker::PictureStore::Entry> kept() {
        return levelmaker::PictureStore(SkeletonCanvas::picturesFolder()).list();
    }
};

TEST_F(Pictures, ADroppedPictureIsKeptOnceAndPlayedOnItsOwnBoard) {
    const std::string path = writePicture("garden.jpg");
    canvas->setState(kMainMenu);
    canvas->fileDropped(path);
    waitForPicture();
    ASSERT_EQ(canvas->getState(), kPlaying);
    ASSERT_TRUE(canvas->isPictureLevel());
    EXPECT_EQ(canvas->getMode(), 0);  // Traditional unless another mode was picked
    EXPECT_EQ(canvas->getScore(), 0);
    const std::vector<levelmaker::PictureStore::Entry> list = kept();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "garden.jpg");
    EXPECT_EQ(canvas->getPictureId(), list[0].id);
    // The board is the kept level's, and the picture is the background.
    std::ifstream in(list[0].folder + "/level-0.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    levelmaker::PictureLevel pl;
    ASSERT_TRUE(levelmaker::readLevelFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0, pl));
    EXPECT_EQ(canvas->getLevel(), pl.level);
    EXPECT_EQ(canvas->getLand(), pl.land);
    EXPECT_EQ(int(canvas->getBoard().slotSprites().size()), pl.cells);
    Sprite* bg = sprite("TraditionalBG");
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->isVisible());
    ASSERT_NE(bg->getImage(), nullptr);
    EXPECT_EQ(bg->getImage()->getWidth(), 800);
    ASSERT_NE(waitForStone(), nullptr);

    // A drop during the game is not taken.
    canvas->fileDropped(writePicture("other.jpg"));
    EXPECT_FALSE(canvas->isMakingPicture());
    EXPECT_EQ(canvas->getState(), kPlaying);

    // Back at the menu the game is over; the same picture again is not kept twice.
    canvas->setState(kMainMenu);
    EXPECT_FALSE(canvas->isPictureLevel());
    canvas->fileDropped(path);
    waitForPicture();
    EXPECT_TRUE(canvas->isPictureLevel());
    EXPECT_EQ(kept().size(), 1u);
}

TEST_F(Pictures, AFileThatIsNoPictureTellsThePlayerAndKeepsNothing) {
    struct Case {
        const char* what;
        std::string path;
        const char* words;  // in the notice
    };
    std::vector<uint8_t> cut = levelmaker::encodeThumbnail(levelmaker::Picture{4, 4, std::vector<uint32_t>(16, 0xFF336699u)});
    cut.resize(cut.size() / 2);
    const Case cases[] = {
        {"a text file", writeFile("notes.png", {'h', 'e', 'l', 'l', 'o', '\n'}), "not a PNG, JPEG or GIF picture"},
        {"a PNG cut short", writeFile("cut.png", cut), "damaged"},
        {"an empty file", writeFile("empty.jpg", {}), "empty"},
        {"a missing file", configDir + "/nothing-here.png", "could not be opened"},
        {"a folder", configDir, "Only a picture file"},
    };
    // The notice's words, its lines joined by spaces.
    const auto noticeText = [&] {
        std::string all;
        auto* d = static_cast<DialogSprite*>(sprite("WebNotice"));
        for (int i = 0; i < d->childCount(); ++i) {
            Sprite* c = d->childAt(i);
            if (!c->instanceOf("NewFontSprite") || c->getName() == "Text") continue;
            all += std::string(static_cast<NewFontSprite*>(c)->getText().c_str()) + " ";
        }
        return all;
    };
    canvas->setState(kMainMenu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas->fileDropped(c.path);
        waitForPicture();
        EXPECT_EQ(canvas->getState(), kMainMenu);
        EXPECT_FALSE(canvas->isPictureLevel());
        ASSERT_TRUE(visible("WebNotice"));
        EXPECT_NE(noticeText().find(c.words), std::string::npos) << noticeText();
        EXPECT_TRUE(kept().empty());
        // Closed as the player closes it.
        int x = 0, y = 0;
        childCentre("WebNotice", "bok", x, y);
        session->click(x, y);
        session->frames(10);
        EXPECT_FALSE(visible("WebNotice"));
    }
}

TEST_F(Pictures, AWonPictureKeepsItsBestApartAndIsListedAgain) {
    canvas->setState(kMainMenu);
    canvas->fileDropped(writePicture("cat.jpg"));
    waitForPicture();
    ASSERT_TRUE(canvas->isPictureLevel());
    const std::string id = canvas->getPictureId();
    const int highest = canvas->getRecords().highestLevel(0);
    session->frames(50);
    canvas->setScore(730);
    canvas->setState(kLevelComplete);
    for (int i = 0; i < 400 && canvas->getState() == kLevelComplete; ++i) session->frames(1);
    EXPECT_EQ(canvas->getState(), kMainMenu);
    EXPECT_FALSE(canvas->isPictureLevel());
    EXPECT_EQ(user->readInt(String(("SOMEBODY\\PICTURES\\" + id + "\\BEST0").c_str()), 0), 730);
    EXPECT_GE(user->readInt(String(("SOMEBODY\\PICTURES\\" + id + "\\TIME0").c_str()), -1), 2);
    canvas->getRecords().setUser(user.get());
    EXPECT_EQ(canvas->getRecords().highestLevel(0), highest);  // the mode's own progress is untouched
    if (canvas->findSprite("Pictures")) {
        EXPECT_TRUE(canvas->arePicturesOpen());
        EXPECT_TRUE(visible("Pictures"));
    }
}

}  // namespace
