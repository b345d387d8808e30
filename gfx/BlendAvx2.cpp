// The blender's AVX2 inner loops, used when the CPU has AVX2 (chosen at run time in Blend.cpp).
// Everything defined below the target pragma is compiled for AVX2; the headers come first so
// that no shared inline function picks up AVX2 code.
#include <immintrin.h>          // AVX2 intrinsics
#include <cstdint>              // pixel words
#include "gfx/Blend.h"          // Params, pixel

#if defined(__x86_64__) || defined(__i386__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "gfx/BlendKernel.h"    // the loops, written over V (compiled here for AVX2)

namespace blend::detail {
namespace {

struct Avx2 {
    using T = __m256i;
    static constexpr int P = 8;  // pixels per vector
    static T load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const T*>(p)); }
    static void store(uint32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<T*>(p), v); }
    static T zero() { return _mm256_setzero_si256(); }
    static T set16(int16_t x) { return _mm256_set1_epi16(x); }
    static T set32(int x) { return _mm256_set1_epi32(x); }
    static T set64(int64_t x) { return _mm256_set1_epi64x(x); }
    // Unpacking and packing work within 128-bit halves; they undo each other.
    static T unpacklo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
    static T unpackhi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
    static T packus16(T a, T b) { return _mm256_packus_epi16(a, b); }
    static T alpha16(T a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF); }
    static T add16(T a, T b) { return _mm256_add_epi16(a, b); }
    static T sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
    static T mullo16(T a, T b) { return _mm256_mullo_epi16(a, b); }
    static T srli16_7(T a) { return _mm256_srli_epi16(a, 7); }
    static T srli16_8(T a) { return _mm256_srli_epi16(a, 8); }
    static T srli16_1(T a) { return _mm256_srli_epi16(a, 1); }
    static T srai16_7(T a) { return _mm256_srai_epi16(a, 7); }
    static T srai16_15(T a) { return _mm256_srai_epi16(a, 15); }
    static T srli32_24(T a) { return _mm256_srli_epi32(a, 24); }
    static T adds8(T a, T b) { return _mm256_adds_epu8(a, b); }
    static T cmpgt32(T a, T b) { return _mm256_cmpgt_epi32(a, b); }
    static T min16(T a, T b) { return _mm256_min_epi16(a, b); }
    static T max16(T a, T b) { return _mm256_max_epi16(a, b); }
    static T cmpgt16(T a, T b) { return _mm256_cmpgt_epi16(a, b); }
    static T cmpeq16(T a, T b) { return _mm256_cmpeq_epi16(a, b); }
    static T cmpeq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
    static T and_(T a, T b) { return _mm256_and_si256(a, b); }
    static T or_(T a, T b) { return _mm256_or_si256(a, b); }
    static T andnot(T a, T b) { return _mm256_andnot_si256(a, b); }  // ~a & b
    static T select(T m, T a, T b) { return _mm256_blendv_epi8(b, a, m); }
    static bool allTrue32(T m) { return _mm256_movemask_epi8(m) == -1; }
};

}  // namespace

void rowAvx2(uint32_t* d, const uint32_t* s, int n, const Params& p) { rowBody<Avx2>(d, s, n, p); }
void fillAvx2(uint32_t* d, int n, uint32_t c) { fillBody<Avx2>(d, n, c); }

}  // namespace blend::detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
