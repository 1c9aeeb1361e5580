#pragma once

#include "processor/PluginProcessor.h"
#include "ui/components/EphemeralOverlay.h"
#include "ui/components/InteractiveSlider.h"
#include "ui/components/StyledButton.h"
#include "ui/editor/DetailDriveSliders.h"

#include <functional>
#include <memory>

namespace quor
{
/** The compressor's body: the gain, threshold and release knobs, the character knobs, the detail
    and drive sliders, and the knee, detector, mode and auto-release switches. It covers the
    release knob while the release is automatic. */
class CompressorSection final : public juce::Component
{
public:
    explicit CompressorSection (QuorAudioProcessor& processor);
    ~CompressorSection() override;

    static constexpr int sectionWidth = 560;
    static constexpr int sectionHeight = 280;

    void resized() override;

    /** Shows the knee, detector and mode parameters on their switches. */
    void updateKneeButtonText();
    void updateDetectorButtonText();
    void updateModeButtonText();
    /** Shows the auto-release parameter on its switch and the release knob at once. */
    void updateAutoReleaseButton();
    /** The auto-release parameter changed: shows it, unless it only echoes the user's own click. */
    void autoReleaseParameterChanged();

    /** Flashes a clicked switch; the editor owns the flash. */
    std::function<void (juce::Component& control)> onClickFlash;
    /** Asks the editor to restack its panels after the release knob turned automatic or manual. */
    std::function<void()> onStackingChanged;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    void setupBigKnob (ui::InteractiveSlider& slider, const char* componentId, const juce::String& knobType,
                       float readoutFontSize);
    void setReleaseKnobAuto (bool on, bool animated);
    void autoReleaseClicked();
    void detectorClicked();
    void kneeClicked();
    void modeClicked();
    void flash (juce::Component& control);
    [[nodiscard]] juce::RangedAudioParameter* parameter (const char* id) const;

    juce::AudioProcessorValueTreeState& tree;

    ui::InteractiveSlider inputKnob, thresholdKnob, releaseKnob, outputKnob, toneKnob, clarityKnob, depthKnob;
    ui::EphemeralOverlay releaseCover;
    DetailDriveSliders detailDrive;
    ui::StyledButton kneeButton { "SOFT" }, detectorButton { "PEAK" }, modeButton { "3A" },
        autoReleaseButton { "AUTO" };

    std::unique_ptr<SliderAttachment> inputGainAttachment, outputGainAttachment, thresholdAttachment,
        releaseMsAttachment, clarityAttachment, tiltAttachment, depthAttachment;
    std::unique_ptr<ButtonAttachment> kneeHardAttachment, detectorPeakAttachment, autoReleaseAttachment;

    // A click's own echo from the parameter leaves the switch alone for a moment.
    juce::uint32 autoReleaseHoldUntilMs = 0;
    bool autoReleaseExpected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorSection)
};
} // namespace quor
