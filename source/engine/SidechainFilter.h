#pragma once

#include "engine/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quor
{
/** The high-pass of the detector path, both channels at once. */
class SidechainFilter
{
public:
    /** Sets the sample rate that `design` and `update` design for. */
    void prepare (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    /** Designs the filter at the cut-off limited to 20 Hz..20 kHz, clears its states and takes the
        cut-off as the one `update` compares with. */
    void designAt (float cutoffHz)
    {
        design (juce::jlimit (20.0f, 20000.0f, cutoffHz));
        lastScHpfHz = cutoffHz;
    }

    /** Designs the filter at the cut-off as it is and clears its states. */
    void design (float cutoffHz)
    {
        filter.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, cutoffHz));
        filter.reset();
    }

    /** Once per block: retunes the filter when its cut-off moved by more than 0.1 Hz. */
    void update (float cutoffHz)
    {
        const float f = juce::jlimit (20.0f, 20000.0f, cutoffHz);
        if (std::abs (f - lastScHpfHz) <= 0.1f)
            return;
        lastScHpfHz = f;
        // States stay: the cut-off glides, so a reset would click.
        filter.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, f));
    }

    /** One sample of both channels. */
    QUOR_ALWAYS_INLINE StereoPair process (StereoPair x) noexcept { return filter.process (x); }

    /** The filter itself, for loops that run it on a local copy. */
    StereoBiquad& biquad() noexcept { return filter; }

private:
    StereoBiquad filter;
    float lastScHpfHz = 0.0f;
    double sampleRate = 44100.0;
};
} // namespace quor
