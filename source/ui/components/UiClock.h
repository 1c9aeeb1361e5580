#pragma once

#include <cstdint>

namespace quor::ui
{
/** The time source of every animation and timed window of the interface. It reads JUCE's
    counters unless a test has installed a ManualUiClock. */
class UiClock
{
public:
    /** JUCE's millisecond counter; wraps after about 49.7 days. */
    [[nodiscard]] static uint32_t millisecondCounter() noexcept;

    /** JUCE's high-resolution millisecond counter. */
    [[nodiscard]] static double millisecondCounterHiRes() noexcept;

    /** Milliseconds from `earlier` to `later` on the wrapping counter. */
    [[nodiscard]] static constexpr uint32_t elapsedMs (uint32_t earlier, uint32_t later) noexcept
    {
        return later - earlier;
    }

    /** True once `now` has reached `deadline` on the wrapping counter (deadlines less than
        about 24.8 days apart from now). */
    [[nodiscard]] static constexpr bool hasReached (uint32_t now, uint32_t deadline) noexcept
    {
        return static_cast<int32_t> (now - deadline) >= 0;
    }

    /** True while `now` lies before `deadline` in a window of at most `lengthMs`: an expired
        deadline does not come back after the counter wraps. Any value is a deadline here; one
        never set must be kept apart by the caller. */
    [[nodiscard]] static constexpr bool isInsideWindow (uint32_t now, uint32_t deadline, uint32_t lengthMs) noexcept
    {
        const auto left = static_cast<uint32_t> (deadline - now);
        return left != 0 && left <= lengthMs;
    }

private:
    friend class ManualUiClock;
};

/** A clock that tests move by hand, in place of JUCE's counters while it exists.
    Only one at a time; message thread only. */
class ManualUiClock
{
public:
    explicit ManualUiClock (uint32_t startMs = 1000) noexcept;
    ~ManualUiClock();

    /** Moves both counters on; the millisecond counter wraps as JUCE's does. */
    void advance (double ms) noexcept;

    uint32_t millisecondCounter = 0;
    double millisecondCounterHiRes = 0.0;

    ManualUiClock (const ManualUiClock&) = delete;
    ManualUiClock& operator= (const ManualUiClock&) = delete;
};
} // namespace quor::ui
