#pragma once
// A player's own picture made into a level of a timed mode: the picture file read within fixed
// bounds, the 800 x 600 background and thumbnail made of it, the land whose cells suit it, a
// board of a few minutes' play, and the proof (the level checker's own rule) that the bag of
// the level it plays covers the board.
#include <cstddef>  // size_t
#include <cstdint>  // pixels, bytes
#include <string>   // messages, formation text
#include <vector>   // pixels

#include "levelmaker/LevelCheck.h"  // ItemSource, the proof

namespace levelmaker {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top to bottom
};

// The bounds of a player's picture file, checked before any pixel memory is taken: the file's
// bytes, and the pixels its header names (a 50-megapixel photo passes; 20,000 x 20,000 does
// not). A JPEG is decoded at the smallest of libjpeg's scales that still covers the
// background, and a progressive JPEG may take at most kMaxJpegWorkBytes for its whole-image
// buffers.
constexpr size_t kMaxPictureBytes = 64u << 20;
constexpr uint64_t kMaxPicturePixels = 50'000'000;
constexpr size_t kMaxJpegWorkBytes = 400u << 20;

// The background every picture level shows, and its thumbnail.
constexpr int kBackgroundWidth = 800, kBackgroundHeight = 600;
constexpr int kThumbnailWidth = 160, kThumbnailHeight = 120;

// The width and height a PNG, GIF or JPEG file's header names, read without decoding it.
// False when the bytes are not such a file or its header is cut short or damaged.
bool pictureSize(const uint8_t* data, size_t size, int& width, int& height);

// Decodes a player's picture file (PNG, JPEG, GIF; an animated GIF gives its first frame; a
// JPEG is turned as its Exif orientation says, as a photo viewer shows it). False with one
// plain sentence for the player.
bool decodePlayerPicture(const uint8_t* data, size_t size, Picture& out, std::string& message);

// The level's 800 x 600 picture: the player's picture scaled to cover the open part of the play
// screen (inside the frame, between the top strip and the queue: x 20..780, y 44..410) and
// centred on it, cropped; under the frame, the strip and the queue it goes on as far as it
// reaches, then its edge repeats. Opaque: what shows through transparent parts is white.
Picture backgroundOf(const Picture& picture);
// The open part of a background at 160 x 120 (scaled to cover, centred); any other picture
// scaled to cover 160 x 120.
Picture thumbnailOf(const Picture& background);

// The land (1..3) whose cells suit the picture, from the directions its edges run in:
// level and upright edges (buildings, horizons, text) suit the squares of land 2; slanting
// ones (roofs, mountains, diagonals) the triangles of land 1; and a soft picture, or one whose
// edges run every way alike (faces, flowers, clouds), the octagons of land 3.
int suitedLand(const Picture& background);

struct PictureLevel {
    int mode = 0;           // 0 Traditional, 2 Revealer, 3 Strategery
    int level = 0;          // the mode's level (1..30) whose land, bag recipe and pace it plays
    int land = 0;           // 1..3
    std::string formation;  // formation text, as the mode's level item holds it
    int offsetX = 0, offsetY = 0;  // the level's "LevelOffsets" entry
    int cells = 0;
};

// The archive items of the level put in place of `level`'s own: its formation, its
// "LevelOffsets" entry and (when given) the background picture bytes; every other item comes
// from `base`.
class LevelInPlace : public levelcheck::ItemSource {
public:
    LevelInPlace(const levelcheck::ItemSource& base, const PictureLevel& level, std::vector<uint8_t> backgroundJpeg);
    const std::vector<uint8_t>* find(const std::string& name) const override;

private:
    const levelcheck::ItemSource& base;
    std::string formationName, offsetsName, backgroundName;
    std::vector<uint8_t> formation, offsets, background;
};

// The checker's verdict on the level over `background` (JPEG bytes): empty when the bag covers
// the board and every lone cell takes a one-cell stone (and the other rules hold), else the
// first fault.
std::string proveLevel(const levelcheck::ItemSource& items, const PictureLevel& level, const std::vector<uint8_t>& backgroundJpeg);

// Chooses the land whose cells suit the picture, a board sized for a few minutes of play, and
// the level whose bag fills it; proves it with levelcheck::check over `items` (the archive's
// items) with the board, offset and picture put in place of that level's own. A board that
// fails the proof is never returned: other figures and sizes are tried, then the other lands,
// then it gives up with a message. Modes 0, 2 and 3 only.
bool makePictureLevel(const Picture& background, int mode, const levelcheck::ItemSource& items, PictureLevel& out,
                      std::string& message);

// The level file: a first line "<level> <land> <offsetX> <offsetY>", then the formation text.
std::string levelFileText(const PictureLevel& level);
// Reads a level file of `mode`. False when it is damaged: a first line that is not four
// numbers, a level outside 1..30 or whose land is not `land`, offsets off the screen's
// reach, or a formation without cells.
bool readLevelFile(const uint8_t* data, size_t size, int mode, PictureLevel& out);

// The background as stored and proven: a baseline JPEG of fixed quality.
std::vector<uint8_t> encodeBackground(const Picture& background);
// The thumbnail as stored: an RGB PNG.
std::vector<uint8_t> encodeThumbnail(const Picture& thumbnail);

}  // namespace levelmaker
