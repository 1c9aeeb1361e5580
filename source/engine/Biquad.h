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
    juce::IIRCoefficients coefficients;
    StereoPair c[5];
    alignas (8) float v1[2] {};
    alignas (8) float v2[2] {};
};
} // namespace quor
