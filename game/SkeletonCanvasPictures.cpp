// The game canvas, part three: the player's own pictures.  A picture dropped on the window (or
// named with --picture) is kept in the player's store and made into a level on a job thread;
// "Your Pictures" lists the kept ones to play again or delete.  A picture level plays the rules
// of one of the mode's own levels (its land, bag and pace) on the picture's own board, scores
// from nothing, and keeps its best score and time apart from the mode's records.
#include <cstdio>   // stderr
#include <cstdlib>  // getenv
#include <fstream>  // thumbnails
#include <iterator> // istreambuf_iterator
#include <map>      // the archive's items read so far
#include <optional> // an item found or not
#include <mutex>    // their lock

#include "game/SkeletonCanvas.h"
#include "game/flow/ScreenLinks.h"    // PicturesLink, NoticeLink
#include "levelmaker/PictureStore.h"  // the kept pictures
#include "resources/User.h"           // best scores

namespace {

// The archive's items, read when the checker first asks for them (from the job's thread).
class ArchiveItems : public levelcheck::ItemSource {
public:
    explicit ArchiveItems(bool (*reader)(const String&, std::vector<uint8_t>&)) : read(reader) {}
    const std::vector<uint8_t>* find(const std::string& name) const override {
        std::lock_guard<std::mutex> g(lock);
        auto it = cache.find(name);
        if (it == cache.end()) {
            std::vector<uint8_t> bytes;
            const bool found = read(String(name.c_str()), bytes);
            it = cache.emplace(name, found ? std::optional<std::vector<uint8_t>>(std::move(bytes)) : std::nullopt).first;
        }
        return it->second ? &*it->second : nullptr;
    }

private:
    bool (*read)(const String&, std::vector<uint8_t>&);
    mutable std::mutex lock;
    mutable std::map<std::string, std::optional<std::vector<uint8_t>>> cache;
};

String bestName(const std::string& id, const char* what, int mode) {
    std::string p = "SOMEBODY\\PICTURES\\" + id + "\\" + what + std::to_string(mode);
    return String(p.c_str());
}

bool playableMode(int m) { return m == geometry::kTraditional || m == geometry::kRevealer || m == geometry::kStrategery; }

}  // namespace

std::string SkeletonCanvas::picturesFolder() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {  // a relative value is to be ignored
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : "/tmp") + "/.local/share";
    }
    return base + "/Velmora/Tesselar/pictures";
}

int SkeletonCanvas::pickedPictureMode() {
    User* user = getSettings();
    const int m = user ? user->readInt(String("PICTUREMODE"), 0) : 0;
    return playableMode(m) ? m : 0;
}

PictureJob& SkeletonCanvas::pictureJobber() {
    if (!pictureJob) {
        if (!archiveItems) archiveItems = std::make_shared<ArchiveItems>(&SkeletonCanvas::readItem);
        pictureJob = std::make_unique<PictureJob>(picturesFolder(), archiveItems);
    }
    return *pictureJob;
}

void SkeletonCanvas::fileDropped(const std::string& path) {
    ObjectLock hold(this);
    // Taken at the main menu, on the map and in "Your Pictures"; a game in play is not
    // interrupted by a picture dropped by mistake.
    if (state != kMainMenu) {
        std::fprintf(stderr, "tesselar: a picture dropped during a game is not taken; drop it at the main menu\n");
        return;
    }
    makePictureLevel(path);
}

void SkeletonCanvas::makePictureLevel(const std::string& path) {
    // Dropped on a mode's map: that mode; elsewhere the one picked in "Your Pictures".
    SpriteBase* map = findSprite("MapScreen");
    const int m = map && map->isVisible() && playableMode(mode) ? mode : pickedPictureMode();
    if (!pictureJobber().startFile(path, m)) {
        pictureNotice("Your last picture is still being made into a level; drop this one again in a moment.");
        return;
    }
    pictureNotice("Making a level of your picture...");
}

void SkeletonCanvas::pictureNotice(const std::string& text) {
    if (PicturesLink* list = linkOf<PicturesLink>(findSprite("Pictures")); list && picturesOpen) {
        list->showMessage(text.c_str());
        return;
    }
    if (NoticeLink* notice = linkOf<NoticeLink>(findSprite("WebNotice"))) notice->showNotice(text.c_str());
}

