#pragma once

// The one place that knows the processor's vector instructions: four float lanes and four int lanes
// with SSE2 where the compiler has it, plain arrays otherwise. Every operation acts on each lane
// alone and gives exactly what the same float operation gives on its own (no fused multiply-add).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define QUOR_STEREO_PAIR_SSE 1
#else
#define QUOR_STEREO_PAIR_SSE 0
#endif

// Inlines a function or a lambda of a per-sample loop at every call: as a call, its arguments go
// through memory and its constants are loaded again on every sample. Before a function's return
// type, or after a lambda's parameter list.
#if defined(__GNUC__)
#define QUOR_ALWAYS_INLINE __attribute__ ((always_inline))
#else
#define QUOR_ALWAYS_INLINE
#endif

#if QUOR_STEREO_PAIR_SSE
namespace quor::simd::native
{
using Floats = __m128;
using Ints = __m128i;

inline Floats zero() noexcept { return _mm_setzero_ps(); }
inline Floats fill (float x) noexcept { return _mm_set1_ps (x); }
inline Floats lanes (float a, float b, float c, float d) noexcept { return _mm_setr_ps (a, b, c, d); }
/** a and b in lanes 0 and 1, zero above; in two instructions where `lanes` takes four. */
inline Floats twoLanes (float a, float b) noexcept { return _mm_unpacklo_ps (_mm_set_ss (a), _mm_set_ss (b)); }
inline float first (Floats a) noexcept { return _mm_cvtss_f32 (a); }
inline float second (Floats a) noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (a, a, _MM_SHUFFLE (1, 1, 1, 1))); }

inline Floats add (Floats a, Floats b) noexcept { return _mm_add_ps (a, b); }
inline Floats sub (Floats a, Floats b) noexcept { return _mm_sub_ps (a, b); }
inline Floats mul (Floats a, Floats b) noexcept { return _mm_mul_ps (a, b); }
inline Floats div (Floats a, Floats b) noexcept { return _mm_div_ps (a, b); }
/** (a < b) ? a : b, NaN in either giving b. */
inline Floats min (Floats a, Floats b) noexcept { return _mm_min_ps (a, b); }
/** (a > b) ? a : b, NaN in either giving b. */
inline Floats max (Floats a, Floats b) noexcept { return _mm_max_ps (a, b); }
inline Floats sqrt (Floats a) noexcept { return _mm_sqrt_ps (a); }

inline Floats bitAnd (Floats a, Floats b) noexcept { return _mm_and_ps (a, b); }
/** ~a & b. */
inline Floats bitAndNot (Floats a, Floats b) noexcept { return _mm_andnot_ps (a, b); }
inline Floats bitOr (Floats a, Floats b) noexcept { return _mm_or_ps (a, b); }
inline Floats bitXor (Floats a, Floats b) noexcept { return _mm_xor_ps (a, b); }

inline Floats less (Floats a, Floats b) noexcept { return _mm_cmplt_ps (a, b); }
inline Floats greater (Floats a, Floats b) noexcept { return _mm_cmpgt_ps (a, b); }
inline Floats lessOrEqual (Floats a, Floats b) noexcept { return _mm_cmple_ps (a, b); }
inline Floats greaterOrEqual (Floats a, Floats b) noexcept { return _mm_cmpge_ps (a, b); }
inline Floats equal (Floats a, Floats b) noexcept { return _mm_cmpeq_ps (a, b); }
/** True where a != b, NaN included. */
inline Floats notEqual (Floats a, Floats b) noexcept { return _mm_cmpneq_ps (a, b); }
/** Bit k set where lane k of a comparison holds. */
inline int laneBits (Floats mask) noexcept { return _mm_movemask_ps (mask); }

