/*
 * Shows a filled shape that lets mouse clicks through, with its alpha animated by a 16 ms timer in
 * one of three modes. Hold fades in to a target and stays, hiding fades out and then hides, and
 * pulse rises and falls a set number of times. Each tick advances time by a fixed 1/60 s rather
 * than reading a clock, so late ticks stretch a fade. showNow and hideNow stop the timer and jump
 * straight to the end state.
 */
#include "ui/components/EphemeralOverlay.h"

#include <algorithm>

namespace quor::ui
{
namespace
{
    constexpr int tickMs = 16;
    constexpr int holdFadeMs = 150;
    constexpr float tickSeconds = 1.0f / 60.0f;

    // Durations in floating point: an integer division would make every fade instant.
    float fadeProgress (float elapsedSeconds, int durationMs) noexcept
    {
        // A duration of 0 or less counts as 1 ms, so the fade finishes on the first tick. A 150 ms
        // fade after 5 ticks stands at 0.0833 / 0.15, about 0.56.
        const auto seconds = static_cast<float> (std::max (durationMs, 1)) / 1000.0f;
        return std::clamp (elapsedSeconds / seconds, 0.0f, 1.0f);
    }
} // namespace

EphemeralOverlay::EphemeralOverlay()
{
    setAlpha (0.0f);
    setInterceptsMouseClicks (false, false);
}

EphemeralOverlay::~EphemeralOverlay() { stopTimer(); }

void EphemeralOverlay::setFillColour (juce::Colour colour)
{
    fillColour = colour;
    repaint();
}

void EphemeralOverlay::setCornerRadius (float radius) { setCornerRadii ({ radius, radius, radius, radius }); }

void EphemeralOverlay::setCornerRadii (const CornerRadii& radii)
{
    cornerRadii = radii;
    repaint();
}

void EphemeralOverlay::fadeInAndHold (float alpha)
{
    mode = hold;
    fadeInMs = holdFadeMs;
    targetAlpha = std::clamp (alpha, 0.0f, 1.0f);
    elapsedSeconds = 0.0f;
    fadingOut = false;
    // Starts from the current alpha, so an interrupted fade-out turns upward without a jump.
    startAlpha = getAlpha();
    setVisible (true);
    toFront (false);
    startTimer (tickMs);
}

void EphemeralOverlay::fadeOutAndHide()
{
    fadeOutMs = holdFadeMs;
    startAlpha = getAlpha();

    // When already hidden or near zero there is nothing to fade, so it hides at once.
    if (isVisible() && startAlpha > 0.001f)
    {
        mode = hiding;
        elapsedSeconds = 0.0f;
        fadingOut = true;
        startTimer (tickMs);
        return;
    }

    stopTimer();
    setAlpha (0.0f);
    setVisible (false);
}

void EphemeralOverlay::startPulses (float alpha, int riseMs, int fallMs, int pulses)
{
    mode = pulse;
    fadeInMs = riseMs;
    fadeOutMs = fallMs;
    targetAlpha = std::clamp (alpha, 0.0f, 1.0f);
    startAlpha = 0.0f;
    elapsedSeconds = 0.0f;
    fadingOut = false;
    // Counted down after each fall: 3 gives three pulses, and 0 or 1 still give one.
    pulsesLeft = pulses;
    setAlpha (0.0f);
    setVisible (true);
    toFront (false);
    startTimer (tickMs);
}

void EphemeralOverlay::showNow (float alpha)
{
    stopTimer();
    mode = hold;
    elapsedSeconds = 0.0f;
    fadingOut = false;
    targetAlpha = startAlpha = std::clamp (alpha, 0.0f, 1.0f);
    setAlpha (targetAlpha);
    setVisible (true);
    repaint();
}

void EphemeralOverlay::hideNow()
{
    stopTimer();
    mode = hiding;
    elapsedSeconds = 0.0f;
    fadingOut = false;
    targetAlpha = startAlpha = 0.0f;
    setAlpha (0.0f);
    setVisible (false);
    repaint();
}

void EphemeralOverlay::timerCallback()
{
    elapsedSeconds += tickSeconds;

    if (! fadingOut)
    {
        const auto t = fadeProgress (elapsedSeconds, fadeInMs);
        setAlpha (startAlpha + (targetAlpha - startAlpha) * t);

        if (t >= 1.0f)
        {
            if (mode == pulse)
            {
                startAlpha = targetAlpha;
                fadingOut = true;
                elapsedSeconds = 0.0f;
            }
            else
            {
                // Hold ends here, with the overlay left visible at its target.
                stopTimer();
            }
        }
    }
    else
    {
        const auto t = fadeProgress (elapsedSeconds, fadeOutMs);
        // Falls from the alpha at which the fade-out began toward 0.
        setAlpha ((1.0f - t) * startAlpha);

        if (t >= 1.0f)
        {
            // Hiding also counts down, but only pulse mode acts on the count.
            --pulsesLeft;

            if (mode == pulse && pulsesLeft > 0)
            {
                elapsedSeconds = 0.0f;
                fadingOut = false;
                startAlpha = 0.0f;
                setAlpha (0.0f);
            }
            else
            {
                stopTimer();
                setVisible (false);
            }
        }
    }

    repaint();
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    g.setColour (fillColour);

    const auto bounds = getLocalBounds().toFloat();
    const auto [topLeft, topRight, bottomRight, bottomLeft] = cornerRadii;

    // When all corners are square, a plain rectangle is filled. Otherwise every rounded corner
    // takes the largest radius, with the corner flags in JUCE's order of top-left, top-right,
    // bottom-left, bottom-right.
    if (topLeft <= 0.0f && topRight <= 0.0f && bottomRight <= 0.0f && bottomLeft <= 0.0f)
    {
        g.fillRect (bounds);
        return;
    }

    const auto size = std::max ({ topLeft, topRight, bottomRight, bottomLeft });
    juce::Path shape;
    shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), size, size,
                               topLeft > 0.0f, topRight > 0.0f, bottomLeft > 0.0f, bottomRight > 0.0f);
    g.fillPath (shape);
}
} // namespace quor::ui
