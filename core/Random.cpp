/*
 * Produces reproducible pseudo-random 32-bit words. setSeed expands a seed into 256 words of
 * internal memory, using a small linear congruential generator and an eight-word mixing pass.
 * generate turns that memory into a batch of 256 results. next hands the batch out from the top
 * index down and regenerates under the object's lock when it runs out, and nextInt narrows words
 * to a range by rejection. The static random() is separate: a per-thread congruential generator
 * seeded from the tick count.
 */
#include "core/Random.h"

#include "platform/Threads.h"

DEFINE_CLASS(Random, Object)

namespace {

inline uint32_t ror(uint32_t v, int n) { return (v >> n) | (v << (32 - n)); }

// The classic linear congruential generator used for seeding and for random().
struct Lcg {
    uint32_t state;
    int next() {
        state = state * 214013u + 2531011u;
        // Returns bits 16..30 of the new state, so each value lies in 0..32767.
        return int((state >> 16) & 0x7FFF);
    }
};

inline void mix(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e, uint32_t& f, uint32_t& g,
                uint32_t& h) {
    a ^= b << 11; d += a; b += c;
    b ^= ror(c, 2); e += b; c += d;
    c ^= d << 8; f += c; d += e;
    d ^= ror(e, 16); g += d; e += f;
    e ^= f << 10; h += e; f += g;
    f ^= ror(g, 4); a += f; g += h;
    g ^= h << 8; b += g; h += a;
    h ^= ror(a, 9); c += h; a += b;
}

}  // namespace

Random::Random() { setSeed(int(platform::tickCount())); }

void Random::setSeed(int seed) {
    a = b = c = 0;
    Lcg lcg{uint32_t(seed)};
    int r0 = lcg.next();
    // Discards between 0 and 9999 further values, a count fixed by the seed, so the same seed
    // always reaches the same point of the sequence.
    for (int i = 0; i < r0 % 10000; ++i) lcg.next();
    uint32_t seedArray[256];
    for (uint32_t& s : seedArray) s = uint32_t(lcg.next());
    // seedTime only records when seeding happened; it does not enter the state, so the seed alone
    // decides the sequence.
    seedTime = int(platform::tickCount());
    for (int i = 0; i < 256; ++i) {
        results[i] = seedArray[i];
        memory[i] = 0;
    }
    uint32_t s[8];
    for (uint32_t& v : s) v = 0x9E3779B9u;
    for (int i = 0; i < 4; ++i) mix(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
    // The first pass folds the seed words of results into the running state, and the second folds
    // the memory just written. Because s carries everything from the first pass, every memory word
    // ends up depending on all seed words.
    for (int pass = 0; pass < 2; ++pass) {
        const uint32_t* src = pass == 0 ? results : memory;
        for (int i = 0; i < 256; i += 8) {
            for (int k = 0; k < 8; ++k) s[k] += src[i + k];
            mix(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
            for (int k = 0; k < 8; ++k) memory[i + k] = s[k];
        }
    }
    generate();
    // results is already filled by generate, so the first next() returns results[255].
    count = 256;
}

void Random::generate() {
    c += 1;
    b += c;
    for (int i = 0; i < 256; ++i) {
        uint32_t x = memory[i];
        switch (i & 3) {
            case 0: a ^= a << 13; break;
            case 1: a ^= ror(a, 6); break;
            case 2: a ^= a << 2; break;
            case 3: a ^= ror(a, 16); break;
        }
        a += memory[(i + 128) & 255];
        uint32_t y = memory[(x >> 2) & 255] + a + b;
        memory[i] = y;
        b = memory[(y >> 10) & 255] + x;
        results[i] = b;
    }
}

uint32_t Random::next() {
    // The fast path takes no lock; a batch is generated under the monitor.
    int n = --count;
    // Results are consumed from index 255 down to 0.
    if (n >= 0) return results[n];
    ObjectLock guard(this);
    // Decrements again under the lock, because another caller may have consumed or refilled the
    // batch between the first check and taking the lock.
    n = --count;
    if (n < 0) {
        generate();
        // The refilled batch's top word is returned now, so the count left is 255, serving indices
        // 254 down to 0.
        count = 255;
        n = 255;
    }
    return results[n];
}

int Random::nextInt(int max) {
    if (max <= 0) return 0;
    int bits = 0;
    // bits is the bit length of max; for max = 10 it is 4, giving mask 15 and shift 28.
    for (uint32_t m = uint32_t(max); m; m >>= 1) ++bits;
    uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    int shift = 32 - bits;
    for (;;) {
        int32_t v = int32_t(next());
        uint32_t r = uint32_t(offset + (v >> shift)) & mask;
        // After masking, r lies in 0..mask; for max = 10 that is 0..15, and 11..15 are drawn
        // again, so on average fewer than two draws are needed.
        if (r <= uint32_t(max)) return int(r);
    }
}

double Random::random() {
    thread_local bool seeded = false;
    // Each thread has its own state, seeded from the tick count on that thread's first call.
    thread_local Lcg lcg{0};
    if (!seeded) {
        lcg.state = platform::tickCount();
        seeded = true;
    }
    // A 0..32767 value divided by 32768 gives a result from 0 up to 32767/32768.
    return lcg.next() / 32768.0;
}
