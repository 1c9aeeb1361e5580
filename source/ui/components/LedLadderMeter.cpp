/*
 * Drives a two-column LED meter from a MeterSource. Each tick reads both channels, forces silence
 * when the source's update count stops advancing, sanitises the values, applies rise-at-once and
 * fixed-fall ballistics, and lets computeLedLevels ease each LED's brightness. It repaints only
 * when an LED moved. Once levels and glows settle, the timer stops and screenRefreshed polls every
 * idleWatchMs until something moves again. Geometry comes from the component height in ledCircle,
 * which paint and getLedCentre share so both agree.
 */
#include "ui/components/LedLadderMeter.h"

#include "ui/components/UiClock.h"

#include <algorithm>
#include <cmath>

namespace quor::ui
{
namespace
{
    // At scale 1 the ladder is 15 × 17 + 14 × 1.5 = 255 + 21 = 276 px; taller components keep this
    // size inside their 1 px margins.
    constexpr float fullLadderHeight = 276.0f; // 15 LEDs of 17 px with 14 gaps of 1.5 px
    const juce::Colour unlitLed = juce::Colour (0xff4c4c4cu).withAlpha (static_cast<juce::uint8> (230));
} // namespace

// Seeding from the source's current count means only a block processed after construction counts
// as new. Both shown levels start at silence, so the meter rises into place instead of falling
// into it.
LedLadderMeter::LedLadderMeter (MeterSource& meterSource, const Style& meterStyle)
    : source (meterSource)
    , style (meterStyle)
    , lastUpdateCount (meterSource.isAvailable() ? meterSource.meterUpdateCount() : 0)
    , shownLevelLeft (meterStyle.silentDb)
    , shownLevelRight (meterStyle.silentDb)
{
    // Starts in moving mode; the first tick on which nothing moves switches to watching.
    startTimer (movingTickMs);
}

LedLadderMeter::~LedLadderMeter() { stopTimer(); }

float LedLadderMeter::readValue (int channel) const noexcept
{
    // Without an engine both modes show the style's silent value.
    if (! source.isAvailable())
        return style.silentDb;
    return style.gainReductionMode ? source.gainReductionDb (channel) : source.outputLevelDb (channel);
}

float LedLadderMeter::sanitise (float value) const noexcept
{
    if (! std::isfinite (value))
        return style.silentDb;
    // Gain reduction is clamped to -60..0 dB; output levels pass through unclamped.
    return style.gainReductionMode ? std::clamp (value, -60.0f, 0.0f) : value;
}

float LedLadderMeter::applyBallistics (float shown, float input) const noexcept
{
    // Rise at once, fall at a fixed rate; "rising" is downwards for gain reduction.
    if (style.gainReductionMode)
        return input <= shown ? input : std::min (shown + style.fallDbPerTick, input);
    // Example with fallDbPerTick 2: shown -10 and input -20 give -12, while input -5 gives -5 at
    // once. In gain-reduction mode, shown -4 and input 0 give -2.
    return input >= shown ? input : std::max (shown - style.fallDbPerTick, input);
}

void LedLadderMeter::timerCallback()
{
    auto left = readValue (0);
    // With fewer than two output channels the left reading is mirrored into the right column.
    auto right = source.numOutputChannels() < 2 ? left : readValue (1);

    const int count = source.isAvailable() ? source.meterUpdateCount() : 0;

    if (count == lastUpdateCount)
    {
        // A watch tick without a block means far longer than the stale limit went by.
        staleTicks = watching ? staleTickLimit : std::min (staleTicks + 1, staleTickLimit);
        // At the limit both targets become silent, and they stay silent on each tick until the
        // count moves again.
        if (staleTicks >= staleTickLimit)
            left = right = style.silentDb;
    }
    else
    {
        lastUpdateCount = count;
        staleTicks = 0;
    }

    const auto targetLeft = sanitise (left);
    const auto targetRight = sanitise (right);
    shownLevelLeft = applyBallistics (shownLevelLeft, targetLeft);
    shownLevelRight = applyBallistics (shownLevelRight, targetRight);

    const bool leftChanged =
        computeLedLevels (shownLevelLeft, style.thresholds, ledBrightnessLeft, style.gainReductionMode);
    const bool rightChanged =
        computeLedLevels (shownLevelRight, style.thresholds, ledBrightnessRight, style.gainReductionMode);

    if (leftChanged || rightChanged)
        repaint();

    // Still once the levels have reached their targets and no glow fades, unless the countdown to
    // silence is under way.
    const bool moving = leftChanged || rightChanged || shownLevelLeft != targetLeft || shownLevelRight != targetRight
                        || (staleTicks > 0 && staleTicks < staleTickLimit);
    // Only a change of state acts here. If watching but moving, ticks resume. If not watching and
    // still, the timer stops and the watch clock starts from now.
    if (moving == watching)
    {
        watching = ! moving;
        if (watching)
        {
            stopTimer();
            lastWatchMs = UiClock::millisecondCounter();
        }
        else
        {
            startTimer (movingTickMs);
        }
    }
}

void LedLadderMeter::screenRefreshed()
{
    if (! watching)
        return;
    const auto now = UiClock::millisecondCounter();
    // Reads the source at most once per idleWatchMs. A timerCallback that finds movement clears
    // watching and restarts the 16 ms timer, so later refreshes return early.
    if (UiClock::elapsedMs (lastWatchMs, now) < static_cast<juce::uint32> (idleWatchMs))
        return;
    lastWatchMs = now;
    timerCallback();
}

juce::Rectangle<float> LedLadderMeter::ledCircle (int channel, int led) const noexcept
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    const auto available = std::max (h - 2.0f, 0.0f);
    // The scale is capped at 1, so LEDs shrink in short components but never grow. Example: height
    // 140 gives available 138, k 0.5, s 8.5 and g 0.75, so the ladder is exactly 138 px and y0 is
    // 1.
    const auto k = std::min (available / fullLadderHeight, 1.0f);
    const auto s = 17.0f * k;
    const auto g = 1.5f * k;
    const auto pitch = s + g;

