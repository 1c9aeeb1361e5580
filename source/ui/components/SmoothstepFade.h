#pragma once

#include "ui/components/UiClock.h"

#include <algorithm>
#include <cstdint>

namespace quor::ui
{
/** A smoothstep glide of a value from `from` to `to` over `durationMs` of UiClock's millisecond
    counter: the bookkeeping of the interface's short fades. */
struct SmoothstepFade
{
    float from = 0.0f;
    float to = 0.0f;
    uint32_t startMs = 0;
    int durationMs = 0;

    /** Starts a glide from `current` to `target` clamped to 0..1, from now. */
    void start (float current, float target, int duration) noexcept
    {
        from = current;
        to = std::clamp (target, 0.0f, 1.0f);
        startMs = UiClock::millisecondCounter();
        durationMs = duration;
    }

    struct Step
    {
        float value;
        bool finished;
    };

    /** The glide's value now, and whether it has reached its end; without a duration it is at
        its end at once. */
    [[nodiscard]] Step now() const noexcept
    {
        float t = 1.0f;

        if (durationMs > 0)
        {
            // Unsigned difference: survives the millisecond counter's wrap.
            const auto elapsed = UiClock::elapsedMs (startMs, UiClock::millisecondCounter());
            t = std::clamp (static_cast<float> (elapsed) / static_cast<float> (durationMs), 0.0f, 1.0f);
        }

        const auto eased = t * t * (3.0f - 2.0f * t);
        return { from + (to - from) * eased, eased >= 1.0f };
    }
};
} // namespace quor::ui
