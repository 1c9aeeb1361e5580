#pragma once

#include "engine/EngineMath.h"
#include "engine/StereoPair.h"

#if QUOR_STEREO_PAIR_SSE
namespace quor
{
/** fastLog2 of four floats at once: the same float operations in the same order, so every lane
    gives the scalar result bit for bit. Returns false, leaving `log2` alone, when a lane holds zero,
    a subnormal, inf or NaN: the scalar form takes the library's way there. */
inline bool fastLog2Four (__m128 x, __m128& log2) noexcept
{
    const __m128i bits = _mm_castps_si128 (x);
    const __m128i exponentField = _mm_and_si128 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (0xff));
    const __m128i special = _mm_or_si128 (_mm_cmpeq_epi32 (exponentField, _mm_setzero_si128()),
                                          _mm_cmpeq_epi32 (exponentField, _mm_set1_epi32 (0xff)));
    if (_mm_movemask_epi8 (special) != 0)
        return false;

    const __m128 e = _mm_cvtepi32_ps (_mm_sub_epi32 (exponentField, _mm_set1_epi32 (126)));
    const __m128 m = _mm_castsi128_ps (_mm_or_si128 (
        _mm_and_si128 (bits, _mm_set1_epi32 (static_cast<int> (0x807fffffu))), _mm_set1_epi32 (126 << 23)));
    const __m128 u = _mm_sub_ps (m, _mm_set1_ps (1.0f));
    const auto mul = [] (__m128 a, __m128 b) { return _mm_mul_ps (a, b); };
    const auto add = [] (__m128 a, __m128 b) { return _mm_add_ps (a, b); };
    const auto k = [] (float c) { return _mm_set1_ps (c); };
    const __m128 num = mul (
        u,
        add (k (7560.0f),
             mul (u, add (k (15120.0f), mul (u, add (k (9870.0f), mul (u, add (k (2310.0f), mul (u, k (137.0f))))))))));
    const __m128 den =
        add (k (7560.0f),
             mul (u, add (k (18900.0f),
                          mul (u, add (k (16800.0f),
                                       mul (u, add (k (6300.0f), mul (u, add (k (900.0f), mul (u, k (30.0f)))))))))));
    log2 = add (mul (_mm_div_ps (num, den), k (1.442695f)), e);
    return true;
}

/** fastDb of four floats at once, bit for bit; false under the same condition as fastLog2Four. */
inline bool fastDbFour (__m128 x, __m128& db) noexcept
{
    // std::max (x, 1e-20): x unless below, NaN kept.
    __m128 log2;
    if (! fastLog2Four (_mm_max_ps (_mm_set1_ps (1.0e-20f), x), log2))
        return false;
    db = _mm_mul_ps (_mm_set1_ps (6.0206f), log2);
    return true;
}
} // namespace quor
#endif
