#include "ui/components/PanelToggleHitboxButton.h"

#include "ui/components/UiClock.h"

#include <algorithm>

namespace quor::ui
{
PanelToggleHitboxButton::PanelToggleHitboxButton (const juce::String& buttonName)
    : juce::TextButton (buttonName)
{
}

PanelToggleHitboxButton::~PanelToggleHitboxButton() { stopTimer(); }

void PanelToggleHitboxButton::animateHoverTo (float target)
{
    hoverFrom = hoverAmount;
    hoverTarget = std::clamp (target, 0.0f, 1.0f);
    hoverStartMs = UiClock::millisecondCounter();
    startTimer (16);
}

void PanelToggleHitboxButton::mouseEnter (const juce::MouseEvent& event)
{
    juce::TextButton::mouseEnter (event);
    animateHoverTo (1.0f);
}

void PanelToggleHitboxButton::mouseExit (const juce::MouseEvent& event)
{
    juce::TextButton::mouseExit (event);
    animateHoverTo (0.0f);
}

void PanelToggleHitboxButton::mouseDown (const juce::MouseEvent& event)
{
    juce::TextButton::mouseDown (event);
    animateHoverTo (1.0f);
}

void PanelToggleHitboxButton::mouseUp (const juce::MouseEvent& event) { juce::TextButton::mouseUp (event); }

void PanelToggleHitboxButton::timerCallback()
{
    // Unsigned difference: survives the millisecond counter's wrap.
    const auto elapsed = UiClock::elapsedMs (hoverStartMs, UiClock::millisecondCounter());
    const auto t = std::clamp (static_cast<float> (elapsed) / 150.0f, 0.0f, 1.0f);
    hoverAmount = hoverFrom + (hoverTarget - hoverFrom) * t * t * (3.0f - 2.0f * t);

    if (t >= 1.0f)
        stopTimer();

    repaint();
}
} // namespace quor::ui
