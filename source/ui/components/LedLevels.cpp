/*
 * Turns a meter level into per-LED brightness. ledBrightness shapes the partial glow of the LED
 * whose threshold is being approached. computeLedLevels picks each LED's target and eases the
 * stored brightness towards it.
 */
#include "ui/components/LedLevels.h"

#include <algorithm>
#include <cmath>

namespace quor::ui
{
float ledBrightness (float fraction) noexcept
{
    const auto a = fraction > 0.0f ? std::min (fraction, 1.0f) : 0.0f; // NaN counts as 0
    // Example: fraction 0.5 gives smoothstep 0.5 and brightness (0.42 / 0.92) × 0.82 + 0.1 ≈ 0.47.
    // Fraction 0.2 gives 0.104, which maps to about 0.12.
    const auto s = a * a * (3.0f - 2.0f * a);

    if (s < 0.08f)
        return 0.0f;

    return std::min ((s - 0.08f) / 0.92f * 0.82f + 0.1f, 0.92f);
}

bool computeLedLevels (float level, const float thresholds[ledCount], float brightness[ledCount],
                       bool gainReductionMode) noexcept
{
    bool changed = false;

    for (int i = 0; i < ledCount; ++i)
    {
        const auto t = thresholds[i];
        float target = 0.0f;

        // LED 0 is only ever full or dark. LED i glows partly only between thresholds[i-1] and its
        // own threshold, so the partial case needs thresholds that fall with i in gain-reduction
        // mode and rise with i otherwise.
        if (gainReductionMode)
        {
            if (level <= t)
                target = 1.0f;
            else if (i >= 1 && t < level && level < thresholds[i - 1])
                target = ledBrightness ((thresholds[i - 1] - level) / std::max (thresholds[i - 1] - t, 0.001f));
        }
        else
        {
            if (level >= t)
                target = 1.0f;
            else if (i >= 1 && thresholds[i - 1] < level && level < t)
                target = ledBrightness ((level - thresholds[i - 1]) / std::max (t - thresholds[i - 1], 0.001f));
        }

        const auto old = brightness[i];
        // Example: from 0 towards 1 the steps go 0.45, 0.70, 0.83; from 1 towards 0 they go 0.85,
        // 0.72.
        auto next = old + (target - old) * (target > old ? 0.45f : 0.15f);

        // Snapping the last 0.002 lets the value land exactly on its target. After that, further
        // calls report no change and the meter can go idle.
        if (std::abs (next - target) < 0.002f)
            next = target;

        next = std::clamp (next, 0.0f, 1.0f);
        brightness[i] = next;

        if (std::abs (next - old) > 0.003f)
            changed = true;
    }

    return changed;
}
} // namespace quor::ui
