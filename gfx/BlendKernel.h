#pragma once
// The blender's inner loops, written once over a small set of vector operations `V` (see
// BlendSse2.cpp and BlendAvx2.cpp, which include this header with their own `V`).  Pixels are
// widened to 16-bit lanes, so every product fits: |s - d| * k <= 255 * 256 and c * m <= 255 * 255.
// Included only by the blender's own sources.
#include <cstdint>        // pixel words
#include "gfx/Blend.h"    // Params, pixel (the tail and the reference)

namespace blend::detail {

static inline int clampLevel(int level) { return level < 0 ? 0 : level > 128 ? 128 : level; }

// ADD: additive mode.  DT: destination with transparency.  FAST: the level-128 rule without
// multipliers, weight (a & ~1) over 256 (that is a / 2 over 128) and 256 for a = 255.
// MULT: source channels scaled by the multipliers first.
template <class V, bool ADD, bool DT, bool FAST, bool MULT>
inline void kernel(uint32_t* d, const uint32_t* s, int n, const Params& p) {
    using T = typename V::T;
    const T zero = V::zero();
    const T c255 = V::set16(255), c256 = V::set16(256), cFE = V::set16(0xFE);
    const T c128 = V::set16(128), c32639 = V::set16(32639);
    const T alpha = V::set64(int64_t(0x00FF000000000000));  // 255 in each alpha lane
    const T alphaHi = V::set32(int(0xFF000000u));
    const T level = V::set16(int16_t(clampLevel(p.level)));
    const T mult = V::set64(int64_t((uint64_t(128) << 48) | (uint64_t(uint16_t(p.red)) << 32) |
                                    (uint64_t(uint16_t(p.green)) << 16) | uint64_t(uint16_t(p.blue))));

    const T c127 = V::set16(127);
    // Blends the pixels held in 16-bit lanes.
    auto half = [&](T S0, T D) -> T {
        T A = V::alpha16(S0);
        if (FAST && !ADD) {
            // d + (s - d) * k / 128 truncated, with k = a / 2, and k = 128 for a = 255 (a copy).
            // The signed product fits 16 bits: |s - d| * 128 <= 32640.
            T k = V::sub16(V::srli16_1(A), V::cmpeq16(A, c255));
            T p = V::mullo16(V::sub16(S0, D), k);
            T q = V::srai16_7(V::add16(p, V::and_(V::srai16_15(p), c127)));
            T R = V::add16(D, q);
            // Alpha 255 wherever the source alpha is not 0 (a = 0 left every lane as it was).
            R = V::or_(R, V::andnot(V::cmpeq16(A, zero), alpha));
            if (DT) {
                T take = V::andnot(V::cmpeq16(A, zero), V::cmpeq16(V::alpha16(D), zero));
                R = V::select(take, S0, R);
            }
            return R;
        }
        T S = S0;
        if (MULT) S = V::min16(V::srli16_7(V::mullo16(S, mult)), c255);
        T K, keep;
        if (FAST) {
            T full = V::cmpeq16(A, c255);
            K = V::select(full, c256, V::and_(A, cFE));
            keep = V::cmpeq16(A, zero);
        } else {
            T W = V::mullo16(A, level);
            K = V::select(V::cmpgt16(W, c32639), c256, V::srli16_7(W));
            keep = V::cmpgt16(c128, W);
        }
        T R;
        if (ADD) {
            T q = V::srli16_8(V::mullo16(S, K));
            R = V::min16(V::add16(D, q), c255);
        } else {
            T gt = V::cmpgt16(S, D);
            T diff = V::sub16(V::max16(S, D), V::min16(S, D));
            T q = V::srli16_8(V::mullo16(diff, K));
            R = V::select(gt, V::add16(D, q), V::sub16(D, q));
        }
        R = V::or_(R, alpha);
        R = V::select(keep, D, R);
        if (DT) {
            T take = V::andnot(V::cmpeq16(A, zero), V::cmpeq16(V::alpha16(D), zero));
            R = V::select(take, S0, R);
        }
        return R;
    };

    // Additive without a transparent destination: only the source is widened; the scaled
    // source is packed back to bytes and added with unsigned saturation.
    auto addHalf = [&](T S0) -> T {
        T A = V::alpha16(S0);
        T S = S0;
        if (MULT) S = V::min16(V::srli16_7(V::mullo16(S, mult)), c255);
        T W = V::mullo16(A, level);
        T K = V::select(V::cmpgt16(W, c32639), c256, V::srli16_7(W));
        // The alpha lane of q must add nothing: alpha is set below.
        return V::andnot(alpha, V::srli16_8(V::mullo16(S, K)));
    };
    const T c128x32 = V::set32(128);

    int i = 0;
    for (; i + V::P <= n; i += V::P) {
        T sv = V::load(s + i);
        T sa = V::and_(sv, alphaHi);
        // Whole runs of transparent source leave the destination alone; whole opaque runs of
        // the plain rule are a copy.
        if (V::allTrue32(V::cmpeq32(sa, zero))) continue;
        if (FAST && !ADD && V::allTrue32(V::cmpeq32(sa, alphaHi))) {
            V::store(d + i, sv);
            continue;
        }
        T dv = V::load(d + i);
        if (ADD && !DT) {
            T q = V::packus16(addHalf(V::unpacklo8(sv, zero)), addHalf(V::unpackhi8(sv, zero)));
            T r = V::adds8(dv, q);
            // Pixels whose weight a * L is below 128 stay whole; the others get alpha 255.
            T w32 = V::mullo16(V::srli32_24(sv), level);
            T keep = V::cmpgt32(c128x32, w32);
            V::store(d + i, V::or_(r, V::andnot(keep, alphaHi)));
            continue;
        }
        T lo = half(V::unpacklo8(sv, zero), V::unpacklo8(dv, zero));
        T hi = half(V::unpackhi8(sv, zero), V::unpackhi8(dv, zero));
        V::store(d + i, V::packus16(lo, hi));
    }
    for (; i < n; ++i) d[i] = pixel(d[i], s[i], p);
}

template <class V, bool ADD, bool MULT>
inline void kernelDt(uint32_t* d, const uint32_t* s, int n, const Params& p) {
    if (p.destTransparent) kernel<V, ADD, true, false, MULT>(d, s, n, p);
    else kernel<V, ADD, false, false, MULT>(d, s, n, p);
}

// Picks the loop for the parameters.  Multipliers outside 0...255 would overflow the 16-bit
// lanes and take the reference rule.
template <class V>
inline void rowBody(uint32_t* d, const uint32_t* s, int n, const Params& p) {
    const int level = clampLevel(p.level);
    if (level == 0) return;
    const bool mult = p.hasMultipliers();
    if (mult && (p.red > 255 || p.green > 255 || p.blue > 255 || p.red < 0 || p.green < 0 || p.blue < 0)) {
        for (int i = 0; i < n; ++i) d[i] = pixel(d[i], s[i], p);
        return;
    }
    if (p.additive) {
        if (mult) kernelDt<V, true, true>(d, s, n, p);
        else kernelDt<V, true, false>(d, s, n, p);
    } else if (mult) {
        kernelDt<V, false, true>(d, s, n, p);
    } else if (level == 128) {
        if (p.destTransparent) kernel<V, false, true, true, false>(d, s, n, p);
        else kernel<V, false, false, true, false>(d, s, n, p);
    } else {
        kernelDt<V, false, false>(d, s, n, p);
    }
}

template <class V>
inline void fillBody(uint32_t* d, int n, uint32_t c) {
    const typename V::T v = V::set32(int(c));
    int i = 0;
    for (; i + V::P <= n; i += V::P) V::store(d + i, v);
    for (; i < n; ++i) d[i] = c;
}

}  // namespace blend::detail
