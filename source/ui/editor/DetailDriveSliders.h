#pragma once

#include "processor/PluginProcessor.h"
#include "ui/components/InteractiveSlider.h"
#include "ui/components/VerticalSliderLookAndFeel.h"

#include <memory>

namespace quor
{
/** The detail and drive sliders with their editable value labels beneath: each label shows its
    slider's value and takes a typed one (a share of the slider's travel, in dB or %). */
class DetailDriveSliders final : public juce::Component
{
public:
    explicit DetailDriveSliders (juce::AudioProcessorValueTreeState& tree);
    ~DetailDriveSliders() override;

    static constexpr int sectionWidth = 112;
    static constexpr int sectionHeight = 188;

    void resized() override;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void setUpSlider (juce::AudioProcessorValueTreeState& tree, ui::InteractiveSlider& slider, const char* id,
                      std::unique_ptr<SliderAttachment>& attachment, juce::Label& label, const juce::String& name);
    [[nodiscard]] juce::String formatDetailText (double value);
    [[nodiscard]] juce::String formatDriveText (double value);
    [[nodiscard]] double parseDetailText (const juce::String& text, double current);
    [[nodiscard]] double parseDriveText (const juce::String& text, double current);
    void prepareValueLabelEditor (juce::Label& label);
    /** Moves the detail slider to the value typed into its label, as one gesture. */
    void applyDetailLabelText();
    /** Moves the drive slider to the value typed into its label, as one gesture. */
    void applyDriveLabelText();
    using TextParser = double (DetailDriveSliders::*) (const juce::String& text, double current);
    /** What both labels do once their editor closes, with their own slider's parser. */
    void applyLabelText (ui::InteractiveSlider& slider, juce::Label& label, TextParser parse);

    juce::Image sliderThumbImage;
    std::unique_ptr<ui::VerticalSliderLookAndFeel> verticalSliderLookAndFeel;
    ui::InteractiveSlider detailSlider, driveSlider;
    juce::Label detailValueLabel, driveValueLabel;
    std::unique_ptr<SliderAttachment> detailAttachment, driveAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetailDriveSliders)
};
} // namespace quor
