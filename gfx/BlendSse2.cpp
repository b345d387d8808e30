// The blender's SSE2 inner loops (the x86-64 baseline).
#include <emmintrin.h>          // SSE2 intrinsics
#include "gfx/BlendKernel.h"    // the loops, written over V

namespace blend::detail {
namespace {

// The vector operations that rowBody and fillBody are instantiated over here, each a thin wrapper
// around one SSE2 intrinsic on a 128-bit register. The blending loops reach the hardware only
// through these names, so each wrapper must keep the lane width and signedness its name states.
struct Sse2 {
    using T = __m128i;
    // 128 bits hold four 32-bit 0xAARRGGBB pixels.
    static constexpr int P = 4;  // pixels per vector
    // These are unaligned loads and stores, so rows need no 16-byte alignment.
    static T load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const T*>(p)); }
    static void store(uint32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<T*>(p), v); }
    static T zero() { return _mm_setzero_si128(); }
    static T set16(int16_t x) { return _mm_set1_epi16(x); }
    static T set32(int x) { return _mm_set1_epi32(x); }
    static T set64(int64_t x) { return _mm_set1_epi64x(x); }
    static T unpacklo8(T a, T b) { return _mm_unpacklo_epi8(a, b); }
    static T unpackhi8(T a, T b) { return _mm_unpackhi_epi8(a, b); }
    static T packus16(T a, T b) { return _mm_packus_epi16(a, b); }
    // Once the bytes are widened to 16-bit lanes, each 64-bit half holds one pixel, with alpha in
    // its word 3. The 0xFF shuffle copies word 3 into all four words of each half, so every
    // channel lane is paired with its own pixel's alpha.
    static T alpha16(T a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
    static T add16(T a, T b) { return _mm_add_epi16(a, b); }
    static T sub16(T a, T b) { return _mm_sub_epi16(a, b); }
    static T mullo16(T a, T b) { return _mm_mullo_epi16(a, b); }
    static T srli16_7(T a) { return _mm_srli_epi16(a, 7); }
    static T srli16_8(T a) { return _mm_srli_epi16(a, 8); }
    static T srli16_1(T a) { return _mm_srli_epi16(a, 1); }
    // An arithmetic shift keeps the sign: srai16_15 turns each negative lane into all ones and
    // every other lane into 0.
    static T srai16_7(T a) { return _mm_srai_epi16(a, 7); }
    static T srai16_15(T a) { return _mm_srai_epi16(a, 15); }
    static T srli32_24(T a) { return _mm_srli_epi32(a, 24); }
    // Unsigned saturating byte add: 200 + 100 gives 255 rather than wrapping to 44.
    static T adds8(T a, T b) { return _mm_adds_epu8(a, b); }
    static T cmpgt32(T a, T b) { return _mm_cmpgt_epi32(a, b); }
    static T min16(T a, T b) { return _mm_min_epi16(a, b); }
    static T max16(T a, T b) { return _mm_max_epi16(a, b); }
    static T cmpgt16(T a, T b) { return _mm_cmpgt_epi16(a, b); }
    static T cmpeq16(T a, T b) { return _mm_cmpeq_epi16(a, b); }
    static T cmpeq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
    static T and_(T a, T b) { return _mm_and_si128(a, b); }
    static T or_(T a, T b) { return _mm_or_si128(a, b); }
    static T andnot(T a, T b) { return _mm_andnot_si128(a, b); }  // ~a & b
    // Takes the bits of a where m is set and the bits of b elsewhere, so m should be all ones or
    // all zeros per lane, as compare results are.
    static T select(T m, T a, T b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
    // movemask gathers the top bit of each of the 16 bytes, so 0xFFFF means every byte, and
    // therefore every 32-bit lane, is set.
    static bool allTrue32(T m) { return _mm_movemask_epi8(m) == 0xFFFF; }
};

}  // namespace

// These entry points are the shared loops built with the SSE2 operations above.
void rowSse2(uint32_t* d, const uint32_t* s, int n, const Params& p) { rowBody<Sse2>(d, s, n, p); }
void fillSse2(uint32_t* d, int n, uint32_t c) { fillBody<Sse2>(d, n, c); }

}  // namespace blend::detail
