#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// For the small maths of the per-sample chains: a call there puts its overhead on every sample.
#if defined(__GNUC__)
#define QUOR_FORCE_INLINE inline __attribute__ ((always_inline))
#else
#define QUOR_FORCE_INLINE inline
#endif

namespace quor
{
/** Pade [4/4] approximation of e^c; accurate for the small negative arguments of one-pole coefficients. */
QUOR_FORCE_INLINE float padeExp (float c) noexcept
{
    const float c2 = c * c;
    const float even = 1680.0f + 180.0f * c2 + c2 * c2;
    const float odd = c * (840.0f + 20.0f * c2);
    return (even + odd) / (even - odd);
}

/** One-pole coefficient that reaches 1/e of a step in the given time. */
QUOR_FORCE_INLINE float timeCoef (double sampleRate, float ms) noexcept
{
    const double seconds = std::max (static_cast<double> (ms) * 0.001, 5.0e-5);
    return padeExp (static_cast<float> (-1.0 / (seconds * sampleRate)));
}

/** One-pole coefficient that falls by 60 dB in the given time. */
QUOR_FORCE_INLINE float t60Coef (double sampleRate, float ms) noexcept
{
    constexpr double ln1000 = 6.9077553749;
    const double samples = std::max (static_cast<double> (ms) * sampleRate * 0.001, 1.0);
    return padeExp (static_cast<float> (-ln1000 / samples));
}

/** log2 through a rational approximation of ln(1 + u) on the mantissa; for positive x. */
QUOR_FORCE_INLINE float fastLog2 (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    const auto exponentField = static_cast<int> ((bits >> 23) & 0xffu);

    float m;
    int e;
    if (exponentField == 0 || exponentField == 0xff)
    {
        // Zero, subnormals, inf and NaN keep the library's answer.
        m = std::frexp (x, &e);
    }
    else
    {
        // Same split as frexp for normal numbers: m in [0.5, 1).
        e = exponentField - 126;
        const std::uint32_t mantissaBits = (bits & 0x807fffffu) | (126u << 23);
        std::memcpy (&m, &mantissaBits, sizeof (m));
    }

    const float u = m - 1.0f;
    const float num = u * (7560.0f + u * (15120.0f + u * (9870.0f + u * (2310.0f + u * 137.0f))));
    const float den = 7560.0f + u * (18900.0f + u * (16800.0f + u * (6300.0f + u * (900.0f + u * 30.0f))));
    return num / den * 1.442695f + static_cast<float> (e);
}

/** 2^x for x from -126 to 0: the power of two from the exponent bits, the fraction through padeExp
    (within 1e-7 of exp2 there). */
QUOR_FORCE_INLINE float fastExp2 (float x) noexcept
{
    x = std::max (x, -126.0f);
    int n = static_cast<int> (x); // towards zero; one less below for negative fractions
    if (static_cast<float> (n) > x)
        --n;
    const float fraction = x - static_cast<float> (n);
    const auto scaleBits = static_cast<std::uint32_t> (n + 127) << 23;
    float scale;
    std::memcpy (&scale, &scaleBits, sizeof (scale));
    return padeExp (fraction * 0.69314718f) * scale;
}

/** 2^(j/32) for j from 0 to 31, each the double nearest to it. */
inline constexpr double exp2Steps[32] {
    0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0, 0x1.172b83c7d517bp+0,
    0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0, 0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0,
    0x1.3dea64c123422p+0, 0x1.44e086061892dp+0, 0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0,
    0x1.6247eb03a5585p+0, 0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
    0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0, 0x1.ae89f995ad3adp+0,
    0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0, 0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0,
    0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0,
};

/** 10^y, correctly rounded to float for |y| < 30 (NaN and larger |y| go to std::pow): the power is
    taken in double precision, where its error is near 1e-15, and rounded once. The library's powf is
    a call of some 60 instructions and is off by one in the last place in about one case in 3000. */
QUOR_FORCE_INLINE float powerOfTen (float y) noexcept
{
    if (! (std::abs (y) < 30.0f))
        return std::pow (10.0f, y);
    // 10^y = 2^(k/32) 2^(r/32) with k the integer nearest to z = 32 y log2(10) and |r| <= 1/2.
    const double z = static_cast<double> (y) * 0x1.a934f0979a371p+6;
    constexpr double shift = 0x1.8p52; // adding it rounds to an integer
    const double kd = (z + shift) - shift;
    const double t = (z - kd) * 0x1.62e42fefa39efp-6; // |t| <= ln(2)/64: e^t to 2e-15 by degree 5
    const double p = 1.0 + t * (1.0 + t * (0.5 + t * (1.0 / 6.0 + t * (1.0 / 24.0 + t * (1.0 / 120.0)))));
    const auto k = static_cast<std::int64_t> (kd);
    double scale = exp2Steps[k & 31];
    std::uint64_t bits;
    std::memcpy (&bits, &scale, sizeof (bits));
    bits += static_cast<std::uint64_t> (k >> 5) << 52; // times 2^floor(k/32)
    std::memcpy (&scale, &bits, sizeof (scale));
    return static_cast<float> (scale * p);
}

/** Level in dB through fastLog2, floored at 1e-20. */
QUOR_FORCE_INLINE float fastDb (float x) noexcept { return 6.0206f * fastLog2 (std::max (x, 1.0e-20f)); }

/** Linear gain of a dB value; never below 1e-6, so multiplicative smoothers never see 0. */
inline float dbToGainFloor (float db) noexcept
{
    if (! (db > -100.0f))
        return 1.0e-6f;
    return std::max (std::pow (10.0f, db / 20.0f), 1.0e-6f);
}

/** Switch reading shared by the whole engine. */
inline bool isSwitchOn (float raw) noexcept { return raw > 0.5f; }
} // namespace quor
