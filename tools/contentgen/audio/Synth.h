#pragma once
// Small voices shared by the sound effects and the instrument samples. Each adds a sound into a
// buffer at a start time; buffers grow to fit. All arithmetic goes through Dsp.h, so the result
// is the same on every machine.
#include <cstdint>                          // seeds
#include <vector>                           // partial and mode lists
#include "tools/contentgen/audio/Dsp.h"     // Signal, oscillators, filters

namespace contentgen::audio::synth {

using dsp::Signal;

// One sine component of a struck or plucked tone: frequency ratio to the fundamental, amplitude,
// and the time in seconds it takes to fall by 60 dB.
struct Partial {
    double ratio;
    double amp;
    double decay;
};

// One resonance of a struck body (wood, ceramic): frequency, ring time to -60 dB, amplitude.
struct ModeSpec {
    double hz;
    double decay;
    double amp;
};

// Sum of partials over `hz`, each with a raised-cosine attack of `attack` seconds, `seconds` long.
// `vibratoDepth` (in semitones) and `vibratoHz` add a gentle vibrato that fades in over 0.15 s.
void addPartials(Signal& out, double rate, double start, double hz, const std::vector<Partial>& parts,
                 double attack, double seconds, double gain, double vibratoDepth = 0,
                 double vibratoHz = 0);

// A knock on a resonant body: a soft noise burst of `burst` seconds rings the modes.
void addClick(Signal& out, double rate, double start, const std::vector<ModeSpec>& modes,
              double burst, double gain, uint64_t seed);

// A sine whose pitch glides exponentially from hz0 to hz1 during `glide` seconds, with an
// attack-decay envelope; `harmonic2` and `harmonic3` add a little of the 2nd and 3rd harmonics.
void addSweep(Signal& out, double rate, double start, double hz0, double hz1, double glide,
              double attack, double decay, double seconds, double gain, double harmonic2 = 0,
              double harmonic3 = 0);

// Band-passed noise whose centre moves linearly from hz0 to hz1; the level follows a
// raised-cosine rise over `attack` and fall over the rest of `seconds`.
void addNoiseSweep(Signal& out, double rate, double start, double hz0, double hz1, double q,
                   double attack, double seconds, double gain, uint64_t seed);

// Low-passed noise burst with an attack-decay envelope (thuds, breath).
void addNoiseBurst(Signal& out, double rate, double start, double cutoff, double attack,
                   double decay, double seconds, double gain, uint64_t seed, bool highpass = false);

// Equal-power panning gains for a position from -1 (left) to 1 (right).
double panLeft(double pan);
double panRight(double pan);

} // namespace contentgen::audio::synth
