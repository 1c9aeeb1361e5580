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
        ramp.reset (sampleRate, 0.01);
        snap (on);
    }

    /** Brings the switch to `on` at once, without a ramp. */
    void snap (bool on) noexcept
    {
        applied = on;
        target = on;
        pending = false;
        ramp.setCurrentAndTargetValue (on ? 1.0f : 0.0f);
    }

    /** Once per block: the setting as it stands. A setting other than the applied one waits for its ramp. */
    void setTarget (bool on) noexcept
    {
        ramp.setTargetValue (on ? 1.0f : 0.0f);
        if (on != applied)
        {
            pending = true;
            target = on;
        }
    }

    /** Per sample: true on the sample where a pending switch arrives and is applied. */
    bool advance() noexcept
    {
        const float x = ramp.getNextValue();
        if (! pending)
            return false;
        if (! ((target && x >= 0.999f) || (! target && x <= 0.001f)))
            return false;
        applied = target;
        pending = false;
        return true;
    }

    /** Whether the channels are detected on their own (dual mono) rather than linked. */
    bool isApplied() const noexcept { return applied; }

    /** Whether a switch waits for its ramp. */
    bool isPending() const noexcept { return pending; }

    /** Neither ramping nor waiting: nothing can change within the block. */
    bool isSteady() const noexcept { return ! ramp.isSmoothing() && ! pending; }

private:
    // The ramp only times the switch.
    juce::SmoothedValue<float> ramp;
    bool applied = false;
    bool pending = false;
    bool target = false;
};
} // namespace quor
