#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quor
{
/** JUCE's IIRFilter with its per-sample step inline: the same arithmetic as processSingleSampleRaw,
    without a call into the library for every sample. Coefficient changes and resets keep the
    filter's own lock. */
class Biquad : public juce::IIRFilter
{
public:
    float processSample (float in) noexcept
    {
        const auto* c = coefficients.coefficients;
        auto out = c[0] * in + v1;
        JUCE_SNAP_TO_ZERO (out);
        v1 = c[1] * in - c[3] * out + v2;
        v2 = c[2] * in - c[4] * out;
        return out;
    }

    /** True when the filter passes its input through unchanged and holds no state: unity
        numerator equal to the denominator (a 0 dB shelf) and cleared memories. */
    bool isPassThrough() const noexcept
    {
        const auto* c = coefficients.coefficients;
        return c[0] == 1.0f && c[1] == c[3] && c[2] == c[4] && v1 == 0.0f && v2 == 0.0f;
    }
};
} // namespace quor
