#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace quor::ui
{
/** The slider of every knob and vertical slider: a value readout shown while touched and faded
    afterwards (inside the knob, or by cross-fading a linked caption label between the control's
    name and its value), eight times finer dragging with Shift, and typed entry (an inline editor
    over a knob, or the linked label's own editor). */
class InteractiveSlider : public juce::Slider, public juce::Timer, private juce::Label::Listener
{
public:
    /** A transparent one-line label that opens over the knob for typed entry. */
    class InlineEditLabel : public juce::Label
    {
    public:
        InlineEditLabel (juce::Colour textColour, const juce::Font& font);

        juce::Colour textColour;
        juce::Font font;

    protected:
        juce::TextEditor* createEditorComponent() override;
    };

    struct DragSensitivity
    {
        int normal = 500; // pixels of travel for the whole range
        int fine = 4000; // the same with Shift held
    };

    InteractiveSlider();
    ~InteractiveSlider() override;

    /** Links a caption label whose text swaps between the control's name and its value; the
        label's current text is kept as the name at the first link. A component that is not a
        juce::Label, or nullptr, unlinks. */
    void attachValueLabel (juce::Component* label);

    /** After a typed value was applied: shows the value and holds it for the "holdOverrideMs"
        property (of the linked label, else of the slider; 1500 when missing). */
    void showValueWithHold();

    /** Restarts the hold of a value readout that is visible now (1000 ms); nothing when hidden. */
    void refreshValueDisplay();

    /** Discards an open inline editor and stops the readout's timer. */
    void resetValueDisplay();

    // Set by the editor.
    std::function<juce::String (double)> valueToText;
    bool showValueInKnob = true;
    bool inputBlocked = false;
    bool disableOnMouseUp = false;
    float readoutFontSize = 18.0f;
    bool readoutBold = false;
    DragSensitivity dragSensitivity;

    /** How far the value is shown, 0..1. */
    [[nodiscard]] float getValueAlpha() const noexcept { return valueAlpha; }
    /** The label-mode state: 0 idle, 1 name fade-out, 2 value fade-in, 3 hold, 4 value fade-out, 5 name fade-in. */
    [[nodiscard]] int getLabelState() const noexcept { return labelState; }
    /** True while an inline editor is open over the knob. */
    [[nodiscard]] bool isInlineEditing() const noexcept { return inlineEditing; }
    /** The open inline editor label, or nullptr. */
    [[nodiscard]] InlineEditLabel* getInlineLabel() const noexcept { return inlineLabel.get(); }
    /** True while the knob readout's 500 ms fade-out runs. */
    [[nodiscard]] bool isKnobFadeRunning() const noexcept { return knobFadeRunning; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;
    void valueChanged() override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;
    void timerCallback() override;

private:
    [[nodiscard]] bool isInputEnabled() const;
    [[nodiscard]] juce::Label* liveLabel() const noexcept;
    [[nodiscard]] juce::Font readoutFont() const;
    [[nodiscard]] juce::String valueText() const;

    void setLabelTextAndAlpha (const juce::String& text, float alpha);
    void applyDragSensitivity (juce::ModifierKeys mods);
    void startLabelValueDisplay();
    void showValueImmediately();
    void restoreNameDisplay();
    void commitInlineEdit (juce::Component::SafePointer<InlineEditLabel> label);
    void retireInlineLabel();
    void labelTimerTick();
    void knobTimerTick();

    void labelTextChanged (juce::Label*) override { }
    void editorShown (juce::Label*, juce::TextEditor&) override;

    bool knobFadeRunning = false;
    uint32_t knobFadeStartMs = 0;
    float valueAlpha = 0.0f;
    bool dragging = false;
    bool inlineEditing = false;
    std::unique_ptr<InlineEditLabel> inlineLabel;
    std::unique_ptr<InlineEditLabel> retiredInlineLabel;
    juce::Component::SafePointer<juce::Label> linkedLabel;
    juce::String savedLabelText;
    int labelState = 0;
    uint32_t labelStateStartMs = 0;
    bool holdReleased = false;
    std::array<int, 5> labelFadeTimes { 100, 50, 1500, 100, 50 };
    int knobHoldOverrideMs = -1;

    // The drag is re-anchored when Shift changes the sensitivity, so that only later movement is
    // scaled: JUCE measures the whole drag from the press.
    juce::Point<float> dragStartPosition, lastDragPosition, dragOffset;
    double dragStartProportion = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
} // namespace quor::ui
