// The game's sound effects: short, soft-attacked sounds made from clicks of wood and ceramic,
// bells, plucks, thuds and filtered noise.
#include "tools/contentgen/audio/AudioContent.h"

#include "tools/contentgen/audio/Encoders.h"  // WAV and Ogg writers
#include "tools/contentgen/audio/Synth.h"     // voices

namespace contentgen::audio {

namespace {

using dsp::Signal;
using synth::ModeSpec;
using synth::Partial;

constexpr double R = kEffectRate;

enum class Format { Wav, Ogg };

struct Effect {
    std::string name;
    Format format;
    double peakDb;                 // level of the loudest sample, below full scale
    std::vector<Signal> channels;  // one (mono) or two (stereo)
};

// Pitches of the notes the effects use (equal temperament, A4 = 440 Hz).
double hz(int midi) { return dsp::noteHz(midi); }
enum : int { A4 = 69, B4 = 71, C5 = 72, D5 = 74, E5 = 76, Fs5 = 78, G5 = 79, A5 = 81, B5 = 83,
             C6 = 84, D6 = 86, E6 = 88, G6 = 91, A6 = 93, B6 = 95, C7 = 96 };

// A bright bell: nearly harmonic partials that die away faster the higher they are.
std::vector<Partial> bellParts(double ring) {
    return {{1.0, 1.0, ring}, {2.0, 0.35, ring * 0.5}, {3.01, 0.14, ring * 0.3},
            {4.17, 0.08, ring * 0.2}, {5.43, 0.05, ring * 0.12}};
}
// A marimba-like bar: fundamental, the fourth and the tenth partial of a tuned bar.
std::vector<Partial> malletParts(double ring) {
    return {{1.0, 1.0, ring}, {3.93, 0.28, ring * 0.25}, {9.98, 0.06, ring * 0.08}};
}
// A soft flute-like tone.
std::vector<Partial> fluteParts(double ring) {
    return {{1.0, 1.0, ring}, {2.0, 0.18, ring * 0.8}, {3.0, 0.07, ring * 0.6}};
}

Signal mono(double seconds) { return Signal(static_cast<size_t>(dsp::roundToLong(seconds * R)), 0.0); }

// Ceramic tile lifted from the board: a small bright knock and a lighter tick as it leaves.
Effect pick() {
    Signal s = mono(0.12);
    synth::addClick(s, R, 0.0, {{1850, 0.05, 1.0}, {2930, 0.035, 0.7}, {4470, 0.025, 0.45}, {420, 0.04, 0.5}},
                    0.0025, 1.0, 11);
    synth::addClick(s, R, 0.026, {{2350, 0.03, 1.0}, {3710, 0.02, 0.5}}, 0.002, 0.45, 12);
    synth::addSweep(s, R, 0.004, 900, 1500, 0.04, 0.004, 0.05, 0.08, 0.12);
    return {"sPick", Format::Wav, -4, {s}};
}

// Gentle falling phrase on a soft flute: A5 G5 E5 and a long D5 that settles.
Effect gameOver() {
    Signal s = mono(0.58);
    const int notes[] = {A5, G5, E5};
    for (int i = 0; i < 3; ++i) synth::addPartials(s, R, i * 0.11, hz(notes[i]), fluteParts(0.35), 0.012, 0.16, 0.8);
    synth::addPartials(s, R, 0.33, hz(D5), fluteParts(0.5), 0.015, 0.25, 0.9, 0.25, 5.5);
    synth::addNoiseBurst(s, R, 0.0, 2500, 0.01, 0.05, 0.1, 0.05, 21);  // breath at the start
    return {"sGameOver", Format::Ogg, -4, {s}};
}

// A soft tick for buttons.
Effect button() {
    Signal s = mono(0.06);
    synth::addClick(s, R, 0.0, {{2600, 0.012, 1.0}, {4100, 0.008, 0.5}}, 0.002, 1.0, 31);
    synth::addPartials(s, R, 0.0, 1200, {{1.0, 1.0, 0.02}}, 0.002, 0.05, 0.25);
    return {"sButton", Format::Wav, -8, {s}};
}

// Stone set down: a ceramic clack on a wooden board, a dull body thud and a tiny bounce.
Effect lay() {
    Signal s = mono(0.2);
    synth::addClick(s, R, 0.0, {{1250, 0.07, 1.0}, {2100, 0.05, 0.8}, {3300, 0.04, 0.5}, {5200, 0.02, 0.25}},
                    0.0025, 1.0, 41);
    synth::addSweep(s, R, 0.0, 190, 140, 0.05, 0.002, 0.08, 0.15, 0.5);
    synth::addClick(s, R, 0.019, {{1300, 0.04, 1.0}, {2250, 0.03, 0.6}}, 0.002, 0.28, 42);
    return {"sLay", Format::Wav, -3, {s}};
}

// Bright two-note chime: E6 then B6, the second a little to the right.
Effect bonus() {
    Signal l = mono(0.55), r = mono(0.55);
    Signal a, b;
    synth::addPartials(a, R, 0.0, hz(E6), bellParts(0.5), 0.003, 0.55, 0.7);
    synth::addPartials(b, R, 0.09, hz(B6), bellParts(0.45), 0.003, 0.46, 0.7);
    dsp::mixInto(l, a, 0, synth::panLeft(-0.35));
    dsp::mixInto(r, a, 0, synth::panRight(-0.35));
    dsp::mixInto(l, b, 0, synth::panLeft(0.35));
    dsp::mixInto(r, b, 0, synth::panRight(0.35));
    l.resize(r.size() > l.size() ? r.size() : l.size(), 0.0);
    r.resize(l.size(), 0.0);
    return {"sBonus", Format::Ogg, -3, {l, r}};
}

// Warning: two soft, hollow beeps (odd harmonics, like a muted square wave).
Effect warn() {
    Signal s = mono(0.3);
    std::vector<Partial> hollow = {{1.0, 1.0, 0.5}, {3.0, 0.22, 0.3}, {5.0, 0.07, 0.2}};
    for (int i = 0; i < 2; ++i) {
        Signal beep;
        synth::addPartials(beep, R, 0.0, hz(G5), hollow, 0.006, 0.085, 1.0);
        dsp::finishEdges(beep, 0, dsp::roundToLong(0.02 * R));
        dsp::mixInto(s, beep, dsp::roundToLong(i * 0.13 * R), 1.0);
    }
    return {"sWarn", Format::Wav, -7, {s}};
}

// Level done: a rising arpeggio C5 E5 G5 C6 E6 on mallets and bells, sweeping left to right.
Effect levelDone() {
    Signal l = mono(0.6), r = mono(0.6);
    const int notes[] = {C5, E5, G5, C6, E6};
    for (int i = 0; i < 5; ++i) {
        Signal n;
        double start = i * 0.07;
        double ring = i == 4 ? 0.55 : 0.35;
        synth::addPartials(n, R, 0.0, hz(notes[i]), malletParts(ring), 0.002, 0.6 - start, 0.8);
        synth::addPartials(n, R, 0.0, hz(notes[i] + 12), bellParts(ring * 0.6), 0.002, 0.6 - start, 0.18);
        double pan = -0.6 + 0.3 * i;
        dsp::mixInto(l, n, dsp::roundToLong(start * R), synth::panLeft(pan));
        dsp::mixInto(r, n, dsp::roundToLong(start * R), synth::panRight(pan));
    }
    l.resize(static_cast<size_t>(0.6 * R));
    r.resize(l.size());
    return {"sLevelDone", Format::Wav, -3, {l, r}};
}

// Feed: two bubbly upward bloops, as new stones drop into the queue.
Effect feed() {
    Signal s = mono(0.2);
    synth::addSweep(s, R, 0.0, 250, 700, 0.08, 0.006, 0.09, 0.12, 1.0, 0.15);
    synth::addSweep(s, R, 0.07, 420, 1050, 0.06, 0.005, 0.07, 0.13, 0.6, 0.1);
    synth::addClick(s, R, 0.0, {{900, 0.02, 1.0}}, 0.002, 0.25, 71);
    return {"sFeed", Format::Wav, -5, {s}};
}

// Discard: a door slides over (falling swoosh) and knocks shut on wood.
Effect discard() {
    Signal s = mono(0.35);
    synth::addNoiseSweep(s, R, 0.0, 1800, 600, 2.5, 0.12, 0.2, 1.2, 81);
    synth::addClick(s, R, 0.19, {{320, 0.08, 1.0}, {780, 0.05, 0.6}, {1500, 0.03, 0.35}}, 0.003, 1.0, 82);
    synth::addSweep(s, R, 0.19, 120, 95, 0.04, 0.002, 0.08, 0.15, 0.45);
    return {"sDiscard", Format::Wav, -4, {s}};
}

// Missed drop: a low, muted thud.
Effect miss() {
    Signal s = mono(0.2);
    synth::addSweep(s, R, 0.0, 140, 70, 0.06, 0.003, 0.12, 0.2, 1.0, 0.2);
    synth::addNoiseBurst(s, R, 0.0, 300, 0.002, 0.03, 0.06, 0.6, 91);
    return {"sMiss", Format::Wav, -4, {s}};
}

// Wand: a shimmer of little bells climbing a pentatonic scale over a rising airy whoosh.
Effect wand() {
    Signal s = mono(0.55);
    synth::addNoiseSweep(s, R, 0.0, 2000, 6500, 3.0, 0.25, 0.5, 0.6, 101);
    const int run[] = {C6, D6, E6, G6, A6, C7, D6 + 12, E6 + 12};
    dsp::Random rng(102);
    for (int i = 0; i < 8; ++i) {
        double start = i * 0.045 + rng.uniform() * 0.01;
        synth::addPartials(s, R, start, hz(run[i]), bellParts(0.18), 0.002, 0.5 - start, 0.35 + 0.04 * i);
    }
    return {"sWand", Format::Ogg, -4, {s}};
}

// Puzzle complete: "ta-da" - two quick notes and a ringing D major chord.
Effect puzzleDone() {
    Signal l = mono(0.6), r = mono(0.6);
    struct N { int note; double start; double pan; double gain; };
    const N notes[] = {{D5, 0.0, -0.3, 0.8}, {Fs5, 0.08, 0.3, 0.8}, {A5, 0.18, -0.5, 0.6},
                       {D6, 0.18, 0.0, 0.7}, {Fs5 + 12, 0.18, 0.5, 0.5}};
    for (const N& n : notes) {
        Signal v;
        synth::addPartials(v, R, 0.0, hz(n.note), bellParts(n.start > 0.1 ? 0.6 : 0.3), 0.003, 0.6 - n.start, n.gain);
        synth::addPartials(v, R, 0.0, hz(n.note - 12), malletParts(0.4), 0.003, 0.6 - n.start, n.gain * 0.5);
        dsp::mixInto(l, v, dsp::roundToLong(n.start * R), synth::panLeft(n.pan));
        dsp::mixInto(r, v, dsp::roundToLong(n.start * R), synth::panRight(n.pan));
    }
    l.resize(static_cast<size_t>(0.6 * R));
    r.resize(l.size());
    return {"sPuzzleDone", Format::Wav, -3, {l, r}};
}

// Hammer: a heavy thud, a sharp crack and ceramic shards scattering.
Effect hammer() {
    Signal s = mono(0.4);
    synth::addSweep(s, R, 0.0, 110, 60, 0.08, 0.002, 0.15, 0.25, 1.0, 0.3);
    synth::addNoiseBurst(s, R, 0.0, 2500, 0.002, 0.012, 0.04, 0.8, 121, true);
    dsp::Random rng(122);
    for (int i = 0; i < 10; ++i) {
        const double u1 = rng.uniform();  // named apart: the operands' order is the compiler's
        const double u2 = rng.uniform();
        double start = 0.03 + 0.22 * u1 * u2;
        double f = 3000 + 4000 * rng.uniform();
        double gain = 0.35 * (1.0 - start * 3.0);
        synth::addClick(s, R, start, {{f, 0.01 + 0.02 * rng.uniform(), 1.0}, {f * 1.47, 0.01, 0.5}},
                        0.002, gain, 123 + static_cast<uint64_t>(i));
    }
    s.resize(static_cast<size_t>(0.4 * R));
    return {"sHammer", Format::Wav, -3, {s}};
}

// Rotate: a quick two-click ratchet, the second higher.
Effect rotate() {
    Signal s = mono(0.1);
    synth::addClick(s, R, 0.0, {{2200, 0.02, 1.0}, {3400, 0.015, 0.5}}, 0.002, 1.0, 131);
    synth::addClick(s, R, 0.035, {{2650, 0.02, 1.0}, {3950, 0.015, 0.5}}, 0.002, 0.9, 132);
    synth::addNoiseBurst(s, R, 0.0, 3000, 0.01, 0.03, 0.06, 0.15, 133, true);
    s.resize(static_cast<size_t>(0.1 * R));
    return {"sRotate", Format::Wav, -7, {s}};
}

// Hint: a soft airy "ting" that glides up a fifth and shimmers.
Effect hint() {
    Signal s = mono(0.45);
    synth::addSweep(s, R, 0.0, hz(A5), hz(E6), 0.06, 0.02, 0.35, 0.45, 1.0, 0.15, 0.05);
    synth::addPartials(s, R, 0.06, hz(E6 + 12), {{1.0, 1.0, 0.25}}, 0.02, 0.39, 0.18);
    synth::addNoiseSweep(s, R, 0.0, 3000, 5000, 2.0, 0.05, 0.3, 0.06, 141);
    return {"sHint", Format::Wav, -5, {s}};
}

// Group cleared: a quick sparkling run up the pentatonic scale.
Effect group() {
    Signal s = mono(0.4);
    const int run[] = {C6, D6, E6, G6, A6};
    for (int i = 0; i < 5; ++i) {
        double start = i * 0.035;
        synth::addPartials(s, R, start, hz(run[i]), bellParts(i == 4 ? 0.3 : 0.15), 0.002, 0.4 - start, 0.7);
    }
    synth::addSweep(s, R, 0.0, 300, 800, 0.03, 0.002, 0.05, 0.08, 0.4);
    return {"sGroup", Format::Wav, -4, {s}};
}

// Map: a marker pops up (a bubble pop).
Effect pop() {
    Signal s = mono(0.1);
    synth::addSweep(s, R, 0.0, 400, 1200, 0.03, 0.002, 0.06, 0.1, 1.0, 0.1);
    synth::addClick(s, R, 0.0, {{1800, 0.015, 1.0}}, 0.002, 0.2, 151);
    return {"sPop", Format::Wav, -5, {s}};
}

// Map: a land stamp fades in - a warm swell with a bell on top.
Effect newStamp() {
    Signal s = mono(0.55);
    std::vector<Partial> warm = {{1.0, 1.0, 0.6}, {1.5, 0.5, 0.5}, {2.0, 0.35, 0.4}, {3.0, 0.1, 0.3}};
    synth::addPartials(s, R, 0.0, 220.0, warm, 0.08, 0.55, 0.8);
    synth::addPartials(s, R, 0.1, hz(A6), bellParts(0.35), 0.004, 0.45, 0.3);
    synth::addPartials(s, R, 0.16, hz(E6 + 12), bellParts(0.3), 0.004, 0.39, 0.18);
    return {"sNewStamp", Format::Wav, -5, {s}};
}

// Map: the ring glides to the next level - an airy whoosh moving left to right with a glissando.
Effect markerMove() {
    Signal m = mono(0.5);
    synth::addNoiseSweep(m, R, 0.0, 500, 2500, 3.0, 0.2, 0.5, 1.0, 161);
    synth::addSweep(m, R, 0.0, 600, 900, 0.4, 0.1, 0.4, 0.5, 0.25, 0.1);
    Signal l = m, r = m;
    for (size_t i = 0; i < m.size(); ++i) {
        double pan = -0.7 + 1.4 * static_cast<double>(i) / static_cast<double>(m.size());
        l[i] = m[i] * synth::panLeft(pan);
        r[i] = m[i] * synth::panRight(pan);
    }
    return {"sMarkerMove", Format::Ogg, -6, {l, r}};
}

GeneratedItem finish(Effect e) {
    // A 2.5 ms raised-cosine fade-in keeps even the clicks soft at their start.
    for (Signal& c : e.channels) dsp::finishEdges(c, dsp::roundToLong(0.0025 * R), dsp::roundToLong(0.006 * R));
    double p = 0;
    for (const Signal& c : e.channels) p = dsp::peak(c) > p ? dsp::peak(c) : p;
    double target = dsp::dbToGain(e.peakDb);
    if (e.format == Format::Ogg) target *= 0.92;  // room for the codec's overshoot
    if (p > 0)
        for (Signal& c : e.channels) dsp::scale(c, target / p);
    GeneratedItem item;
    item.name = e.name;
    if (e.format == Format::Wav) {
        item.bytes = encodeWav(e.channels, kEffectRate);
    } else {
        // One fixed serial per item, derived from its name, so streams never share one by chance.
        uint32_t serial = 0x7E55E1A0u;
        for (char ch : e.name) serial = serial * 31u + static_cast<uint8_t>(ch);
        item.bytes = encodeOgg(e.channels, kEffectRate, 0.5f, serial, e.name.c_str());
    }
    return item;
}

} // namespace

const std::vector<std::string>& soundSectionNames() {
    static const std::vector<std::string> names = {
        "sPick", "sGameOver", "sButton", "sLay", "sBonus", "sWarn", "sLevelDone", "sFeed",
        "sDiscard", "sMiss", "sWand", "sPuzzleDone", "sHammer", "sRotate", "sHint", "sGroup"};
    return names;
}

std::vector<GeneratedItem> generateSoundEffects() {
    std::vector<Effect (*)()> makers = {pick, gameOver, button, lay, bonus, warn, levelDone, feed,
                                        discard, miss, wand, puzzleDone, hammer, rotate, hint, group,
                                        pop, newStamp, markerMove};
    std::vector<GeneratedItem> items;
    for (auto make : makers) items.push_back(finish(make()));
    return items;
}

} // namespace contentgen::audio
