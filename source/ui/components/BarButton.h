#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

namespace quor::ui
{
/** The interface's text button: a fill with individually rounded corners, a text in its own
    font and a highlight that glides with the mouse. Colours come from a fixed grey scheme or,
    with `usesRolePalette`, from the role palette chosen by the properties "role" and
    "modeIndex". A right-button press goes to `onRightClick` instead of pressing the button,
    and keys never trigger it.

    Properties read when painting: "role", "modeIndex", "isPresetDisplay", "presetName" and
    "zavStateMenuButton". */
class BarButton : public juce::Button, public juce::Timer
{
public:
    /** Top-left, top-right, bottom-right, bottom-left; 0 or less makes a corner square. */
    using CornerRadii = std::array<float, 4>;

    BarButton (const juce::String& name, const juce::Font& font);
    ~BarButton() override;

    /** Replaces the text font; does not repaint. */
    void setFont (const juce::Font& newFont);

    /** The text font. */
    [[nodiscard]] const juce::Font& getFont() const noexcept { return font; }

    /** Gives all four corners the same radius and repaints. */
    void setCornerRadius (float radius);

    /** Sets the four corner radii and repaints. */
    void setCornerRadii (float topLeft, float topRight, float bottomRight, float bottomLeft);

    /** Marks the button as the current choice (the active slot); repaints on a change. */
    void setSelected (bool shouldBeSelected);

    /** True when the owner marked the button as the current choice. */
    [[nodiscard]] bool isSelected() const noexcept { return selected; }

    /** Keeps the highlight when the mouse leaves. Setting the lock glides the highlight to 1;
        clearing it glides to 1 or 0 as the mouse is over the button or not. */
    void setHighlightLocked (bool shouldBeLocked);

    /** Glides the highlight to 1 when the mouse is over the button or a child, else to 0. */
    void refreshHighlight();

    /** Starts a 150 ms linear glide of the highlight from its current value to `target` clamped
        to 0..1. */
    void animateHighlightTo (float target);

    /** The current highlight amount, 0 to 1. */
    [[nodiscard]] float getHighlight() const noexcept { return highlight; }

    /** The text a preset display shows: " " + the "presetName" property (or the trimmed button
        text when it is empty) + " ", the name shortened with "..." when the padded text is wider
        than the text area. */
    [[nodiscard]] juce::String presetDisplayText() const;

    /** True between a right-button press and its release. */
    [[nodiscard]] bool isRightClickActive() const noexcept { return rightClickActive; }

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** Returns false for every key, Return included, so keys reach the host. */
    bool keyPressed (const juce::KeyPress& key) override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void timerCallback() override;

    std::function<void (const juce::MouseEvent&)> onRightClick;
    CornerRadii cornerRadii { 12.0f, 12.0f, 12.0f, 12.0f };
    bool lightText = false;
    bool usesRolePalette = false;
    bool hoverToAccent = false;
    bool fadeFillOnHover = false;
    bool hoverOutline = true;
    bool highlightLocked = false;
    juce::Justification textJustification = juce::Justification::centred;
    int textInset = 0;

private:
    juce::Rectangle<int> textArea (int inset) const;
    void paintDisabled (juce::Graphics& g, bool isPresetDisplay);

    juce::Font font;
    bool selected = false;
    bool rightClickActive = false;
    float highlight = 0.0f;
    float highlightFrom = 0.0f;
    float highlightTo = 0.0f;
    uint32_t highlightStartMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
} // namespace quor::ui
