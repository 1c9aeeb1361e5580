/*
 * Declares the output knob row. Each knob owns a slider attachment to the tree and has a caption
 * label, and a private helper configures one knob, attachment and caption at a time. The knobs are
 * declared before the attachments, so the attachments are destroyed first.
 */
#pragma once

#include "ui/components/InteractiveSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace quor
{
/** The output filters and the dry/wet mix: three small knobs with their captions beneath. */
class OutputKnobs final : public juce::Component
{
public:
    explicit OutputKnobs (juce::AudioProcessorValueTreeState& tree);
    ~OutputKnobs() override;

    // These equal the laid-out extent: three 64 px knobs 72 px apart span 208 px, and a caption at
    // 72 plus 16 px reaches 88.
    static constexpr int sectionWidth = 208;
    static constexpr int sectionHeight = 88;

    void resized() override;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void setupSmallKnob (juce::AudioProcessorValueTreeState& tree, ui::InteractiveSlider& slider, const char* id,
                         std::unique_ptr<SliderAttachment>& attachment, std::function<juce::String (double)> toText,
                         juce::Label& caption, const juce::String& captionText);
    void setupCaptionLabel (juce::Label& label, const juce::String& text);

    ui::InteractiveSlider hpfKnob, mixKnob, lpfKnob;
    juce::Label hpfCaption, mixCaption, lpfCaption;
    // Each one links one knob to its parameter; they are released in the destructor before the
    // knobs are cleared.
    std::unique_ptr<SliderAttachment> outputHpfAttachment, mixAttachment, outputLpfAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputKnobs)
};
} // namespace quor
