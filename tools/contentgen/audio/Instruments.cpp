#include "tools/contentgen/audio/Instruments.h"

#include <cmath>                               // sqrt (correctly rounded)
#include "tools/contentgen/audio/Encoders.h"   // toPcm16
#include "tools/contentgen/audio/Synth.h"      // voices

namespace contentgen::audio {

namespace {

using dsp::Signal;

constexpr double kMiddleC = 261.62556530059862;  // C4 in Hz
constexpr double kLevel = 0.9;                   // peak of every sample

// A tuned sample holds a tone whose period is `period` samples at its base note. The rate
// that plays note C-4 is then middle C times the period, whatever the base note is.
uint32_t c2spdForPeriod(int period) { return static_cast<uint32_t>(dsp::roundToLong(kMiddleC * period)); }

S3mSample toSample(const char* name, const Signal& s, uint32_t c2spd) {
    S3mSample out;
    out.name = name;
    out.c2spd = c2spd;
    out.data.reserve(s.size());
    for (double v : s) out.data.push_back(toPcm16(v));
    return out;
}

void normalizeTo(Signal& s, double level) { dsp::normalize(s, level); }

// Phase in turns of a component that completes `cycles` cycles every `loop` samples, at sample n.
// Integer arithmetic keeps it exactly periodic.
double loopPhase(long n, long cycles, long loop) {
    return static_cast<double>((n * cycles) % loop) / static_cast<double>(loop);
}

// Soft pad: three slightly detuned sawtooth-like voices with rolled-off harmonics. The middle
// voice makes 200 cycles per loop and the others 199 and 201, so each partial completes a whole
// number of cycles in the loop.
S3mSample pad() {
    const int period = 84;
    const long cycles = 200;
    const long loop = period * cycles;
    const long attack = 6000, loopStart = 8400;
    Signal s(static_cast<size_t>(loopStart + loop), 0.0);
    dsp::Random rng(0x9AD);
    struct Voice { long cycles; double amp; };
    const Voice voices[] = {{cycles - 1, 0.6}, {cycles, 1.0}, {cycles + 1, 0.6}};
    for (const Voice& v : voices) {
        for (int h = 1; h <= 12; ++h) {
            double amp = v.amp / h / (1.0 + (h / 3.0) * (h / 3.0));
            double offset = rng.uniform();
            for (long n = 0; n < static_cast<long>(s.size()); ++n)
                s[n] += amp * dsp::sinTurns(loopPhase(n, v.cycles * h, loop) + offset);
        }
    }
    for (long n = 0; n < attack; ++n) s[n] *= dsp::fadeIn(static_cast<double>(n), attack);
    normalizeTo(s, kLevel);
    S3mSample out = toSample("soft pad", s, c2spdForPeriod(period));
    out.loop = true;
    out.loopStart = static_cast<uint32_t>(loopStart);
    out.loopEnd = static_cast<uint32_t>(loopStart + loop);
    return out;
}

// Flute: a soft tone with a breathy onset and a vibrato that grows in. The vibrato makes five
// cycles per loop and the tone 523 (one second at C-5), so the loop is seamless.
S3mSample flute() {
    const int period = 42;  // at C-5: 21977 samples per second
    const long cycles = 523;
    const long loop = period * cycles;
    const long vibratoCycles = 5;
    const long attack = 1500, vibratoIn = 6600, loopStart = 8000;
    const double depth = 0.012;  // relative frequency swing
    const double swing = depth * static_cast<double>(loop) / (period * 2.0 * dsp::kPi * vibratoCycles);
    Signal s(static_cast<size_t>(loopStart + loop), 0.0);
    const double amps[] = {1.0, 0.3, 0.12, 0.05, 0.02};
    for (long n = 0; n < static_cast<long>(s.size()); ++n) {
        double grow = dsp::fadeIn(static_cast<double>(n - 1500), vibratoIn - 1500);
        double vib = grow * swing * (1.0 - dsp::cosTurns(loopPhase(n, vibratoCycles, loop)));
        double sum = 0;
        for (int h = 1; h <= 5; ++h)
            sum += amps[h - 1] * dsp::sinTurns(static_cast<double>((n * h) % period) / period + h * vib);
        s[n] = sum * dsp::fadeIn(static_cast<double>(n), attack);
    }
    // Breath: band-passed noise in the onset only, gone before the loop starts.
    dsp::Random rng(0xF1);
    dsp::Svf bp(2600, 1.2, 21977);
    for (long n = 0; n < 5000; ++n) {
        bp.run(rng.bipolar());
        double env = dsp::envelopeAD(static_cast<double>(n) / 21977.0, 0.02, 0.12);
        s[n] += bp.band * 0.5 * env;
    }
    normalizeTo(s, kLevel);
    S3mSample out = toSample("flute", s, c2spdForPeriod(period));
    out.loop = true;
    out.loopStart = static_cast<uint32_t>(loopStart);
    out.loopEnd = static_cast<uint32_t>(loopStart + loop);
    return out;
}

// Struck or plucked tones from a partial list; `period` samples per cycle at the base frequency.
Signal partialTone(double baseHz, int period, const std::vector<synth::Partial>& parts, double attack,
                   double seconds) {
    Signal s;
    synth::addPartials(s, baseHz * period, 0.0, baseHz, parts, attack, seconds, 1.0);
    dsp::finishEdges(s, 0, dsp::roundToLong(0.05 * baseHz * period));
    return s;
}

// Harp-like pluck: a string plucked near its end, slightly stiff, upper partials dying first.
S3mSample pluck() {
    const double base = kMiddleC * 2;  // C-5
    std::vector<synth::Partial> parts;
    for (int h = 1; h <= 16; ++h) {
        double beta = 0.18;
        double shape = dsp::sinTurns(0.5 * h * beta);
        if (shape < 0) shape = -shape;
        double amp = shape / (h * std::sqrt(static_cast<double>(h)));
        double ratio = h * std::sqrt(1.0 + 0.0002 * h * h);
        parts.push_back({ratio, amp, 1.6 / (1.0 + 0.35 * (h - 1))});
    }
    Signal s = partialTone(base, 42, parts, 0.002, 1.4);
    normalizeTo(s, kLevel);
    return toSample("pluck", s, c2spdForPeriod(42));
}

// Celesta-like bell: a bright fundamental over a few inharmonic partials.
S3mSample bell() {
    const double base = kMiddleC * 4;  // C-6
    std::vector<synth::Partial> parts = {{1.0, 1.0, 1.8}, {2.0, 0.25, 0.9}, {3.0, 0.1, 0.5},
                                         {4.16, 0.12, 0.35}, {5.43, 0.06, 0.25}, {6.8, 0.03, 0.15}};
    Signal s = partialTone(base, 21, parts, 0.0015, 1.6);
    normalizeTo(s, kLevel);
    return toSample("bell", s, c2spdForPeriod(21));
}

// Marimba-like bar struck with a soft mallet.
S3mSample mallet() {
    const double base = kMiddleC * 2;  // C-5
    std::vector<synth::Partial> parts = {{1.0, 1.0, 0.9}, {3.93, 0.3, 0.2}, {9.98, 0.05, 0.06}};
    Signal s = partialTone(base, 42, parts, 0.003, 1.0);
    synth::addNoiseBurst(s, base * 42, 0.0, 1200, 0.001, 0.01, 0.02, 0.15, 0x3A1);
    normalizeTo(s, kLevel);
    return toSample("mallet", s, c2spdForPeriod(42));
}

// Round finger bass.
S3mSample bass() {
    const double base = kMiddleC / 2;  // C-3
    std::vector<synth::Partial> parts = {{1.0, 1.0, 2.5}, {2.0, 0.45, 1.2}, {3.0, 0.2, 0.7},
                                         {4.0, 0.08, 0.4}, {5.0, 0.04, 0.25}};
    Signal s = partialTone(base, 168, parts, 0.006, 1.6);
    normalizeTo(s, kLevel);
    return toSample("bass", s, c2spdForPeriod(168));
}

constexpr double kDrumRate = 22050;

S3mSample kick() {
    Signal s;
    synth::addSweep(s, kDrumRate, 0.0, 120, 48, 0.08, 0.002, 0.3, 0.35, 1.0, 0.1);
    synth::addClick(s, kDrumRate, 0.0, {{1500, 0.01, 1.0}}, 0.0008, 0.15, 0x4B1);
    dsp::finishEdges(s, 0, 400);
    normalizeTo(s, kLevel);
    return toSample("soft kick", s, 22050);
}

// Wood block: a rim-knock replacement that suits calm music.
S3mSample rim() {
    Signal s;
    synth::addClick(s, kDrumRate, 0.0, {{900, 0.05, 1.0}, {1700, 0.03, 0.6}, {2900, 0.02, 0.3}}, 0.001, 1.0, 0x41A);
    s.resize(static_cast<size_t>(0.12 * kDrumRate), 0.0);
    dsp::finishEdges(s, 0, 200);
    normalizeTo(s, kLevel);
    return toSample("wood block", s, 22050);
}

S3mSample shaker() {
    Signal s;
    dsp::Random rng(0x5A4);
    dsp::Svf bp(7000, 1.0, kDrumRate);
    long n = dsp::roundToLong(0.09 * kDrumRate);
    s.resize(static_cast<size_t>(n), 0.0);
    for (long i = 0; i < n; ++i) {
        bp.run(rng.bipolar());
        s[i] = bp.band * dsp::envelopeAD(static_cast<double>(i) / kDrumRate, 0.008, 0.06);
    }
    dsp::finishEdges(s, 0, 100);
    normalizeTo(s, kLevel);
    return toSample("shaker", s, 22050);
}

// Soft clap: three quick noise bursts and a short tail, with a little body.
S3mSample clap() {
    Signal s;
    long n = dsp::roundToLong(0.25 * kDrumRate);
    s.resize(static_cast<size_t>(n), 0.0);
    dsp::Random rng(0xC1A);
    dsp::Svf bp(1400, 1.5, kDrumRate);
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        double env = 0;
        for (int k = 0; k < 3; ++k) env += dsp::envelopeAD(t - 0.011 * k, 0.001, 0.03) * (k == 2 ? 1.0 : 0.6);
        env += 0.5 * dsp::envelopeAD(t - 0.022, 0.004, 0.18);
        bp.run(rng.bipolar());
        s[i] = bp.band * env;
    }
    synth::addSweep(s, kDrumRate, 0.0, 210, 170, 0.03, 0.002, 0.08, 0.12, 0.25);
    dsp::finishEdges(s, 0, 200);
    normalizeTo(s, kLevel);
    return toSample("soft clap", s, 22050);
}

} // namespace

S3mSample makeInstrument(Instrument instrument) {
    switch (instrument) {
    case Instrument::Pad: return pad();
    case Instrument::Flute: return flute();
    case Instrument::Pluck: return pluck();
    case Instrument::Bell: return bell();
    case Instrument::Mallet: return mallet();
    case Instrument::Bass: return bass();
    case Instrument::Kick: return kick();
    case Instrument::Rim: return rim();
    case Instrument::Shaker: return shaker();
    case Instrument::Clap: return clap();
    case Instrument::Count: break;
    }
    return {};
}

bool isSustained(Instrument instrument) {
    return instrument == Instrument::Pad || instrument == Instrument::Flute;
}

} // namespace contentgen::audio
