#pragma once
// The game's sound effects and music, synthesised from code.
//
// Every call produces the same bytes on every run and machine (fixed seeds, own oscillators,
// no clock or locale). The Ogg Vorbis items come from libvorbisenc with a fixed serial number;
// they are byte-identical between runs with the same libvorbis build.
#include <cstdint>   // uint8_t
#include <string>    // item names
#include <vector>    // item lists and bytes

namespace contentgen::audio {

// One archive item: its name (without the "+" the section text puts in front) and its bytes.
struct GeneratedItem {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The sample rate of every effect.
constexpr int kEffectRate = 22050;

// The names of the 16 indexed effects in the order of the "<sounds>" section of "datfile":
// 0 pick-up, 1 game over, 2 button, 3 lay, 4 bonus, 5 warning, 6 level complete, 7 feed,
// 8 discard, 9 missed drop, 10 wand, 11 puzzle complete, 12 hammer, 13 rotate, 14 hint,
// 15 group cleared. The section text writes each as "+" followed by the name.
const std::vector<std::string>& soundSectionNames();

// The 16 indexed effects (in index order) followed by the map's "sPop", "sNewStamp" and
// "sMarkerMove". Most are RIFF WAVE 16-bit PCM at 22050 Hz (mono, two in stereo); four are
// Ogg Vorbis. Each lasts 0.05 to 0.6 s and peaks below full scale.
std::vector<GeneratedItem> generateSoundEffects();

// "musicmenu", "music1", "music2", "music3", "musicwin": Scream Tracker 3 modules with 16-bit
// synthesised samples, each a loop of more than 60 seconds. S3M rather than XM because these
// item names carry no extension: the sound engine knows an S3M by its "SCRM" signature, while an
// XM is only taken as a module when its name ends in ".xm".
std::vector<GeneratedItem> generateMusic();

} // namespace contentgen::audio
