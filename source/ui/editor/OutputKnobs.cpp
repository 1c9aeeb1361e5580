/*
 * Builds three rotary knobs bound to the output high-pass, mix and low-pass parameters, each with
 * its own text formatter and a caption, and lays them out in one row. The constructor calls
 * setupSmallKnob once per knob; that call styles the slider, attaches it to the tree, installs the
 * formatter and then adds the caption. The destructor releases the attachments before clearing
 * each knob's look-and-feel and value display.
 */
#include "ui/editor/OutputKnobs.h"

#include "parameters/ParameterTable.h"
#include "ui/components/Palette.h"
#include "ui/components/Typefaces.h"

#include <cmath>

namespace quor
{
namespace
{
    // Angles in radians, clockwise from the top: the sweep runs 1.5π, or 270 degrees, and its
    // midpoint 2π points straight up.
    constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.25f;
    constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.75f;

    // Off below 10 after rounding: 9.6 rounds to 10 and shows "10", while 9.4 shows "OFF".
    juce::String formatHpfText (double value)
    {
        if (std::lround (value) < 10)
            return "OFF";
        return juce::String (juce::roundToInt (value));
    }

    // The value times 100, rounded: 0.42 shows "42%".
    juce::String formatMixText (double value) { return juce::String (juce::roundToInt (value * 100.0)) + "%"; }

    // Off once it rounds above 20000: 20000.4 shows "20000", while 20000.6 rounds to 20001 and
    // shows "OFF".
    juce::String formatLpfText (double value)
    {
        if (std::lround (value) > 20000)
            return "OFF";
        return juce::String (juce::roundToInt (value));
    }
} // namespace

OutputKnobs::OutputKnobs (juce::AudioProcessorValueTreeState& tree)
{
    setComponentID ("outputKnobs");
    // Clicks on the row itself pass through to what lies below it, while the knobs still get their
    // own.
    setInterceptsMouseClicks (false, true);

    // The mix knob's caret matches the character knobs'.
    mixKnob.setColour (juce::CaretComponent::caretColourId, ui::Palette::smallKnobText);

    setupSmallKnob (tree, hpfKnob, ParamIds::outputHpf, outputHpfAttachment, formatHpfText, hpfCaption, "hpf");
    setupSmallKnob (tree, mixKnob, ParamIds::mix, mixAttachment, formatMixText, mixCaption, "mix");
    setupSmallKnob (tree, lpfKnob, ParamIds::outputLpf, outputLpfAttachment, formatLpfText, lpfCaption, "lpf");
}

OutputKnobs::~OutputKnobs()
{
    // The knobs are detached from the tree first, and only then are their look-and-feel and value
    // display cleared.
    for (auto* a : { &outputHpfAttachment, &mixAttachment, &outputLpfAttachment })
        a->reset();
    for (auto* s : { &hpfKnob, &mixKnob, &lpfKnob })
    {
        s->setLookAndFeel (nullptr);
        s->resetValueDisplay();
    }
}

void OutputKnobs::setupSmallKnob (juce::AudioProcessorValueTreeState& tree, ui::InteractiveSlider& slider,
                                  const char* id, std::unique_ptr<SliderAttachment>& attachment,
                                  std::function<juce::String (double)> toText, juce::Label& caption,
                                  const juce::String& captionText)
{
    // The IDs come from the caption text: "hpf" gives "hpfKnob" here and "hpfCaption" for the
    // label.
    slider.setComponentID (captionText + "Knob");
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setWantsKeyboardFocus (false);
    slider.getProperties().set ("knob_type", "whiteSmall");
    slider.getProperties().set ("integerDisplay", true);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
    // The true stops dragging at either end instead of wrapping past it.
    slider.setRotaryParameters (rotaryStart, rotaryEnd, true);
    slider.readoutFontSize = 16.0f;
    slider.readoutBold = false;
    // Takes its range and current value from the parameter named by id, replacing any attachment
    // the member held before.
    attachment = std::make_unique<SliderAttachment> (tree, id, slider);
    slider.valueToText = std::move (toText);

    setupCaptionLabel (caption, captionText);
}

void OutputKnobs::setupCaptionLabel (juce::Label& label, const juce::String& text)
{
    label.setComponentID (text + "Caption");
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (ui::montserratFont (16.0f)));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

void OutputKnobs::resized()
{
    // Knobs 72 px apart, each caption 8 px below its knob.
    juce::Component* knobs[] = { &hpfKnob, &mixKnob, &lpfKnob };
    juce::Component* captions[] = { &hpfCaption, &mixCaption, &lpfCaption };
    for (int i = 0; i < 3; ++i)
    {
        // Knob i starts at x = 72·i, so at 0, 72 and 144; the last one ends at 208, and each
        // caption at y 72 ends at 88.
        knobs[i]->setBounds (72 * i, 0, 64, 64);
        captions[i]->setBounds (72 * i, 72, 64, 16);
    }
}
} // namespace quor
