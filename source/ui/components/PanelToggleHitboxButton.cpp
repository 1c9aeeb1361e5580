/*
 * Animates the help-panel hitbox button's hoverAmount. Entering or pressing glides it to 1 and
 * leaving glides it to 0, while a 16 ms timer samples the SmoothstepFade and repaints until the
 * glide ends.
 */
#include "ui/components/PanelToggleHitboxButton.h"

namespace quor::ui
{
PanelToggleHitboxButton::PanelToggleHitboxButton (const juce::String& buttonName)
    : juce::TextButton (buttonName)
{
}

PanelToggleHitboxButton::~PanelToggleHitboxButton() { stopTimer(); }

void PanelToggleHitboxButton::animateHoverTo (float target)
{
    // The glide starts from the current hoverAmount, so reversing mid-way continues from what is
    // on screen.
    hover.start (hoverAmount, target, 150);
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

// Release leaves hoverAmount unchanged; it drops only on mouseExit.
void PanelToggleHitboxButton::mouseUp (const juce::MouseEvent& event) { juce::TextButton::mouseUp (event); }

void PanelToggleHitboxButton::timerCallback()
{
    const auto step = hover.now();
    hoverAmount = step.value;

    if (step.finished)
        stopTimer();

    // Repaints on every tick, including the last, so the final value is drawn.
    repaint();
}
} // namespace quor::ui
