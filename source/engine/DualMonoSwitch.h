#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quor
{
/** The detector's dual-mono switch: a new setting takes effect once its 10 ms ramp has arrived, so
    that a quick return never switches at all. */
class DualMonoSwitch
{
public:
    /** Ramp length for the sample rate, and the switch at `on` at once. */
    void prepare (double sampleRate, bool on)
    {
        dualMonoSmoothed.reset (sampleRate, 0.01);
        snap (on);
    }

    /** Brings the switch to `on` at once, without a ramp. */
    void snap (bool on) noexcept
    {
        dualMonoApplied = on;
        dualMonoTarget = on;
        dualMonoPending = false;
        dualMonoSmoothed.setCurrentAndTargetValue (on ? 1.0f : 0.0f);
    }

    /** Once per block: the setting as it stands. A setting other than the applied one waits for its ramp. */
    void setTarget (bool on) noexcept
    {
        dualMonoSmoothed.setTargetValue (on ? 1.0f : 0.0f);
        if (on != dualMonoApplied)
        {
            dualMonoPending = true;
            dualMonoTarget = on;
        }
    }

    /** Per sample: true on the sample where a pending switch arrives and is applied. */
    bool advance() noexcept
    {
        const float x = dualMonoSmoothed.getNextValue();
        if (! dualMonoPending)
            return false;
        if (! ((dualMonoTarget && x >= 0.999f) || (! dualMonoTarget && x <= 0.001f)))
            return false;
        dualMonoApplied = dualMonoTarget;
        dualMonoPending = false;
        return true;
    }

    /** Whether the channels are detected on their own (dual mono) rather than linked. */
    bool isApplied() const noexcept { return dualMonoApplied; }

    /** Whether a switch waits for its ramp. */
    bool isPending() const noexcept { return dualMonoPending; }

    /** Neither ramping nor waiting: nothing can change within the block. */
    bool isSteady() const noexcept { return ! dualMonoSmoothed.isSmoothing() && ! dualMonoPending; }

private:
    // The ramp only times the switch.
    juce::SmoothedValue<float> dualMonoSmoothed;
    bool dualMonoApplied = false;
    bool dualMonoPending = false;
    bool dualMonoTarget = false;
};
} // namespace quor
