#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::ui
{
/** The rounded two-state button of the compressor section. Its fill and text colours follow the
    visual state (off, on, hovered, pressed) and glide to each new pair over 150 ms. The property
    "invertToggleVisual" swaps which toggle state looks on. Click handling and binding are the
    owner's: the button only draws. */
class StyledButton : public juce::Button, public juce::Timer
{
public:
    struct ColourPair
    {
        juce::Colour fill;
        juce::Colour text;
    };

    explicit StyledButton (const juce::String& name);
    ~StyledButton() override;

    /** The fill and text colours of the current visual state with the given flags. */
    [[nodiscard]] ColourPair targetColours (bool highlighted, bool down) const;

    /** The colours drawn now. */
    [[nodiscard]] ColourPair currentColours() const noexcept { return { fillCurrent, textCurrent }; }

    /** High-resolution millisecond time at which the running colour fade started. */
    [[nodiscard]] double getFadeStartMs() const noexcept { return fadeStartMs; }

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void timerCallback() override;

private:
    void advanceFade();

    juce::Colour fillCurrent;
    juce::Colour fillFrom;
    juce::Colour fillTarget;
    juce::Colour textCurrent;
    juce::Colour textFrom;
    juce::Colour textTarget;
    double fadeStartMs = 0.0;
    bool coloursInitialised = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyledButton)
};
} // namespace quor::ui
