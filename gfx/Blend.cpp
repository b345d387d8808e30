/*
 * Holds the reference one-pixel blend rule and chooses, once, which inner loops the row functions
 * use. The first call to dispatch builds a table of function pointers: the SSE2 loops by default,
 * or the AVX2 loops when that build path exists and the CPU reports AVX2. row and fillRow call
 * through the table with relaxed loads, and forceIsa overwrites its entries afterwards. shadowRow
 * and copyRow do not use the table.
 */
#include "gfx/Blend.h"

#include <atomic>   // the selected inner loops
#include <cstring>  // memmove for copies

// The reference rule, the choice of inner loops and the simple row operations.  The SIMD loops
// live in BlendSse2.cpp and BlendAvx2.cpp.

namespace blend {

namespace {

inline int clampLevel(int level) { return level < 0 ? 0 : level > 128 ? 128 : level; }

inline uint32_t chan(uint32_t p, int shift) { return (p >> shift) & 255; }

}  // namespace

// The early returns run in order: level 0, then source alpha 0, then a transparent destination
// pixel, which takes the source unscaled.
uint32_t pixel(uint32_t d, uint32_t s, const Params& p) {
    const int level = clampLevel(p.level);
    if (level == 0) return d;
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (p.destTransparent && (d >> 24) == 0) return s;
    const bool mult = p.hasMultipliers();
    const int w = int(a) * level;
    if (!p.additive && level == 128 && !mult) {
        if (a == 255) return s;
        // Example: a = 200 gives k = 100, so d = 0 and s = 255 give 255 * 100 / 128 = 199.
        const int k = int(a) / 2;
        uint32_t out = 0xFF000000u;
        for (int sh = 0; sh < 24; sh += 8) {
            int dc = int(chan(d, sh)), sc = int(chan(s, sh));
            int v = dc + (sc - dc) * k / 128;
            v = v < 0 ? 0 : v > 255 ? 255 : v;
            out |= uint32_t(v) << sh;
        }
        return out;
    }
    // A weight below 128 leaves the pixel alone; for example a = 1 at level 100 gives w = 100.
    if (w < 128) return d;
    const uint32_t ss = mult ? tint(s, p.red, p.green, p.blue) : s;
    const int k = w / 128;
    uint32_t out = 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        int dc = int(chan(d, sh)), sc = int(chan(ss, sh));
        int v;
        if (p.additive) {
            // 32640 is 255 * 128, the full weight, where k would be 255 and k / 256 would fall
            // just short, so the whole source is used instead.
            v = w >= 32640 ? dc + sc : dc + k * sc / 256;
            if (v > 255) v = 255;
        } else {
            v = w >= 32640 ? sc : dc + k * (sc - dc) / 256;
        }
        out |= uint32_t(v) << sh;
    }
    return out;
}

namespace detail {
void rowSse2(uint32_t* d, const uint32_t* s, int n, const Params& p);
void fillSse2(uint32_t* d, int n, uint32_t c);
#if defined(__x86_64__) || defined(__i386__)
#define HAVE_AVX2_PATH 1
void rowAvx2(uint32_t* d, const uint32_t* s, int n, const Params& p);
void fillAvx2(uint32_t* d, int n, uint32_t c);
#endif
}  // namespace detail

namespace {

using namespace detail;

void rowScalar(uint32_t* d, const uint32_t* s, int n, const Params& p) {
    if (clampLevel(p.level) == 0) return;
    for (int i = 0; i < n; ++i) d[i] = pixel(d[i], s[i], p);
}
void fillScalar(uint32_t* d, int n, uint32_t c) {
    for (int i = 0; i < n; ++i) d[i] = c;
}

using RowFn = void (*)(uint32_t*, const uint32_t*, int, const Params&);
using FillFn = void (*)(uint32_t*, int, uint32_t);

bool cpuHasAvx2() {
#ifdef HAVE_AVX2_PATH
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

struct Dispatch {
    std::atomic<RowFn> row{rowSse2};
    std::atomic<FillFn> fill{fillSse2};
    std::atomic<Isa> isa{Isa::Sse2};
};

Dispatch& dispatch() {
    // The function-local static is built exactly once, even with concurrent first calls, and is
    // never freed, so the reference stays valid up to exit.
    static Dispatch* table = [] {
        auto* t = new Dispatch;
#ifdef HAVE_AVX2_PATH
        if (cpuHasAvx2()) {
            t->row = rowAvx2;
            t->fill = fillAvx2;
            t->isa = Isa::Avx2;
        }
#endif
        return t;
    }();
    return *table;
}

}  // namespace

void row(uint32_t* d, const uint32_t* s, int n, const Params& p) {
    if (n > 0) dispatch().row.load(std::memory_order_relaxed)(d, s, n, p);
}

void shadowRow(uint32_t* d, const uint32_t* s, int n, int level) {
    for (int i = 0; i < n; ++i) d[i] = shadowPixel(d[i], s[i], level);
}

void fillRow(uint32_t* d, int n, uint32_t c) {
    if (n <= 0) return;
#if defined(__x86_64__)
    // Long fills: the CPU's string store is as fast as memset's own large-size path.
    if (n >= 2048 && dispatch().isa.load(std::memory_order_relaxed) != Isa::Scalar) {
        size_t count = size_t(n);
        asm volatile("rep stosl" : "+D"(d), "+c"(count) : "a"(c) : "memory");
        return;
    }
#endif
    dispatch().fill.load(std::memory_order_relaxed)(d, n, c);
}

void copyRow(uint32_t* d, const uint32_t* s, int n) {
    if (n > 0) std::memmove(d, s, size_t(n) * 4);
}

Isa activeIsa() { return dispatch().isa.load(); }

void forceIsa(Isa isa) {
    Dispatch& t = dispatch();
    // Best resolves to what the CPU has, and an unsupported Avx2 request drops to Sse2 before the
    // switch.
    if (isa == Isa::Best) isa = cpuHasAvx2() ? Isa::Avx2 : Isa::Sse2;
    if (isa == Isa::Avx2 && !cpuHasAvx2()) isa = Isa::Sse2;
    switch (isa) {
    case Isa::Scalar: t.row = rowScalar; t.fill = fillScalar; break;
#ifdef HAVE_AVX2_PATH
    case Isa::Avx2: t.row = rowAvx2; t.fill = fillAvx2; break;
#endif
    // The default case catches Sse2, and Avx2 when there is no AVX2 path. It rewrites isa so that
    // activeIsa reports the loops that actually run.
    default: t.row = rowSse2; t.fill = fillSse2; isa = Isa::Sse2; break;
    }
    t.isa = isa;
}

}  // namespace blend
