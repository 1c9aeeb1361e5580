#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ZavDialog
{
/** Draws the help panel's logo hit box: a dark rounded veil whose opacity follows the button's
    hover amount, and no text. Keeps JUCE's own typeface choice. */
class ZavrinHitboxLNF : public juce::LookAndFeel_V4
{
public:
    ZavrinHitboxLNF() = default;

    /** Fills the veil at 0.8 times the hover amount of a PanelToggleHitboxButton; any other
        button, or a hover amount of 0.001 or less, draws nothing. */
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZavrinHitboxLNF)
};
} // namespace ZavDialog
