/*
 * Sets the detector's parts up for a sample rate, passes each block's settings on, and applies a
 * pending dual-mono switch once its ramp arrives. A switch to linked first joins both envelope
 * channels, then the program-dependent release and the linked reference take over the new levels.
 */
#include "engine/DetectorAndGainComputer.h"

namespace quor
{
void DetectorAndGainComputer::prepare (double newSampleRate, bool dualMonoOn)
{
    level.prepare (newSampleRate);
    envelope.prepare (newSampleRate);
    programRelease.prepare (newSampleRate);
    dualMono.prepare (newSampleRate, dualMonoOn);
    // Unity gains, so the first samples feed back no reduction.
    lastGain[0] = lastGain[1] = 1.0f;
}

void DetectorAndGainComputer::prepareBlock (int type, float releaseTargetMs, float releaseCurrentMs,
                                            float detectorBlend) noexcept
{
    blockType = type;
    level.prepareBlock (type, releaseTargetMs, releaseCurrentMs);
    envelope.prepareBlock (type, detectorBlend);
}

DetectorAndGainComputer::DualMonoChange DetectorAndGainComputer::advanceDualMono (bool stereo) noexcept
{
    if (! dualMono.advance())
        return DualMonoChange::none;

    float* const value = envelope.values();
    if (! dualMono.isApplied())
    {
        // Joining on the louder channel keeps the linked envelope from dropping at the switch; in
        // mono only the left value counts.
        const float joined = stereo ? std::max (value[0], value[1]) : value[0];
        value[0] = value[1] = joined;
    }

    // Taken after the join: when linked it equals both values, when turning independent it is the
    // louder channel's.
    const float linkedLevel = stereo ? std::max (value[0], value[1]) : value[0];
    programRelease.handOver (value[0], value[1], linkedLevel);
    envelope.linkedRef() = linkedLevel;
    return dualMono.isApplied() ? DualMonoChange::toIndependent : DualMonoChange::toLinked;
}
} // namespace quor
