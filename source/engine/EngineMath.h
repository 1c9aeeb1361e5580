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
