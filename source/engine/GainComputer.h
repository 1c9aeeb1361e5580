#pragma once

#include "engine/EngineMath.h"
#include "engine/FastLog2Four.h"
#include "engine/StereoPair.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

namespace quor
{
/** Compressor characters, by index of the "mode" choice. */
enum CompressorType
{
    type3A = 0,
    type2A = 1,
    type1B = 2,
    type0C = 3
};

/** Gain change in dB of the static curve: program-dependent ratio, soft knee and a lessening of
    deep reductions; between -40.8 dB and 0. */
QUOR_FORCE_INLINE float computeGainChangeDb (float envelope, float thresholdDb, int type, float hardness) noexcept
{
    constexpr float baseRatio[4] { 5.0f, 3.5f, 4.5f, 4.0f };

    // 20 log10 through fastDb: within 1e-5 dB, without a library call.
    const float levelDb = std::max (fastDb (envelope + 1.0e-20f), -100.0f);
    const float over = levelDb - thresholdDb;
    const float kneeWidth = (std::max (-thresholdDb, 0.0f) * 0.35f + 2.5f) * (1.0f - hardness);

    // The ratio grows by 1 for every 8 dB above the threshold.
    const float ratio = baseRatio[type & 3] + 0.125f * std::max (over, 0.0f);
    const float slope = 1.0f - 1.0f / ratio;

    float change;
    if (kneeWidth < 1.0e-6f)
        change = over > 0.0f ? -slope * over : 0.0f;
    else if (over <= -0.5f * kneeWidth)
        change = 0.0f;
    else if (over >= 0.5f * kneeWidth)
        change = -slope * over;
    else
    {
        const float t = over + 0.5f * kneeWidth;
        change = -slope * t * t / (2.0f * kneeWidth);
    }

    if (change == 0.0f)
        return 0.0f;

    // Deep reductions are lessened by up to 15 %.
    change = std::max (change, -48.0f);
    return change * juce::jlimit (0.85f, 1.0f, 1.0f - (std::abs (change) / 12.0f) * 0.12f);
}

/** Linear gain of a gain change in dB: 10^(x/20) through fastExp2, within 1e-6 dB. */
QUOR_FORCE_INLINE float gainOfChangeDb (float changeDb) noexcept
{
    return changeDb == 0.0f ? 1.0f : fastExp2 (changeDb * 0.16609640f);
}

/** The static curve as a linear gain between 10^(-40.8/20) and 1. */
inline float computeGain (float envelope, float thresholdDb, int type, float hardness) noexcept
{
    return gainOfChangeDb (computeGainChangeDb (envelope, thresholdDb, type, hardness));
}

/** The static curve with a shortcut below the knee: an envelope at least 0.001 dB under the knee's
    start gets no change without a logarithm. The results are the same as computeGainChangeDb's. */
class GainComputer
{
public:
    /** The curve's threshold (dB, the effective one), type and knee hardness (1 = hard). The knee's
        start is taken again only when the threshold or the hardness moved. */
    forcedinline void setCurve (float newThresholdDb, int newType, float newHardness) noexcept
    {
        type = newType;
        if (newThresholdDb == thresholdDb && newHardness == hardness)
            return;
        thresholdDb = newThresholdDb;
        hardness = newHardness;
        const float kneeWidth = (std::max (-thresholdDb, 0.0f) * 0.35f + 2.5f) * (1.0f - hardness);
        const float kneeStartDb = thresholdDb - (kneeWidth < 1.0e-6f ? 0.0f : 0.5f * kneeWidth);
        unityBelow = std::pow (10.0f, (kneeStartDb - 0.001f) / 20.0f);
    }

    /** Linear gain of an envelope on the curve. */
    float gain (float envelope) const noexcept { return gainOfChangeDb (changeDb (envelope)); }

    /** Gain change in dB of an envelope on the curve. */
    forcedinline float changeDb (float envelope) const noexcept
    {
        if (envelope + 1.0e-20f < unityBelow)
            return 0.0f;
        return computeGainChangeDb (envelope, thresholdDb, type, hardness);
    }

