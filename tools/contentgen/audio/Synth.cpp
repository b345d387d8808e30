/*
 * Adds synthesised voices into a shared dsp::Signal at a given start time in seconds. Each voice
 * turns its start and length into sample counts by rounding, grows the buffer with silence if
 * needed, then mixes with += so several calls layer into one sound. Oscillators keep their phases
 * in turns and go through the dsp helpers. Noise comes from a dsp::Random seeded by the caller, so
 * the same seed gives the same samples. The two pan functions give the left and right gains for
 * placing a mono voice.
 */
#include "tools/contentgen/audio/Synth.h"

#include <cstddef>  // size_t

namespace contentgen::audio::synth {

namespace {
// Rounds rather than truncates. For example, 0.1 s at 44100 Hz lands on sample 4410.
long toSamples(double seconds, double rate) { return dsp::roundToLong(seconds * rate); }

// Only ever lengthens the buffer, and new samples are zero, so the += mixing starts from silence
// and overlapping voices simply sum.
void grow(Signal& out, long size) {
    if (static_cast<long>(out.size()) < size) out.resize(static_cast<size_t>(size), 0.0);
}
} // namespace

void addPartials(Signal& out, double rate, double start, double hz, const std::vector<Partial>& parts,
                 double attack, double seconds, double gain, double vibratoDepth, double vibratoHz) {
    long first = toSamples(start, rate);
    long count = toSamples(seconds, rate);
    grow(out, first + count);
    // Each partial keeps its own phase in turns, wrapped to [0, 1). Vibrato then changes the
    // frequency smoothly instead of making the waveform jump.
    std::vector<double> phase(parts.size(), 0.0);
    double vibPhase = 0;
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        double bend = 1.0;
        if (vibratoDepth != 0) {
            // The vibrato depth is zero for the first 0.08 s, then rises over 0.15 s. bend is a
            // frequency ratio: a depth of 0.5 semitone at the sine's peak gives 2^(0.5/12) ≈
            // 1.029.
            double depth = vibratoDepth * dsp::fadeIn(t - 0.08, 0.15);
            bend = dsp::exp2(depth / 12.0 * dsp::sinTurns(vibPhase));
            vibPhase += vibratoHz / rate;
        }
        double sum = 0;
        for (size_t k = 0; k < parts.size(); ++k) {
            const Partial& p = parts[k];
            double f = hz * p.ratio * bend;
            // Partials at or above 0.48 of the rate are left out to avoid aliasing; at 44100 Hz
            // that is about 21168 Hz. Their phase still advances.
            if (f < rate * 0.48) sum += p.amp * dsp::envelopeAD(t, attack, p.decay) * dsp::sinTurns(phase[k]);
            phase[k] += f / rate;
            if (phase[k] >= 1.0) phase[k] -= 1.0;
        }
        out[first + i] += sum * gain;
    }
}

void addClick(Signal& out, double rate, double start, const std::vector<ModeSpec>& modes,
              double burst, double gain, uint64_t seed) {
    // The length covers the longest mode decay (or the burst, if that is longer) plus the burst
    // itself. A burst of 0.005 s with decays of 0.3 and 0.1 gives 0.305 s.
    double longest = burst;
    for (const ModeSpec& m : modes) longest = m.decay > longest ? m.decay : longest;
    long first = toSamples(start, rate);
    long count = toSamples(longest + burst, rate);
    grow(out, first + count);
    std::vector<dsp::Mode> bank;
    for (const ModeSpec& m : modes) bank.emplace_back(m.hz, m.decay, rate);
    dsp::Random rng(seed);
    long burstSamples = toSamples(burst, rate);
    for (long i = 0; i < count; ++i) {
        double x = 0;
        if (i < burstSamples) {
            // Raised-cosine window over the burst: a soft strike rather than a hard step.
            double w = 0.5 - 0.5 * dsp::cosTurns(static_cast<double>(i) / burstSamples);
            x = rng.bipolar() * w;
        }
        double y = 0;
        // Every sample, including those after the burst, goes through the modes with zero input,
        // so they keep ringing on their own.
        for (size_t k = 0; k < bank.size(); ++k) y += bank[k].run(x) * modes[k].amp;
        out[first + i] += y * gain;
    }
}

