/*
 * Catches every press over its bounds, including presses over its children, draws nothing, and
 * hands each event to onClick.
 */
#include "ui/components/ClickDismissOverlay.h"

namespace quor::ui
{
ClickDismissOverlay::ClickDismissOverlay()
{
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
}

void ClickDismissOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (onClick)
        onClick (event);
}

bool ClickDismissOverlay::hitTest (int, int) { return true; }

void ClickDismissOverlay::paint (juce::Graphics&) { }
} // namespace quor::ui
