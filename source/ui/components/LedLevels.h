#pragma once

namespace quor::ui
{
/** Number of LEDs in each column of the meters. */
inline constexpr int ledCount = 15;

/** Brightness of an LED whose threshold is `fraction` of the way reached from the LED before it:
    dark below a smoothstep of 0.08, then 0.1 to at most 0.92, so it never looks fully lit. */
[[nodiscard]] float ledBrightness (float fraction) noexcept;

/** Moves each LED's brightness towards its target for `level` (dB): full when the threshold is
    reached (level at or above it, or at or below it in gain-reduction mode), partly lit between
    a threshold and the one before it, smoothed 45 % per call upwards and 15 % downwards.
    @returns true when any LED changed by more than 0.003. */
bool computeLedLevels (float level, const float thresholds[ledCount], float brightness[ledCount],
                       bool gainReductionMode) noexcept;
} // namespace quor::ui
