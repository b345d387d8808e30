#pragma once
// The synthesised instrument samples of the music modules.
#include "tools/contentgen/audio/S3mWriter.h"  // S3mSample

namespace contentgen::audio {

enum class Instrument { Pad, Flute, Pluck, Bell, Mallet, Bass, Kick, Rim, Shaker, Clap, Count };

// Builds the sample of an instrument. Tuned instruments play their pitch at the note given in
// the pattern (C-4 = middle C); sustained ones (pad, flute) loop over a whole number of periods
// of every partial, so the loop joins without a step. Drums sound as recorded at C-4.
S3mSample makeInstrument(Instrument instrument);

// Whether the instrument's sample loops (a note sounds until it is faded or replaced).
bool isSustained(Instrument instrument);

} // namespace contentgen::audio