void SkeletonCanvas::openPictures(const std::string& selected, int listMode) {
    PicturesLink* list = linkOf<PicturesLink>(findSprite("Pictures"));
    if (!list) return;
    std::vector<PicturesLink::Item> items;
    levelmaker::PictureStore store(picturesFolder());
    User* user = getSettings();
    for (const levelmaker::PictureStore::Entry& e : store.list()) {
        PicturesLink::Item item;
        item.id = e.id;
        item.name = e.name;
        std::ifstream in(store.thumbnailPath(e.id), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!bytes.empty()) item.thumbnail = adopt(new Image(bytes.data(), int(bytes.size())));
        for (int m = 0; m < 4; ++m) {
            item.bestScore[m] = user ? user->readInt(bestName(e.id, "BEST", m), 0) : 0;
            item.bestSeconds[m] = user ? user->readInt(bestName(e.id, "TIME", m), 0) : 0;
        }
        items.push_back(std::move(item));
    }
    list->openList(items, playableMode(listMode) ? listMode : pickedPictureMode(), selected);
    showNamed("Pictures", true);
    picturesOpen = true;
}

void SkeletonCanvas::closePictures() {
    if (PicturesLink* list = linkOf<PicturesLink>(findSprite("Pictures"))) list->closeList();
    showNamed("Pictures", false);
    picturesOpen = false;
}

void SkeletonCanvas::tickPictures() {
    // --picture: looked for once, when the menu first shows (later files come as drops).
    if (!startupFileTaken && state == kMainMenu) {
        startupFileTaken = true;
        const std::string path = takeStartupFile();
        if (!path.empty()) makePictureLevel(path);
    }
    if (pictureJob) {
        PictureJob::Outcome outcome;
        if (pictureJob->take(outcome)) {
            if (!outcome.ok) {
                std::fprintf(stderr, "tesselar: %s\n", outcome.message.c_str());
                pictureNotice(outcome.message);
                if (picturesOpen) openPictures(std::string());
            } else if (state == kMainMenu) {
                beginPictureLevel(outcome);
            }
        }
    }
    if (!picturesOpen) return;
    PicturesLink* list = linkOf<PicturesLink>(findSprite("Pictures"));
    if (!list) return;
    const PicturesLink::Request r = list->takeRequest();
    switch (r.kind) {
    case PicturesLink::Request::Play:
        if (User* user = getSettings(); user && playableMode(r.mode)) user->writeInt(String("PICTUREMODE"), r.mode);
        if (!pictureJobber().startKept(r.id, playableMode(r.mode) ? r.mode : 0))
            list->showMessage("A picture is still being made into a level; a moment, please.");
        else
            list->showMessage("Making the level...");
        break;
    case PicturesLink::Request::Delete:
        if (pictureJob && pictureJob->isRunning()) {
            list->showMessage("A picture is still being made into a level; a moment, please.");
        } else {
            levelmaker::PictureStore(picturesFolder()).remove(r.id);
            openPictures(std::string(), list->getPickedMode());  // the mode the player is looking at
        }
        break;
    case PicturesLink::Request::Back:
        closePictures();
        break;
    default:
        break;
    }
}

void SkeletonCanvas::beginPictureLevel(PictureJob::Outcome& o) {
    const levelmaker::PictureLevel& pl = o.level;
    if (!playableMode(pl.mode) || pl.level < 1 || pl.level >= getLevelLimit(pl.mode)) {
        pictureNotice("The level made of the picture cannot be played.");
        return;
    }
    Ref<Image> background = adopt(new Image(o.background.data(), int(o.background.size())));
    if (!background->isLoaded()) {
        pictureNotice("The kept picture could not be read again.");
        return;
    }
    closePictures();
    showNamed("MapScreen", false);
    showNamed("WebNotice", false);  // "Making a level..."
    picturePlay = PicturePlay();
    picturePlay.active = true;
    picturePlay.id = o.id;
    picturePlay.mode = pl.mode;
    picturePlay.level = pl.level;
    picturePlay.land = pl.land;
    picturePlay.formation = pl.formation;
    picturePlay.offsetX = pl.offsetX;
    picturePlay.offsetY = pl.offsetY;
    picturePlay.background = background;
    setMode(pl.mode);
    levelFinished = false;
    score = 0;
    beginLevel(pl.level);
}

void SkeletonCanvas::savePictureBest() {
    User* user = getSettings();
    if (!user || !picturePlay.active) return;
    const int points = getLevelPoints() > 0 ? getLevelPoints() : 0;
    const int seconds = picturePlay.ticks / 25;
    const String best = bestName(picturePlay.id, "BEST", picturePlay.mode);
    if (points > user->readInt(best, 0)) {
        user->writeInt(best, points);
        user->writeInt(bestName(picturePlay.id, "TIME", picturePlay.mode), seconds);
    }
}

void SkeletonCanvas::endPictureLevel() {
    const std::string id = picturePlay.id;
    picturePlay = PicturePlay();
    setState(kMainMenu);
    openPictures(id);
}
