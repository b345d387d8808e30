#pragma once
// The game's random numbers: a seeded 32-bit generator of the ISAAC family (rotations in
// place of some shifts), reproducible from its seed, and a per-thread random() for effects.
#include <cstdint>

#include "core/Object.h"  // base class

class Random : public Object {
    DECLARE_CLASS(Random)
public:
    Random();  // seeded with the tick count
    explicit Random(int seed) { setSeed(seed); }
    void setSeed(int seed);
    uint32_t next();
    // 0 .. max inclusive; 0 for max <= 0 without drawing.
    int nextInt(int max);
    int getSeedTime() const { return seedTime; }

    // A double in [0, 1) from the calling thread's own generator (32768 steps), for effects.
    // (A static member: the C library already owns the global name random.)
    static double random();

private:
    void generate();

    int offset = 0;
    int seedTime = 0;
    int count = 0;
    uint32_t results[256] = {};
    uint32_t memory[256] = {};
    uint32_t a = 0, b = 0, c = 0;
};
