/*
 * Keeps each channel's release phases and turns shares of the release time into phase lengths in
 * samples, with the first phase armed to count down. ReleaseEnvelope::prepare clears both envelope
 * channels, the linked value and the remembered release inputs, then resets the phases for the
 * same sample rate.
 */
#include "engine/ReleaseEnvelope.h"

namespace quor
{
void ReleasePhases::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    for (int ch = 0; ch < 2; ++ch)
    {
        releasePhase[ch] = 0;
        phaseCountdown[ch] = 0;
        length1[ch] = 0;
        length2[ch] = 0;
        phase1Share[ch] = 0.3f;
        phase2Share[ch] = 0.2f;
    }
}

void ReleasePhases::startReleasePhases (int channel, float relMs, float firstShare, float secondShare) noexcept
{
    const float s1 = juce::jlimit (0.05f, 0.6f, firstShare);
    const float s2 = juce::jlimit (0.05f, 0.5f, secondShare);
    const float sum = s1 + s2;
    // The sum is clamped to 0.1..0.9 and both shares are scaled by the same factor, so their ratio
    // holds. For example, 0.6 and 0.5 give a sum of 1.1, a scale of 0.9 / 1.1 and shares of about
    // 0.49 and 0.41. The lower limits keep the sum at least 0.1, so the zero branch is not
    // reached.
    const float scale = sum > 0.0f ? juce::jlimit (0.1f, 0.9f, sum) / sum : 0.0f;
    const auto lengthOf = [this, scale, relMs] (float share)
    {
        // Each phase lasts at least 1 ms and at least one sample. For example, with 100 ms, a
        // share of 0.3 and a scale of 1 at 48 kHz, the phase is 1440 samples.
        const float ms = std::max (share * scale * relMs, 1.0f);
        return std::max (1, static_cast<int> (std::round (ms * static_cast<float> (sampleRate) * 0.001f)));
    };
    length1[channel] = lengthOf (s1);
    length2[channel] = lengthOf (s2);
    phaseCountdown[channel] = length1[channel];
    releasePhase[channel] = 1;
}

void ReleaseEnvelope::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    releaseCoefs[0].input.forget();
    releaseCoefs[1].input.forget();
    quickReleaseInput.forget();
    value[0] = value[1] = 0.0f;
    linked = 0.0f;
    phases.prepare (sampleRate);
}
} // namespace quor
