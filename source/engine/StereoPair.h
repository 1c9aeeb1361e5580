#pragma once

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define QUOR_STEREO_PAIR_SSE 1
#else
#define QUOR_STEREO_PAIR_SSE 0
#endif

// Marks a lambda of a per-sample loop to be inlined at every call: as a call, its captures go
// through memory and its constants are loaded again on every sample.
#if defined(__GNUC__)
#define QUOR_INLINE_LAMBDA __attribute__ ((always_inline))
#else
#define QUOR_INLINE_LAMBDA
#endif

namespace quor
{
/** The left and the right sample of one moment, computed together: one SSE instruction per
    operation where available, two plain float operations otherwise. Every operation gives per
    lane exactly what the same float operation gives on its own (no fused multiply-add; min and
    max with std::min and std::max's choice of operand), so code written with pairs produces the
    same samples as code written per channel. */
struct StereoPair
{
#if QUOR_STEREO_PAIR_SSE
    __m128 v;

    StereoPair() noexcept
        : v (_mm_setzero_ps())
    {
    }
    explicit StereoPair (__m128 value) noexcept
        : v (value)
    {
    }
    StereoPair (float l, float r) noexcept
        : v (_mm_setr_ps (l, r, 0.0f, 0.0f))
    {
    }
    static StereoPair both (float x) noexcept { return StereoPair (_mm_set1_ps (x)); }

    float left() const noexcept { return _mm_cvtss_f32 (v); }
    float right() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept { return StereoPair (_mm_add_ps (a.v, b.v)); }
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept { return StereoPair (_mm_sub_ps (a.v, b.v)); }
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept { return StereoPair (_mm_mul_ps (a.v, b.v)); }
    friend StereoPair operator/ (StereoPair a, StereoPair b) noexcept { return StereoPair (_mm_div_ps (a.v, b.v)); }

    /** std::min (a, b) per lane: (b < a) ? b : a. */
    friend StereoPair min (StereoPair a, StereoPair b) noexcept { return StereoPair (_mm_min_ps (b.v, a.v)); }
    /** std::max (a, b) per lane: (a < b) ? b : a. */
    friend StereoPair max (StereoPair a, StereoPair b) noexcept { return StereoPair (_mm_max_ps (b.v, a.v)); }
    friend StereoPair abs (StereoPair a) noexcept { return StereoPair (_mm_andnot_ps (_mm_set1_ps (-0.0f), a.v)); }
    friend StereoPair sqrt (StereoPair a) noexcept { return StereoPair (_mm_sqrt_ps (a.v)); }

    /** Per lane: condition ? a : b, with the condition from one of the comparisons below. */
    struct Mask
    {
        __m128 m;
    };
    friend Mask operator<(StereoPair a, StereoPair b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
    friend Mask operator> (StereoPair a, StereoPair b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
    friend Mask operator|| (Mask a, Mask b) noexcept { return { _mm_or_ps (a.m, b.m) }; }
    friend StereoPair select (Mask c, StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (_mm_or_ps (_mm_and_ps (c.m, a.v), _mm_andnot_ps (c.m, b.v)));
    }
    /** Per lane: condition ? a : +0. */
    friend StereoPair selectOrZero (Mask c, StereoPair a) noexcept { return StereoPair (_mm_and_ps (c.m, a.v)); }
#else
    float l = 0.0f, r = 0.0f;

    StereoPair() noexcept = default;
    StereoPair (float left, float right) noexcept
        : l (left)
        , r (right)
    {
    }
    static StereoPair both (float x) noexcept { return { x, x }; }

    float left() const noexcept { return l; }
    float right() const noexcept { return r; }

    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept { return { a.l + b.l, a.r + b.r }; }
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept { return { a.l - b.l, a.r - b.r }; }
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept { return { a.l * b.l, a.r * b.r }; }
    friend StereoPair operator/ (StereoPair a, StereoPair b) noexcept { return { a.l / b.l, a.r / b.r }; }
    friend StereoPair min (StereoPair a, StereoPair b) noexcept { return { std::min (a.l, b.l), std::min (a.r, b.r) }; }
    friend StereoPair max (StereoPair a, StereoPair b) noexcept { return { std::max (a.l, b.l), std::max (a.r, b.r) }; }
    friend StereoPair abs (StereoPair a) noexcept { return { std::abs (a.l), std::abs (a.r) }; }
    friend StereoPair sqrt (StereoPair a) noexcept { return { std::sqrt (a.l), std::sqrt (a.r) }; }

    struct Mask
    {
        bool l, r;
    };
    friend Mask operator<(StereoPair a, StereoPair b) noexcept { return { a.l < b.l, a.r < b.r }; }
    friend Mask operator> (StereoPair a, StereoPair b) noexcept { return { a.l > b.l, a.r > b.r }; }
    friend Mask operator|| (Mask a, Mask b) noexcept { return { a.l || b.l, a.r || b.r }; }
    friend StereoPair select (Mask c, StereoPair a, StereoPair b) noexcept
    {
        return { c.l ? a.l : b.l, c.r ? a.r : b.r };
    }
    friend StereoPair selectOrZero (Mask c, StereoPair a) noexcept { return { c.l ? a.l : 0.0f, c.r ? a.r : 0.0f }; }
#endif
};

/** Two adjacent floats as a pair, and back. */
inline StereoPair loadPair (const float* p) noexcept
{
#if QUOR_STEREO_PAIR_SSE
    return StereoPair (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p))));
#else
    return { p[0], p[1] };
#endif
}

inline void storePair (float* p, StereoPair x) noexcept
{
#if QUOR_STEREO_PAIR_SSE
    _mm_store_sd (reinterpret_cast<double*> (p), _mm_castps_pd (x.v));
#else
    p[0] = x.l;
    p[1] = x.r;
#endif
}

#if QUOR_STEREO_PAIR_SSE
/** Up to four consecutive samples of one channel in the four lanes; missing ones read as 0. The
    pair operations act on each lane alone, so four samples in time go through them as well. */
inline StereoPair loadFour (const float* p, int count = 4) noexcept
{
    if (count >= 4)
        return StereoPair (_mm_loadu_ps (p));
    alignas (16) float lanes[4] { 0.0f, 0.0f, 0.0f, 0.0f };
    for (int k = 0; k < count; ++k)
        lanes[k] = p[k];
    return StereoPair (_mm_load_ps (lanes));
}

inline void storeFour (float* p, StereoPair x, int count = 4) noexcept
{
    if (count >= 4)
    {
        _mm_storeu_ps (p, x.v);
        return;
    }
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, x.v);
    for (int k = 0; k < count; ++k)
        p[k] = lanes[k];
}
#endif
} // namespace quor
