#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quor::ui
{
/** "SC HPF: OFF" when below 10 Hz, else "SC HPF: " and the frequency rounded to whole hertz and "hz". */
[[nodiscard]] juce::String frequencyLabel (float hz);

/** The frequency a commit sends: 0 (off) below 10 Hz or when not finite, else whole hertz
    (halves away from zero) clamped to 10..250. */
[[nodiscard]] float committedFrequency (float hz) noexcept;

/** The sidechain high-pass pill: dragged, wheeled or double-clicked (off) to set the frequency
    through callbacks; fill and text cross-fade over 150 ms whenever the value changes. Its 16 ms
    timer runs only during a fade; the owner calls valueChanged() when the value moves elsewhere. */
class ScHpfControl : public juce::Component, public juce::Timer
{
public:
    ScHpfControl();
    ~ScHpfControl() override;

    /** Installs the callbacks (frequency in Hz, 0 when off; gesture start and end) and takes the
        current value at once. */
    void setCallbacks (std::function<float()> getValue, std::function<void (float)> setValue,
                       std::function<void()> onDragStart, std::function<void()> onDragEnd);

    /** Sends committedFrequency (hz) to the value callback (nothing when hz is not finite), then
        follows the new value. */
    void commitFrequency (float hz);

    /** Reads the value again and fades to it if it moved (automation, a preset). */
    void valueChanged();

    /** The fill drawn now. */
    [[nodiscard]] juce::Colour getCurrentFill() const noexcept { return fillCurrent; }
    /** The text shown (fading in while a text fade runs). */
    [[nodiscard]] const juce::String& getCurrentText() const noexcept { return currentText; }
    /** The text fading out, empty when no text fade runs. */
    [[nodiscard]] const juce::String& getPreviousText() const noexcept { return previousText; }
    /** Eased progress of the text fade, 1 when none runs. */
    [[nodiscard]] float getTextFadeProgress() const noexcept { return textFadeProgress; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void timerCallback() override;

private:
    [[nodiscard]] float currentValue() const;
    [[nodiscard]] juce::Colour fillFor (float value) const;
    void updateTargets();
    void advanceFades();
    void callDragStart();
    void callDragEnd();
    void commitInOwnGesture (float hz);

    std::function<float()> getValue;
    std::function<void (float)> setValue;
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;
    bool dragging = false;
    float dragStartValue = 0.0f;
    juce::Colour fillCurrent, fillFrom, fillTarget;
    juce::String previousText;
    juce::String currentText { "SC HPF: OFF" };
    double fillFadeStartMs = 0.0;
    double textFadeStartMs = 0.0;
    float textFadeProgress = 1.0f;
    bool fillFading = false;
    bool textFading = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScHpfControl)
};
} // namespace quor::ui
