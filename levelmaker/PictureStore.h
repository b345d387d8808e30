#pragma once
// The player's pictures, kept one folder each under a root folder (the game passes
// $XDG_DATA_HOME/Velmora/Tesselar/pictures). A folder's name is 16 hex digits of a hash of the
// picture file's bytes, so a picture already kept is not made twice and no outside text ever
// becomes a path. In it:
//   picture.jpg    the 800 x 600 background
//   thumb.png      its 160 x 120 thumbnail
//   name.txt       the file name the player gave, for display
//   level-<m>.txt  the level of mode m (0, 2, 3) once made: a first line
//                  "<level> <land> <offsetX> <offsetY>", then the formation text
// Every file is written under a temporary name and renamed into place. A damaged folder or
// level file counts as missing: it is skipped by the list and remade when the picture is added
// or the level asked for again.
#include <cstddef>  // size_t
#include <cstdint>  // bytes
#include <string>   // paths, names, messages
#include <vector>   // entries

#include "levelmaker/LevelCheck.h"    // ItemSource
#include "levelmaker/PictureLevel.h"  // PictureLevel

namespace levelmaker {

class PictureStore {
public:
    explicit PictureStore(std::string root);

    struct Entry {
        std::string id;      // the folder's name
        std::string name;    // for display
        std::string folder;  // its path
        long long added = 0; // seconds since 1970, when the background was written
    };
    // The kept pictures, newest first; folders that are not a whole kept picture are skipped.
    std::vector<Entry> list() const;

    // Keeps a picture file: decodes it (decodePlayerPicture) and writes its folder. `made` is
    // false when it was kept already (the same id, whole). False with a message for the player;
    // nothing kept is changed then.
    bool add(const uint8_t* data, size_t size, const std::string& name, std::string& id, bool& made, std::string& message);

    // The level of `mode` for the picture: read from its level file when that reads and still
    // proves over `items` (the game's archive items), else made with makePictureLevel and
    // written.
    bool level(const std::string& id, int mode, const levelcheck::ItemSource& items, PictureLevel& out, std::string& message);

    // Removes the picture's folder. False when there is no such picture.
    bool remove(const std::string& id);

    // The files of a kept picture ("" for an id that cannot be one).
    std::string backgroundPath(const std::string& id) const;
    std::string thumbnailPath(const std::string& id) const;

    // The id of a picture file: 16 lower-case hex digits of a 64-bit hash of its bytes.
    static std::string idOf(const uint8_t* data, size_t size);
    // True for a string that can be an id (16 lower-case hex digits, nothing else).
    static bool validId(const std::string& id);
    // The name as kept for display: control characters dropped, at most 200 bytes (never
    // cutting a UTF-8 character), "Picture" when nothing is left.
    static std::string displayName(const std::string& name);

private:
    std::string folderOf(const std::string& id) const;
    std::string root;
};

}  // namespace levelmaker