    /** changeDb and gain for `n` envelopes: the same values as the per-sample calls, four samples at
        a time where the processor allows it. */
    void changesDb (const float* envelopes, float* changes, float* gains, int n) const noexcept;

private:
    float thresholdDb = std::numeric_limits<float>::quiet_NaN();
    float hardness = std::numeric_limits<float>::quiet_NaN();
    int type = type3A;
    float unityBelow = 0.0f;
};

inline void GainComputer::changesDb (const float* envelopes, float* changes, float* gains, int n) const noexcept
{
    int i = 0;
#if QUOR_STEREO_PAIR_SSE
    // computeGainChangeDb and gainOfChangeDb step for step on four lanes: the same float operations
    // in the same order, so every lane gives the scalar result bit for bit.
    constexpr float baseRatio[4] { 5.0f, 3.5f, 4.5f, 4.0f };
    const float kneeWidth = (std::max (-thresholdDb, 0.0f) * 0.35f + 2.5f) * (1.0f - hardness);
    const bool hardKnee = kneeWidth < 1.0e-6f;
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
    const __m128 threshold = _mm_set1_ps (thresholdDb), base = _mm_set1_ps (baseRatio[type & 3]);
    const __m128 halfWidth = _mm_set1_ps (0.5f * kneeWidth), negHalfWidth = _mm_set1_ps (-0.5f * kneeWidth);
    const __m128 twoWidth = _mm_set1_ps (2.0f * kneeWidth);
    const __m128 signBit = _mm_set1_ps (-0.0f);
    const __m128 kneeStart = _mm_set1_ps (unityBelow);
    for (; i + 4 <= n; i += 4)
    {
        const __m128 sum = _mm_add_ps (_mm_loadu_ps (envelopes + i), _mm_set1_ps (1.0e-20f));
        // Four envelopes under the knee's start: no change, as changeDb's shortcut says.
        if (_mm_movemask_ps (_mm_cmplt_ps (sum, kneeStart)) == 0xf)
        {
            _mm_storeu_ps (changes + i, zero);
            _mm_storeu_ps (gains + i, one);
            continue;
        }
        // fastDb of the sum; a zero, subnormal, inf or NaN lane leaves the rest to the scalar form,
        // which takes the library's way there.
        __m128 db;
        if (! fastDbFour (sum, db))
            break;
        const auto mul = [] (__m128 a, __m128 b) { return _mm_mul_ps (a, b); };
        const auto add = [] (__m128 a, __m128 b) { return _mm_add_ps (a, b); };
        const auto k = [] (float c) { return _mm_set1_ps (c); };
        const __m128 levelDb = _mm_max_ps (db, k (-100.0f));
        const __m128 over = _mm_sub_ps (levelDb, threshold);

        const __m128 ratio = add (base, mul (k (0.125f), _mm_max_ps (over, zero)));
        const __m128 slope = _mm_sub_ps (one, _mm_div_ps (one, ratio));
        const __m128 negSlope = _mm_xor_ps (slope, signBit);
        __m128 change;
        if (hardKnee)
        {
            change = _mm_and_ps (_mm_cmpgt_ps (over, zero), mul (negSlope, over));
        }
        else
        {
            const __m128 t = add (over, halfWidth);
            const __m128 inKnee = _mm_div_ps (mul (mul (negSlope, t), t), twoWidth);
            const __m128 above = _mm_cmpge_ps (over, halfWidth);
            const __m128 below = _mm_cmple_ps (over, negHalfWidth);
            change = _mm_or_ps (_mm_and_ps (above, mul (negSlope, over)), _mm_andnot_ps (above, inKnee));
            change = _mm_andnot_ps (below, change);
        }
        const __m128 isZero = _mm_cmpeq_ps (change, zero);
        // std::max (change, -48) and jlimit (0.85, 1, v) as the scalar forms choose.
        change = _mm_max_ps (change, k (-48.0f));
        const __m128 absChange = _mm_andnot_ps (signBit, change);
        const __m128 v = _mm_sub_ps (one, mul (_mm_div_ps (absChange, k (12.0f)), k (0.12f)));
        const __m128 lessened = mul (change, _mm_max_ps (_mm_min_ps (v, one), k (0.85f)));
        const __m128 result = _mm_andnot_ps (isZero, lessened); // +0 where the curve gives no change

        // fastExp2 (change * log2(10)/20), 1 where the change is 0.
        const __m128 y = _mm_max_ps (mul (result, k (0.16609640f)), k (-126.0f));
        __m128i whole = _mm_cvttps_epi32 (y);
        const __m128 wholeFloat = _mm_cvtepi32_ps (whole);
        const __m128 above2 = _mm_cmpgt_ps (wholeFloat, y);
        whole = _mm_add_epi32 (whole, _mm_castps_si128 (above2)); // -1 where the truncation went up
        const __m128 fraction = _mm_sub_ps (y, _mm_cvtepi32_ps (whole));
        const __m128 scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (whole, _mm_set1_epi32 (127)), 23));
        const __m128 c = mul (fraction, k (0.69314718f));
        const __m128 c2 = mul (c, c);
        const __m128 even = add (add (k (1680.0f), mul (k (180.0f), c2)), mul (c2, c2));
        const __m128 odd = mul (c, add (k (840.0f), mul (k (20.0f), c2)));
        const __m128 power = mul (_mm_div_ps (add (even, odd), _mm_sub_ps (even, odd)), scale);
        const __m128 unity = _mm_cmpeq_ps (result, zero);
        const __m128 gain = _mm_or_ps (_mm_and_ps (unity, one), _mm_andnot_ps (unity, power));

        _mm_storeu_ps (changes + i, result);
        _mm_storeu_ps (gains + i, gain);
    }
#endif
    for (; i < n; ++i)
    {
        changes[i] = changeDb (envelopes[i]);
        gains[i] = gainOfChangeDb (changes[i]);
    }
}
} // namespace quor
