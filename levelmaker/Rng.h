#pragma once
// A small seeded random number generator (splitmix64), the same on every machine, so that
// generated content is reproducible.
#include <cstdint>  // uint64_t

namespace levelmaker {

class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (n > 0).
    int below(int n) { return n <= 1 ? 0 : int(next() % uint64_t(n)); }
    // [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * unit(); }

private:
    uint64_t state;
};

}  // namespace levelmaker
