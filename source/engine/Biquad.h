#pragma once

#include "engine/StereoPair.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quor
{
/** A biquad for the left and the right channel at once, with shared coefficients and the two
    channels' memories side by side. Per channel it computes exactly what JUCE's
    IIRFilter::processSingleSampleRaw computes, snap to zero included; the coefficients come from
    juce::IIRCoefficients. */
class StereoBiquad
{
public:
    void setCoefficients (const juce::IIRCoefficients& newCoefficients) noexcept
    {
        coefficients = newCoefficients;
        for (int k = 0; k < 5; ++k)
            c[k] = StereoPair::both (newCoefficients.coefficients[k]);
    }

    const juce::IIRCoefficients& getCoefficients() const noexcept { return coefficients; }

    void reset() noexcept { v1[0] = v1[1] = v2[0] = v2[1] = 0.0f; }

    /** Both channels. */
    StereoPair process (StereoPair x) noexcept
    {
        auto out = c[0] * x + loadPair (v1);
#if JUCE_INTEL
        // Outside +-1e-8 kept, else 0 (NaN included), as JUCE's snap to zero.
        out = selectOrZero (abs (out) > StereoPair::both (1.0e-8f), out);
#endif
        storePair (v1, c[1] * x - c[3] * out + loadPair (v2));
        storePair (v2, c[2] * x - c[4] * out);
        return out;
    }

    /** One channel on its own. */
    float processSample (int channel, float x) noexcept
    {
        const auto* k = coefficients.coefficients;
        auto out = k[0] * x + v1[channel];
#if JUCE_INTEL
        out = (out < -1.0e-8f || out > 1.0e-8f) ? out : 0.0f;
#endif
        v1[channel] = k[1] * x - k[3] * out + v2[channel];
        v2[channel] = k[2] * x - k[4] * out;
        return out;
    }

    /** True when the filter passes its input through unchanged and holds no state: a numerator
        equal to the denominator (a 0 dB shelf) and cleared memories. */
    bool isPassThrough() const noexcept
    {
        const auto* k = coefficients.coefficients;
        return k[0] == 1.0f && k[1] == k[3] && k[2] == k[4] && v1[0] == 0.0f && v1[1] == 0.0f && v2[0] == 0.0f
               && v2[1] == 0.0f;
    }

private:
    friend class ChainedBiquads;

    juce::IIRCoefficients coefficients;
    StereoPair c[5];
    alignas (8) float v1[2] {};
    alignas (8) float v2[2] {};
};

#if QUOR_STEREO_PAIR_SSE
/** Two stereo biquads in series, the second one sample behind the first, in one register: lanes
    0-1 run the first filter on sample i while lanes 2-3 run the second on sample i - 1. Each lane
    computes exactly what StereoBiquad::process computes. The filters' memories are taken in on
    construction and handed back by `store`. */
class ChainedBiquads
{
public:
    ChainedBiquads (StereoBiquad& firstFilter, StereoBiquad& secondFilter) noexcept
        : first (firstFilter)
        , second (secondFilter)
    {
        for (int k = 0; k < 5; ++k)
            c[k] = _mm_movelh_ps (first.c[k].v, second.c[k].v);
        v1 = _mm_movelh_ps (loadPair (first.v1).v, loadPair (second.v1).v);
        v2 = _mm_movelh_ps (loadPair (first.v2).v, loadPair (second.v2).v);
    }

    /** `x` holds the first filter's input in lanes 0-1 and the second's in lanes 2-3. */
    __m128 process (__m128 x) noexcept
    {
        __m128 out = _mm_add_ps (_mm_mul_ps (c[0], x), v1);
#if JUCE_INTEL
        out = _mm_and_ps (_mm_cmpgt_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), out), _mm_set1_ps (1.0e-8f)), out);
#endif
        v1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (c[1], x), _mm_mul_ps (c[3], out)), v2);
        v2 = _mm_sub_ps (_mm_mul_ps (c[2], x), _mm_mul_ps (c[4], out));
        return out;
    }

    void store() noexcept
    {
        storePair (first.v1, StereoPair (v1));
        storePair (second.v1, StereoPair (_mm_movehl_ps (v1, v1)));
        storePair (first.v2, StereoPair (v2));
        storePair (second.v2, StereoPair (_mm_movehl_ps (v2, v2)));
    }

private:
    StereoBiquad& first;
    StereoBiquad& second;
    __m128 c[5];
    __m128 v1, v2;
};
#endif
} // namespace quor
