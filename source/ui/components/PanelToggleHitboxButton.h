#pragma once

#include "ui/components/SmoothstepFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::ui
{
/** The transparent button over the logo that shows and hides the help panel. Its look-and-feel
    draws it from `hoverAmount`, which glides to 1 on hover or press and back to 0 on exit. */
class PanelToggleHitboxButton : public juce::TextButton, public juce::Timer
{
public:
    explicit PanelToggleHitboxButton (const juce::String& buttonName);
    ~PanelToggleHitboxButton() override;

    /** Starts a 150 ms smoothstep glide of `hoverAmount` to `target` clamped to 0..1. */
    void animateHoverTo (float target);

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void timerCallback() override;

    float hoverAmount = 0.0f;
    SmoothstepFade hover;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelToggleHitboxButton)
};
} // namespace quor::ui
