#pragma once

#include "engine/simd/FilterSteps.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quor
{
namespace simd
{
    class ChainedBiquads;
}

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
        auto s1 = loadPair (v1), s2 = loadPair (v2);
        const auto out = simd::biquadStep (c, x, s1, s2);
        storePair (v1, s1);
        storePair (v2, s2);
        return out;
    }

    /** One channel on its own. */
    float processSample (int channel, float x) noexcept
    {
        return simd::biquadStep (coefficients.coefficients, x, v1[channel], v2[channel]);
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
    friend class simd::ChainedBiquads;

    juce::IIRCoefficients coefficients;
    StereoPair c[5];
    alignas (8) float v1[2] {};
    alignas (8) float v2[2] {};
};
} // namespace quor