    const auto y0 = (available - (14.0f * g + 15.0f * s)) * 0.5f + 1.0f;
    // Both columns are centred horizontally as one block of two LEDs and one gap.
    const auto x0 = (std::max (w - 2.0f, 0.0f) - (2.0f * s + g)) * 0.5f + 1.0f;
    const auto x = channel == 0 ? x0 : x0 + s + g;
    // Level meters put LED 0 in the bottom row; gain-reduction meters put it in the top row.
    const auto row = style.gainReductionMode ? led : (ledCount - 1 - led);
    // Each circle is 0.16 px narrower than its cell and inset by 0.08 px, which leaves it centred
    // in the cell.
    const auto diameter = std::max (s - 0.16f, 0.0f);

    return { x + 0.08f, y0 + static_cast<float> (row) * pitch + 0.08f, diameter, diameter };
}

juce::Point<float> LedLadderMeter::getLedCentre (int channel, int led) const noexcept
{
    return ledCircle (channel, led).getCentre();
}

void LedLadderMeter::paint (juce::Graphics& g)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* brightness = channel == 0 ? ledBrightnessLeft : ledBrightnessRight;

        for (int led = 0; led < ledCount; ++led)
        {
            // Every LED first gets the unlit disc. The lit colour is laid over it with alpha equal
            // to brightness, e.g. 0.5 becomes 128.
            const auto circle = ledCircle (channel, led);
            g.setColour (unlitLed);
            g.fillEllipse (circle);

            const auto b = std::clamp (brightness[led], 0.0f, 1.0f);
            // Near-zero glows are skipped rather than drawn at alpha 0.
            if (b > 0.001f)
            {
                g.setColour (litColour (led).withAlpha (static_cast<juce::uint8> (std::lround (b * 255.0f))));
                g.fillEllipse (circle);
            }
        }
    }
}

float LedLadderMeter::getShownLevel (int channel) const noexcept
{
    return channel == 0 ? shownLevelLeft : shownLevelRight;
}

float LedLadderMeter::getLedBrightness (int channel, int led) const noexcept
{
    // Out-of-range LEDs read as dark, and any channel other than 0 reads the right column.
    if (led < 0 || led >= ledCount)
        return 0.0f;
    return channel == 0 ? ledBrightnessLeft[led] : ledBrightnessRight[led];
}
} // namespace quor::ui
