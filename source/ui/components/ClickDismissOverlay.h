#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quor::ui
{
/** An invisible catcher over the whole editor that reports every mouse press, so that a click
    anywhere outside an open panel can close it. */
class ClickDismissOverlay : public juce::Component
{
public:
    ClickDismissOverlay();

    /** Calls `onClick` with the event when it is set. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Every point belongs to the overlay. */
    bool hitTest (int x, int y) override;

    /** Draws nothing. */
    void paint (juce::Graphics& g) override;

    std::function<void (const juce::MouseEvent&)> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickDismissOverlay)
};
} // namespace quor::ui
