#pragma once

#include "engine/simd/Lanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quor
{
/** The output limiter's steps for a float or per lane, shared by the per-sample loop and the
    passes over steady blocks: the gain a sample asks for, the release towards it and the clip. */
template <typename T>
struct LimiterSteps
{
    T ceiling, clip, negativeClip;

    LimiterSteps (float ceilingLevel, float clipLevel) noexcept
        : ceiling (simd::fill<T> (ceilingLevel))
        , clip (simd::fill<T> (clipLevel))
        , negativeClip (T() - clip)
    {
    }

    /** ceiling / max(|o|, ceiling): exactly 1 at or under the ceiling. */
    QUOR_ALWAYS_INLINE T targetGain (T o) const noexcept { return ceiling / max (abs (o), ceiling); }

    /** A lower target is taken at once; a higher one is approached by the release coefficient. */
    static QUOR_ALWAYS_INLINE T released (T previous, T target, T release) noexcept
    {
        return select (previous > target, target, target + (previous - target) * release);
    }

    /** The gain applied and the result clipped, blended in by the limiter's on-ramp: `take` of the
        limited sample and `keep` (1 - take) of the one before. */
    QUOR_ALWAYS_INLINE T limited (T o, T gain, T keep, T take) const noexcept
    {
        const T y = min (max (gain * o, negativeClip), clip);
        return o * keep + y * take;
    }
};

/** Whether the limiter runs at all: on, or on its way on or off. */
inline bool limiterEngaged (const juce::SmoothedValue<float>& limiterOn) noexcept
{
    return limiterOn.getCurrentValue() > 1.0e-6f || limiterOn.getTargetValue() > 1.0e-6f;
}
} // namespace quor
