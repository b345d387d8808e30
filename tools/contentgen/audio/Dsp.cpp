/*
 * Provides deterministic maths and signal tools for the synthesiser. Sine, exponential and
 * logarithm are computed by fixed series from floor, ldexp and frexp, so results do not depend on
 * the platform's maths library. Built on these are pitch and decibel conversions, a 64-bit
 * counter-based random generator, a one-pole filter, a state-variable filter, a two-pole resonator
 * and envelopes. Whole-signal helpers handle peak, scaling, edge finishing and mixing. Filters and
 * resonators keep state between run calls, so each instance must be fed one signal in sample
 * order.
 */
#include "tools/contentgen/audio/Dsp.h"

#include <cmath>  // floor, ldexp and frexp only: all exact

namespace contentgen::audio::dsp {

namespace {
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kLog2E = 1.44269504088896340736;
constexpr double kLog2Of1000 = 9.96578428466208704362;  // -60 dB in powers of two
constexpr double kLog2Of10 = 3.32192809488736234787;
} // namespace

double sinTurns(double turns) {
    // The angle is in whole turns. For example, 0.3 turns folds to 0.2, since sin 108° equals sin
    // 72°.
    double p = turns - std::floor(turns);  // 0 <= p < 1
    if (p > 0.5) p -= 1.0;                 // -0.5 < p <= 0.5
    if (p > 0.25) p = 0.5 - p;             // fold onto -0.25 .. 0.25 (sin is symmetric there)
    else if (p < -0.25) p = -0.5 - p;
    double x = p * (2.0 * kPi);            // -pi/2 .. pi/2
    double x2 = x * x;
    // Taylor series to x^17 in Horner form: error below 1e-13 on this range.
    double r = 1.0 - x2 / 272.0;
    r = 1.0 - x2 / 210.0 * r;
    r = 1.0 - x2 / 156.0 * r;
    r = 1.0 - x2 / 110.0 * r;
    r = 1.0 - x2 / 72.0 * r;
    r = 1.0 - x2 / 42.0 * r;
    r = 1.0 - x2 / 20.0 * r;
    r = 1.0 - x2 / 6.0 * r;
    return x * r;
}

// The cosine is the sine a quarter turn later.
double cosTurns(double turns) { return sinTurns(turns + 0.25); }

// Returns tan(pi * x), the prewarped gain that Svf::set uses with cutoff / rate.
double tanHalfTurns(double x) { return sinTurns(x * 0.5) / cosTurns(x * 0.5); }

double exp2(double x) {
    if (x < -1000.0) return 0.0;
    // Splits x into an integer n and a fraction, so 2^x = e^(fraction * ln 2) * 2^n. For x = -2.5,
    // n = -3 and r is about 1.414, giving about 0.177.
    double n = std::floor(x);
    double y = (x - n) * kLn2;  // 0 <= y < ln 2
    // e^y by its Taylor series to y^16: error far below one unit in the last place.
    double r = 1.0;
    for (int k = 16; k >= 1; --k) r = 1.0 + y / k * r;
    return std::ldexp(r, static_cast<int>(n));
}

double exp(double x) { return exp2(x * kLog2E); }

double log2(double x) {
    // Non-positive input and NaN both give -1000.
    if (!(x > 0)) return -1000.0;
    int e = 0;
    double m = std::frexp(x, &e);  // x = m * 2^e, 0.5 <= m < 1 (exact)
    // ln m = 2 atanh(z), z = (m - 1) / (m + 1), |z| <= 1/3: the odd series converges fast.
    double z = (m - 1.0) / (m + 1.0);
    double z2 = z * z;
    double r = 0;
    // Sums z^(2j) / (2j + 1) for odd denominators 1 through 41.
    for (int k = 41; k >= 1; k -= 2) r = 1.0 / k + z2 * r;
    // log2 x = e + ln m * log2 e.
    return e + 2.0 * z * r * kLog2E;
}

// MIDI 69 is 440 Hz. For example, 60 gives about 261.6 Hz.
double noteHz(double midi) { return 440.0 * exp2((midi - 69.0) / 12.0); }

// Computes 10^(db / 20) as a power of two, so -6 dB gives about 0.501.
double dbToGain(double db) { return exp2(db / 20.0 * kLog2Of10); }

double decayPerSample(double seconds, double rate) {
    // Returns the per-sample factor r with r^(seconds * rate) = 1/1000, a fall of 60 dB.
    return exp2(-kLog2Of1000 / (seconds * rate));
}

long roundToLong(double x) {
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return x >= 0 ? static_cast<long>(std::floor(x + 0.5)) : -static_cast<long>(std::floor(-x + 0.5));
}

uint64_t Random::next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits and divides by 2^53, giving a value in [0, 1).
double Random::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double Random::bipolar() { return uniform() * 2.0 - 1.0; }

int Random::below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }

