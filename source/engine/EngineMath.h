#pragma once

#include "engine/simd/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quor
{
/** log2(10) / 20: a level in dB times this is the base-2 exponent of its gain. */
inline constexpr float log2TenOver20 = 0.16609640f;
/** 20 log10(2): dB per doubling. */
inline constexpr float dbPerLog2 = 6.0206f;
inline constexpr float lnTwo = 0.69314718f;
inline constexpr float log2E = 1.442695f;
/** The floor that keeps a level's logarithm finite. */
inline constexpr float levelFloor = 1.0e-20f;

/** Pade [4/4] approximation of e^c; accurate for the small negative arguments of one-pole
    coefficients. For a float or per lane. */
template <typename T>
inline QUOR_ALWAYS_INLINE T padeExp (T c) noexcept
{
    const auto k = [] (float x) noexcept { return simd::fill<T> (x); };
    const T c2 = c * c;
    const T even = k (1680.0f) + k (180.0f) * c2 + c2 * c2;
    const T odd = c * (k (840.0f) + k (20.0f) * c2);
    return (even + odd) / (even - odd);
}

/** log2 of a mantissa m = 1 + u in [0.5, 1), through a rational approximation of ln(1 + u). For a
    float or per lane. */
template <typename T>
inline QUOR_ALWAYS_INLINE T log2OfMantissa (T u) noexcept
{
    const auto k = [] (float x) noexcept { return simd::fill<T> (x); };
    const T num = u * (k (7560.0f) + u * (k (15120.0f) + u * (k (9870.0f) + u * (k (2310.0f) + u * k (137.0f)))));
    const T den =
        k (7560.0f) + u * (k (18900.0f) + u * (k (16800.0f) + u * (k (6300.0f) + u * (k (900.0f) + u * k (30.0f)))));
    return num / den * k (log2E);
}

/** One-pole coefficient that reaches 1/e of a step in the given time. */
inline QUOR_ALWAYS_INLINE float timeCoef (double sampleRate, float ms) noexcept
{
    const double seconds = std::max (static_cast<double> (ms) * 0.001, 5.0e-5);
    return padeExp (static_cast<float> (-1.0 / (seconds * sampleRate)));
}

/** One-pole coefficient that falls by 60 dB in the given time. */
inline QUOR_ALWAYS_INLINE float t60Coef (double sampleRate, float ms) noexcept
{
    constexpr double ln1000 = 6.9077553749;
    const double samples = std::max (static_cast<double> (ms) * sampleRate * 0.001, 1.0);
    return padeExp (static_cast<float> (-ln1000 / samples));
}

/** log2 through a rational approximation of ln(1 + u) on the mantissa; for positive x. */
inline QUOR_ALWAYS_INLINE float fastLog2 (float x) noexcept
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

    return log2OfMantissa (m - 1.0f) + static_cast<float> (e);
}

/** 2^x for x from -126 to 0: the power of two from the exponent bits, the fraction through padeExp
    (within 1e-7 of exp2 there). */
inline QUOR_ALWAYS_INLINE float fastExp2 (float x) noexcept
{
    x = std::max (x, -126.0f);
    int n = static_cast<int> (x); // towards zero; one less below for negative fractions
    if (static_cast<float> (n) > x)
        --n;
    const float fraction = x - static_cast<float> (n);
    const auto scaleBits = static_cast<std::uint32_t> (n + 127) << 23;
    float scale;
    std::memcpy (&scale, &scaleBits, sizeof (scale));
    return padeExp (fraction * lnTwo) * scale;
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
inline QUOR_ALWAYS_INLINE float powerOfTen (float y) noexcept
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
inline QUOR_ALWAYS_INLINE float fastDb (float x) noexcept { return dbPerLog2 * fastLog2 (std::max (x, levelFloor)); }

/** Linear gain of a dB value, through the library's powf. */
inline float dbToGain (float db) noexcept { return std::pow (10.0f, db / 20.0f); }

/** Linear gain of a dB value through powerOfTen: correctly rounded, and cheaper than dbToGain. */
inline float dbToGainRounded (float db) noexcept { return powerOfTen (db / 20.0f); }

/** Linear gain of a dB value through fastExp2, within 1e-6 dB; at least 2^-126. */
inline QUOR_ALWAYS_INLINE float fastDbToGain (float db) noexcept { return fastExp2 (db * log2TenOver20); }

/** dbToGain, never below 1e-6, so multiplicative smoothers never see 0. */
inline float dbToGainFloor (float db) noexcept
{
    if (! (db > -100.0f))
        return 1.0e-6f;
    return std::max (dbToGain (db), 1.0e-6f);
}

/** Ratio of each compressor type (by index of the "mode" choice) at the threshold. */
inline constexpr float baseRatioOfType[4] { 5.0f, 3.5f, 4.5f, 4.0f };

/** Width in dB of the static curve's knee: wider for lower thresholds, none when fully hard. */
inline QUOR_ALWAYS_INLINE float kneeWidthDb (float thresholdDb, float hardness) noexcept
{
    return (std::max (-thresholdDb, 0.0f) * 0.35f + 2.5f) * (1.0f - hardness);
}

/** The inputs that something was last worked out from, so that it is worked out again only when
    one of them moved by more than the tolerance (at all, for a tolerance of 0). It starts empty,
    and a NaN input never matches: either way the next check says that the inputs moved. */
template <std::size_t numInputs, typename Input = float>
class InputMemo
{
public:
    explicit InputMemo (Input toleranceToUse = Input (0)) noexcept
        : tolerance (toleranceToUse)
    {
        forget();
    }

    /** True, taking these inputs, when they differ from the ones taken last; false otherwise. */
    template <typename... Inputs>
    QUOR_ALWAYS_INLINE bool moved (Inputs... inputs) noexcept
    {
        static_assert (sizeof...(Inputs) == numInputs);
        const Input values[] { static_cast<Input> (inputs)... };
        bool same = true;
        for (std::size_t k = 0; k < numInputs; ++k)
            same = same && std::abs (values[k] - last[k]) <= tolerance;
        if (same)
            return false;
        std::copy (values, values + numInputs, last);
        return true;
    }

    /** Makes the next check say that the inputs moved, whatever they are. */
    void forget() noexcept { std::fill (last, last + numInputs, std::numeric_limits<Input>::quiet_NaN()); }

private:
    Input last[numInputs];
    Input tolerance;
};

/** A value worked out from one input, kept until the input moves. */
template <typename Value, typename Input = float>
struct Memo
{
    InputMemo<1, Input> input;
    Value value {};

    /** make (x) when x moved, else the value kept. */
    template <typename Make>
    QUOR_ALWAYS_INLINE Value of (Input x, Make&& make) noexcept
    {
        if (input.moved (x))
            value = make (x);
        return value;
    }
};

/** Switch reading shared by the whole engine. */
inline bool isSwitchOn (float raw) noexcept { return raw > 0.5f; }
} // namespace quor