void addSweep(Signal& out, double rate, double start, double hz0, double hz1, double glide,
              double attack, double decay, double seconds, double gain, double harmonic2,
              double harmonic3) {
    long first = toSamples(start, rate);
    long count = toSamples(seconds, rate);
    grow(out, first + count);
    double phase = 0;
    double logRatio = dsp::log2(hz1 / hz0);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        // A glide of 0 or less means no glide: u is 1 at once and f equals hz1. Example: with hz0
        // 200, hz1 800 and glide 0.1 s, at t = 0.05 s u is 0.5 and f = 200 · 2^(2 · 0.5) = 400 Hz.
        double u = glide > 0 ? t / glide : 1.0;
        if (u > 1.0) u = 1.0;
        // Exponential glide: hz0 * ratio^u, ratio^u computed through the base-2 exponential.
        double f = hz0 * dsp::exp2(logRatio * u);
        double s = dsp::sinTurns(phase) + harmonic2 * dsp::sinTurns(2 * phase) + harmonic3 * dsp::sinTurns(3 * phase);
        out[first + i] += s * dsp::envelopeAD(t, attack, decay) * gain;
        phase += f / rate;
        if (phase >= 1.0) phase -= 1.0;
    }
}

void addNoiseSweep(Signal& out, double rate, double start, double hz0, double hz1, double q,
                   double attack, double seconds, double gain, uint64_t seed) {
    long first = toSamples(start, rate);
    long count = toSamples(seconds, rate);
    grow(out, first + count);
    dsp::Random rng(seed);
    // Two band-passes in a row: a narrower band, so the sweep is heard as a moving pitch.
    dsp::Svf f(hz0, q, rate), g(hz0, q, rate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        // When count is 0 the loop never runs, so this division never sees a zero count.
        double u = static_cast<double>(i) / count;
        // Both filters are retuned once every 16 samples, so the centre moves in steps rather than
        // on every sample.
        if ((i & 15) == 0) {
            f.set(hz0 + (hz1 - hz0) * u, q);
            g.set(hz0 + (hz1 - hz0) * u, q);
        }
        f.run(rng.bipolar());
        g.run(f.band);
        // The level rises over attack, then falls across the remaining seconds - attack, reaching
        // silence at the end.
        double env = t < attack ? dsp::fadeIn(t, attack) : 1.0 - dsp::fadeIn(t - attack, seconds - attack);
        out[first + i] += g.band * env * gain;
    }
}

void addNoiseBurst(Signal& out, double rate, double start, double cutoff, double attack,
                   double decay, double seconds, double gain, uint64_t seed, bool highpass) {
    long first = toSamples(start, rate);
    long count = toSamples(seconds, rate);
    grow(out, first + count);
    dsp::Random rng(seed);
    dsp::OnePole a(cutoff, rate), b(cutoff, rate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        double n = rng.bipolar();
        // Two one-pole stages of the same kind run in series for a steeper slope than one gives; a
        // and b keep separate state.
        double v = highpass ? b.highpass(a.highpass(n)) : b.lowpass(a.lowpass(n));
        out[first + i] += v * dsp::envelopeAD(t, attack, decay) * gain;
    }
}

// A pan of -1 maps to 0 turns (left 1, right 0) and 1 maps to a quarter turn (left 0, right 1). At
// 0, an eighth turn, both are about 0.707, so left² + right² stays 1.
double panLeft(double pan) { return dsp::cosTurns((pan + 1.0) / 8.0); }
double panRight(double pan) { return dsp::sinTurns((pan + 1.0) / 8.0); }

} // namespace contentgen::audio::synth