void OnePole::setCutoff(double hz) {
    // Clamps the cutoff to 1 Hz .. 0.49 * rate, then sets a = 1 - e^(-2 pi fc / fs).
    if (hz >= rate * 0.49) hz = rate * 0.49;
    if (hz < 1.0) hz = 1.0;
    a = 1.0 - exp(-2.0 * kPi * hz / rate);
}

void Svf::set(double cutoffHz, double q) {
    if (cutoffHz > rate * 0.45) cutoffHz = rate * 0.45;
    if (cutoffHz < 5.0) cutoffHz = 5.0;
    g = tanHalfTurns(cutoffHz / rate);
    // k is the damping, so a higher q gives a sharper resonance.
    k = 1.0 / q;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

// Advances one sample. ic1 and ic2 carry the two integrator states, and all three outputs are
// stored in members.
void Svf::run(double x) {
    double v3 = x - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    low = v2;
    band = v1;
    high = x - k * v1 - v2;
}

// Builds a two-pole resonator with poles at radius r and angle hz / rate turns, so its ringing
// falls 60 dB over `decay` seconds.
Mode::Mode(double hz, double decay, double rate) {
    double r = decayPerSample(decay, rate);
    double w = hz / rate;
    c1 = 2.0 * r * cosTurns(w);
    c2 = -r * r;
    gain = sinTurns(w);
}

double Mode::run(double x) {
    double y = c1 * y1 + c2 * y2 + gain * x;
    y2 = y1;
    y1 = y;
    return y;
}

double envelopeAD(double t, double attack, double decay) {
    if (t < 0) return 0.0;
    // Uses a raised-cosine rise. At t = attack both branches give 1, so the curve is continuous.
    if (t < attack) return 0.5 - 0.5 * cosTurns(t / (2.0 * attack));
    return exp2(-kLog2Of1000 * (t - attack) / decay);
}

double fadeIn(double t, double length) {
    if (t < 0) return 0.0;
    if (t >= length) return 1.0;
    return 0.5 - 0.5 * cosTurns(t / (2.0 * length));
}

double peak(const Signal& s) {
    double m = 0;
    for (double v : s) {
        double a = v < 0 ? -v : v;
        if (a > m) m = a;
    }
    return m;
}

void scale(Signal& s, double factor) {
    for (double& v : s) v *= factor;
}

void normalize(Signal& s, double target) {
    double m = peak(s);
    if (m > 0) scale(s, target / m);
}

// Removes the mean first, so the fades do not leave a DC step. The fade-out mirrors the fade-in
// from the last sample.
void finishEdges(Signal& s, int fadeInSamples, int fadeOutSamples) {
    if (s.empty()) return;
    double sum = 0;
    for (double v : s) sum += v;
    double mean = sum / static_cast<double>(s.size());
    for (double& v : s) v -= mean;
    long n = static_cast<long>(s.size());
    for (long i = 0; i < fadeInSamples && i < n; ++i)
        s[i] *= fadeIn(static_cast<double>(i), fadeInSamples);
    for (long i = 0; i < fadeOutSamples && i < n; ++i)
        s[n - 1 - i] *= fadeIn(static_cast<double>(i), fadeOutSamples);
}

void mixInto(Signal& dst, const Signal& src, long offset, double gain) {
    // A negative offset is treated as 0. `dst` grows with zeros as needed.
    if (offset < 0) offset = 0;
    size_t need = static_cast<size_t>(offset) + src.size();
    if (dst.size() < need) dst.resize(need, 0.0);
    for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

} // namespace contentgen::audio::dsp