inline Floats load (const float* p) noexcept { return _mm_loadu_ps (p); }
inline Floats loadAligned (const float* p) noexcept { return _mm_load_ps (p); }
inline void store (float* p, Floats a) noexcept { _mm_storeu_ps (p, a); }
inline void storeAligned (float* p, Floats a) noexcept { _mm_store_ps (p, a); }
/** Two floats into lanes 0 and 1, zero above. */
// The pairs go through memcpy: a pair of floats is only 4-byte aligned, and the compiler still
// emits the single 8-byte move.
inline Floats loadTwo (const float* p) noexcept
{
    double pair;
    std::memcpy (&pair, p, sizeof pair);
    return _mm_castpd_ps (_mm_set_sd (pair));
}
inline void storeTwo (float* p, Floats a) noexcept
{
    const double pair = _mm_cvtsd_f64 (_mm_castps_pd (a));
    std::memcpy (p, &pair, sizeof pair);
}
/** Lanes 2 and 3 to two floats. */
inline void storeUpperTwo (float* p, Floats a) noexcept
{
    const auto halves = _mm_castps_pd (a);
    const double pair = _mm_cvtsd_f64 (_mm_unpackhi_pd (halves, halves));
    std::memcpy (p, &pair, sizeof pair);
}

/** { a0, a1, b0, b1 }. */
inline Floats lowHalves (Floats a, Floats b) noexcept { return _mm_movelh_ps (a, b); }
/** { a2, a3, a2, a3 }. */
inline Floats upperHalfDown (Floats a) noexcept { return _mm_movehl_ps (a, a); }
/** { a0, b0, a1, b1 }. */
inline Floats interleaveLow (Floats a, Floats b) noexcept { return _mm_unpacklo_ps (a, b); }
/** { a2, b2, a3, b3 }. */
inline Floats interleaveHigh (Floats a, Floats b) noexcept { return _mm_unpackhi_ps (a, b); }
/** { a0, a2, b0, b2 }. */
inline Floats evenLanes (Floats a, Floats b) noexcept { return _mm_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0)); }
/** { a1, a3, b1, b3 }. */
inline Floats oddLanes (Floats a, Floats b) noexcept { return _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1)); }

inline Ints bitsOf (Floats a) noexcept { return _mm_castps_si128 (a); }
inline Floats floatsOf (Ints a) noexcept { return _mm_castsi128_ps (a); }
inline Ints fillInt (std::int32_t x) noexcept { return _mm_set1_epi32 (x); }
inline Ints zeroInt() noexcept { return _mm_setzero_si128(); }
inline Ints addInt (Ints a, Ints b) noexcept { return _mm_add_epi32 (a, b); }
inline Ints subInt (Ints a, Ints b) noexcept { return _mm_sub_epi32 (a, b); }
inline Ints bitAndInt (Ints a, Ints b) noexcept { return _mm_and_si128 (a, b); }
inline Ints bitOrInt (Ints a, Ints b) noexcept { return _mm_or_si128 (a, b); }
inline Ints equalInt (Ints a, Ints b) noexcept { return _mm_cmpeq_epi32 (a, b); }
/** Logical shifts. */
template <int bits>
inline Ints shiftRight (Ints a) noexcept
{
    return _mm_srli_epi32 (a, bits);
}
template <int bits>
inline Ints shiftLeft (Ints a) noexcept
{
    return _mm_slli_epi32 (a, bits);
}
/** True when any lane of a mask is set. It reads the top bit of each byte, so it takes only lane
    masks (each lane all ones or all zeros), as comparisons give them. */
inline bool anyBitSet (Ints a) noexcept { return _mm_movemask_epi8 (a) != 0; }
inline Floats toFloat (Ints a) noexcept { return _mm_cvtepi32_ps (a); }
/** Towards zero. */
inline Ints truncateToInt (Floats a) noexcept { return _mm_cvttps_epi32 (a); }
} // namespace quor::simd::native
#endif

