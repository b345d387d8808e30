// A player's picture file on its way to a level, on any bytes: the header's size, the decoding
// within its bounds, the background and thumbnail, the land chosen; and the same bytes read as
// a kept level file of each mode. (Making and proving a level takes a tenth of a second or more
// a picture, too slow to fuzz; its inputs are the background made here and the level files
// read here. Writing the background's JPEG is left out too: it is the same work on every
// 800 x 600 picture.)
#include <cstddef>
#include <cstdint>
#include <string>

#include "levelmaker/PictureLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    const bool sized = levelmaker::pictureSize(data, size, w, h);
    if (sized != (w > 0 && h > 0)) __builtin_trap();
    levelmaker::Picture picture;
    std::string message;
    if (levelmaker::decodePlayerPicture(data, size, picture, message)) {
        if (!message.empty() || picture.width < 1 || picture.height < 1 ||
            picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
            __builtin_trap();
        const levelmaker::Picture bg = levelmaker::backgroundOf(picture);
        if (bg.pixels.size() != 800u * 600u) __builtin_trap();
        for (uint32_t p : bg.pixels)
            if ((p >> 24) != 0xFF) __builtin_trap();
        const int land = levelmaker::suitedLand(bg);
        if (land < 1 || land > 3) __builtin_trap();
        if (levelmaker::thumbnailOf(bg).pixels.size() != 160u * 120u) __builtin_trap();
    } else if (message.empty() || !picture.pixels.empty()) {
        __builtin_trap();
    }
    for (int mode : {0, 2, 3}) {
        levelmaker::PictureLevel level;
        if (levelmaker::readLevelFile(data, size, mode, level)) {
            if (level.cells < 1 || level.land < 1 || level.land > 3) __builtin_trap();
            // What is read is written back the same.
            const std::string text = levelmaker::levelFileText(level);
            levelmaker::PictureLevel again;
            if (!levelmaker::readLevelFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), mode, again) ||
                again.formation != level.formation || again.offsetX != level.offsetX || again.level != level.level)
                __builtin_trap();
        } else if (level.cells != 0) {
            __builtin_trap();
        }
    }
    return 0;
}
