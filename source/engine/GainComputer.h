#pragma once

#include "engine/EngineMath.h"
#include "engine/simd/LaneMath.h"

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
inline QUOR_ALWAYS_INLINE float computeGainChangeDb (float envelope, float thresholdDb, int type,
                                                     float hardness) noexcept
{
    // 20 log10 through fastDb: within 1e-5 dB, without a library call.
    const float levelDb = std::max (fastDb (envelope + levelFloor), -100.0f);
    const float over = levelDb - thresholdDb;
    const float kneeWidth = kneeWidthDb (thresholdDb, hardness);

    // The ratio grows by 1 for every 8 dB above the threshold.
    const float ratio = baseRatioOfType[type & 3] + 0.125f * std::max (over, 0.0f);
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
inline QUOR_ALWAYS_INLINE float gainOfChangeDb (float changeDb) noexcept
{
    return changeDb == 0.0f ? 1.0f : fastDbToGain (changeDb);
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
    QUOR_ALWAYS_INLINE void setCurve (float newThresholdDb, int newType, float newHardness) noexcept
    {
        type = newType;
        if (! curveInputs.moved (newThresholdDb, newHardness))
            return;
        thresholdDb = newThresholdDb;
        hardness = newHardness;
        const float kneeWidth = kneeWidthDb (thresholdDb, hardness);
        const float kneeStartDb = thresholdDb - (kneeWidth < 1.0e-6f ? 0.0f : 0.5f * kneeWidth);
        unityBelow = dbToGain (kneeStartDb - 0.001f);
    }

    /** Linear gain of an envelope on the curve. */
    float gain (float envelope) const noexcept { return gainOfChangeDb (changeDb (envelope)); }

    /** Gain change in dB of an envelope on the curve. */
    QUOR_ALWAYS_INLINE float changeDb (float envelope) const noexcept
    {
        if (envelope + levelFloor < unityBelow)
            return 0.0f;
        return computeGainChangeDb (envelope, thresholdDb, type, hardness);
    }

    /** changeDb and gain for `n` envelopes: the same values as the per-sample calls, four samples at
        a time where the processor allows it. */
    void changesDb (const float* envelopes, float* changes, float* gains, int n) const noexcept;

private:
    InputMemo<2> curveInputs;
    float thresholdDb = std::numeric_limits<float>::quiet_NaN();
    float hardness = std::numeric_limits<float>::quiet_NaN();
    int type = type3A;
    float unityBelow = 0.0f;
};

inline void GainComputer::changesDb (const float* envelopes, float* changes, float* gains, int n) const noexcept
{
    using simd::FourLanes;
    // computeGainChangeDb and gainOfChangeDb step for step on four lanes: the same float operations
    // in the same order, so every lane gives the scalar result bit for bit.
    const float kneeWidth = kneeWidthDb (thresholdDb, hardness);
    const bool hardKnee = kneeWidth < 1.0e-6f;
    const auto k = [] (float c) noexcept { return FourLanes::broadcast (c); };
    const FourLanes zero, one = k (1.0f);
    const FourLanes threshold = k (thresholdDb), base = k (baseRatioOfType[type & 3]);
    const FourLanes halfWidth = k (0.5f * kneeWidth), negHalfWidth = k (-0.5f * kneeWidth);
    const FourLanes twoWidth = k (2.0f * kneeWidth);
    const FourLanes kneeStart = k (unityBelow);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const FourLanes sum = simd::loadLanes (envelopes + i) + k (levelFloor);
        // Four envelopes under the knee's start: no change, as changeDb's shortcut says.
        if (all (sum < kneeStart))
        {
            simd::storeLanes (changes + i, zero);
            simd::storeLanes (gains + i, one);
            continue;
        }
        // fastDb of the sum; a zero, subnormal, inf or NaN lane leaves the rest to the scalar form,
        // which takes the library's way there.
        FourLanes db;
        if (! simd::dbFour (sum, db))
            break;
        // The maxima and minima keep the operand order that these lanes have always used, so that a
        // NaN threshold still gives the same samples.
        const FourLanes levelDb = max (k (-100.0f), db);
        const FourLanes over = levelDb - threshold;

        const FourLanes ratio = base + k (0.125f) * max (zero, over);
        const FourLanes negSlope = -(one - one / ratio);
        FourLanes change;
        if (hardKnee)
        {
            change = selectOrZero (over > zero, negSlope * over);
        }
        else
        {
            const FourLanes t = over + halfWidth;
            const FourLanes inKnee = negSlope * t * t / twoWidth;
            change = select (over >= halfWidth, negSlope * over, inKnee);
            change = select (over <= negHalfWidth, zero, change);
        }
        const auto isZero = change == zero;
        // std::max (change, -48) and jlimit (0.85, 1, v) as the scalar forms choose.
        change = max (k (-48.0f), change);
        const FourLanes v = one - abs (change) / k (12.0f) * k (0.12f);
        const FourLanes lessened = change * max (k (0.85f), min (one, v));
        const FourLanes result = select (isZero, zero, lessened); // +0 where the curve gives no change

        // The change is finite here (at least -48 dB), so the exponential's floor takes no NaN.
        const FourLanes gain = select (result == zero, one, simd::dbToGainFour (result));
        simd::storeLanes (changes + i, result);
        simd::storeLanes (gains + i, gain);
    }
    for (; i < n; ++i)
    {
        changes[i] = changeDb (envelopes[i]);
        gains[i] = gainOfChangeDb (changes[i]);
    }
}
} // namespace quor