// The plain arrays are compiled everywhere, so that the tests can hold them against the vector
// instructions on a processor that has both.
namespace quor::simd::portable
{
struct Floats
{
    float f[4];
};
struct Ints
{
    std::int32_t i[4];
};

template <typename Op>
inline Floats each (Floats a, Floats b, Op op) noexcept
{
    return { { op (a.f[0], b.f[0]), op (a.f[1], b.f[1]), op (a.f[2], b.f[2]), op (a.f[3], b.f[3]) } };
}
template <typename Op>
inline Ints eachInt (Ints a, Ints b, Op op) noexcept
{
    return { { op (a.i[0], b.i[0]), op (a.i[1], b.i[1]), op (a.i[2], b.i[2]), op (a.i[3], b.i[3]) } };
}
inline Ints bitsOf (Floats a) noexcept
{
    Ints r;
    std::memcpy (r.i, a.f, sizeof (r.i));
    return r;
}
inline Floats floatsOf (Ints a) noexcept
{
    Floats r;
    std::memcpy (r.f, a.i, sizeof (r.f));
    return r;
}
inline Floats maskOf (bool a, bool b, bool c, bool d) noexcept
{
    return floatsOf ({ { a ? -1 : 0, b ? -1 : 0, c ? -1 : 0, d ? -1 : 0 } });
}
template <typename Op>
inline Floats compare (Floats a, Floats b, Op op) noexcept
{
    return maskOf (op (a.f[0], b.f[0]), op (a.f[1], b.f[1]), op (a.f[2], b.f[2]), op (a.f[3], b.f[3]));
}

inline Floats zero() noexcept { return { { 0.0f, 0.0f, 0.0f, 0.0f } }; }
inline Floats fill (float x) noexcept { return { { x, x, x, x } }; }
inline Floats lanes (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
inline Floats twoLanes (float a, float b) noexcept { return { { a, b, 0.0f, 0.0f } }; }
inline float first (Floats a) noexcept { return a.f[0]; }
inline float second (Floats a) noexcept { return a.f[1]; }

inline Floats add (Floats a, Floats b) noexcept
{
    return each (a, b, [] (float x, float y) { return x + y; });
}
inline Floats sub (Floats a, Floats b) noexcept
{
    return each (a, b, [] (float x, float y) { return x - y; });
}
inline Floats mul (Floats a, Floats b) noexcept
{
    return each (a, b, [] (float x, float y) { return x * y; });
}
inline Floats div (Floats a, Floats b) noexcept
{
    return each (a, b, [] (float x, float y) { return x / y; });
}
inline Floats min (Floats a, Floats b) noexcept
{
    return each (a, b, [] (float x, float y) { return x < y ? x : y; });
}
inline Floats max (Floats a, Floats b) noexcept
{
    return each (a, b, [] (float x, float y) { return x > y ? x : y; });
}
inline Floats sqrt (Floats a) noexcept
{
    return { { std::sqrt (a.f[0]), std::sqrt (a.f[1]), std::sqrt (a.f[2]), std::sqrt (a.f[3]) } };
}

inline Floats bitAnd (Floats a, Floats b) noexcept
{
    return floatsOf (eachInt (bitsOf (a), bitsOf (b), [] (std::int32_t x, std::int32_t y) { return x & y; }));
}
inline Floats bitAndNot (Floats a, Floats b) noexcept
{
    return floatsOf (eachInt (bitsOf (a), bitsOf (b), [] (std::int32_t x, std::int32_t y) { return ~x & y; }));
}
inline Floats bitOr (Floats a, Floats b) noexcept
{
    return floatsOf (eachInt (bitsOf (a), bitsOf (b), [] (std::int32_t x, std::int32_t y) { return x | y; }));
}
inline Floats bitXor (Floats a, Floats b) noexcept
{
    return floatsOf (eachInt (bitsOf (a), bitsOf (b), [] (std::int32_t x, std::int32_t y) { return x ^ y; }));
}

inline Floats less (Floats a, Floats b) noexcept
{
    return compare (a, b, [] (float x, float y) { return x < y; });
}
inline Floats greater (Floats a, Floats b) noexcept
{
    return compare (a, b, [] (float x, float y) { return x > y; });
}
inline Floats lessOrEqual (Floats a, Floats b) noexcept
{
    return compare (a, b, [] (float x, float y) { return x <= y; });
}
inline Floats greaterOrEqual (Floats a, Floats b) noexcept
{
    return compare (a, b, [] (float x, float y) { return x >= y; });
}
inline Floats equal (Floats a, Floats b) noexcept
{
    return compare (a, b, [] (float x, float y) { return x == y; });
}
inline Floats notEqual (Floats a, Floats b) noexcept
{
    return compare (a, b, [] (float x, float y) { return x != y; });
}
inline int laneBits (Floats mask) noexcept
{
    const Ints bits = bitsOf (mask);
    int result = 0;
    for (int k = 0; k < 4; ++k)
        result |= (bits.i[k] < 0 ? 1 : 0) << k;
    return result;
}

inline Floats load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
inline Floats loadAligned (const float* p) noexcept { return load (p); }
inline void store (float* p, Floats a) noexcept { std::memcpy (p, a.f, sizeof (a.f)); }
inline void storeAligned (float* p, Floats a) noexcept { store (p, a); }
inline Floats loadTwo (const float* p) noexcept { return { { p[0], p[1], 0.0f, 0.0f } }; }
inline void storeTwo (float* p, Floats a) noexcept
{
    p[0] = a.f[0];
    p[1] = a.f[1];
}
inline void storeUpperTwo (float* p, Floats a) noexcept
{
    p[0] = a.f[2];
    p[1] = a.f[3];
}

inline Floats lowHalves (Floats a, Floats b) noexcept { return { { a.f[0], a.f[1], b.f[0], b.f[1] } }; }
inline Floats upperHalfDown (Floats a) noexcept { return { { a.f[2], a.f[3], a.f[2], a.f[3] } }; }
inline Floats interleaveLow (Floats a, Floats b) noexcept { return { { a.f[0], b.f[0], a.f[1], b.f[1] } }; }
inline Floats interleaveHigh (Floats a, Floats b) noexcept { return { { a.f[2], b.f[2], a.f[3], b.f[3] } }; }
inline Floats evenLanes (Floats a, Floats b) noexcept { return { { a.f[0], a.f[2], b.f[0], b.f[2] } }; }
inline Floats oddLanes (Floats a, Floats b) noexcept { return { { a.f[1], a.f[3], b.f[1], b.f[3] } }; }

inline Ints fillInt (std::int32_t x) noexcept { return { { x, x, x, x } }; }
inline Ints zeroInt() noexcept { return fillInt (0); }
inline Ints addInt (Ints a, Ints b) noexcept
{
    return eachInt (a, b, [] (std::int32_t x, std::int32_t y) { return x + y; });
}
inline Ints subInt (Ints a, Ints b) noexcept
{
    return eachInt (a, b, [] (std::int32_t x, std::int32_t y) { return x - y; });
}
inline Ints bitAndInt (Ints a, Ints b) noexcept
{
    return eachInt (a, b, [] (std::int32_t x, std::int32_t y) { return x & y; });
}
inline Ints bitOrInt (Ints a, Ints b) noexcept
{
    return eachInt (a, b, [] (std::int32_t x, std::int32_t y) { return x | y; });
}
inline Ints equalInt (Ints a, Ints b) noexcept
{
    return eachInt (a, b, [] (std::int32_t x, std::int32_t y) { return x == y ? -1 : 0; });
}
template <int bits>
inline Ints shiftRight (Ints a) noexcept
{
    return eachInt (a, a,
                    [] (std::int32_t x, std::int32_t)
                    { return static_cast<std::int32_t> (static_cast<std::uint32_t> (x) >> bits); });
}
template <int bits>
inline Ints shiftLeft (Ints a) noexcept
{
    return eachInt (a, a,
                    [] (std::int32_t x, std::int32_t)
                    { return static_cast<std::int32_t> (static_cast<std::uint32_t> (x) << bits); });
}
inline bool anyBitSet (Ints a) noexcept { return (a.i[0] | a.i[1] | a.i[2] | a.i[3]) != 0; }
inline Floats toFloat (Ints a) noexcept
{
    return { { static_cast<float> (a.i[0]), static_cast<float> (a.i[1]), static_cast<float> (a.i[2]),
               static_cast<float> (a.i[3]) } };
}
inline Ints truncateToInt (Floats a) noexcept
{
    return { { static_cast<std::int32_t> (a.f[0]), static_cast<std::int32_t> (a.f[1]),
               static_cast<std::int32_t> (a.f[2]), static_cast<std::int32_t> (a.f[3]) } };
}
} // namespace quor::simd::portable

namespace quor::simd
{
#if ! QUOR_STEREO_PAIR_SSE
namespace native = portable;
#endif
/** True where `native` is the vector instructions rather than the plain arrays. */
inline constexpr bool hasVectorInstructions = QUOR_STEREO_PAIR_SSE != 0;
} // namespace quor::simd
