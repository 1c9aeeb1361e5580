/*
 * Builds the detail and drive vertical sliders, binds each to its parameter through a slider
 * attachment, and pairs each with an editable label below it. Both labels follow one path: a
 * double-click opens the editor, prepareValueLabelEditor restyles and empties it, and when the
 * editor closes applyLabelText runs that slider's parser and commits the result inside a drag
 * gesture. Readouts and parsers both work in the slider's travel proportion, shown as 0 to 6 dB
 * for detail and 0 to 100 % for drive, not in the parameter's own units. The destructor unhooks
 * attachments, label callbacks and the look-and-feel before the members go.
 */
#include "ui/editor/DetailDriveSliders.h"

#include "ui/components/EmbeddedPictures.h"
#include "ui/components/TypedNumber.h"
#include "ui/components/Typefaces.h"

#include <cmath>

namespace quor
{
namespace
{
    /** A typed value is one edit for the host: the attachment opens and closes a change gesture
        around it, as it does for a drag. */
    void gestureWrappedSliderCommit (juce::Slider& slider, double value)
    {
        // While this object lives, the slider reports drag start and then drag end, so its
        // listeners, the attachment among them, see the one setValue below as a complete gesture.
        juce::Slider::ScopedDragNotification gesture (slider);
        // A synchronous notification delivers the value while the gesture is still open. An
        // asynchronous one would arrive after the drag end.
        slider.setValue (value, juce::sendNotificationSync);
    }
} // namespace

DetailDriveSliders::DetailDriveSliders (juce::AudioProcessorValueTreeState& tree)
{
    setComponentID ("detailDriveSliders");
    // The section itself takes no clicks, so empty space between the sliders passes through. Its
    // children still receive clicks.
    setInterceptsMouseClicks (false, true);

    sliderThumbImage = ui::embeddedPicture ("Quor_SLIDER_png");
    // One look-and-feel serves both sliders and is owned here, which is why the destructor takes
    // it off each slider.
    verticalSliderLookAndFeel = std::make_unique<ui::VerticalSliderLookAndFeel> (sliderThumbImage, 0.5f);

    // setUpSlider tells the roles apart by the slider's address: only detailSlider gets the detail
    // ID, formatter and parser.
    setUpSlider (tree, detailSlider, ParamIds::detail, detailAttachment, detailValueLabel, "detail");
    setUpSlider (tree, driveSlider, ParamIds::drive, driveAttachment, driveValueLabel, "drive");
}

DetailDriveSliders::~DetailDriveSliders()
{
    // The attachments go first, so no parameter change reaches a slider during the rest of the
    // teardown.
    detailAttachment.reset();
    driveAttachment.reset();
    detailSlider.attachValueLabel (nullptr);
    driveSlider.attachValueLabel (nullptr);
    for (auto* label : { &detailValueLabel, &driveValueLabel })
    {
        // These hooks capture this, so they are cleared before the labels are destroyed.
        label->onEditorShow = nullptr;
        label->onEditorHide = nullptr;
    }
    for (auto* slider : { &detailSlider, &driveSlider })
    {
        slider->setLookAndFeel (nullptr);
        slider->resetValueDisplay();
    }
}

void DetailDriveSliders::setUpSlider (juce::AudioProcessorValueTreeState& tree, ui::InteractiveSlider& slider,
                                      const char* id, std::unique_ptr<SliderAttachment>& attachment, juce::Label& label,
                                      const juce::String& name)
{
    // Any slider other than detailSlider is set up as the drive slider.
    const bool isDetail = &slider == &detailSlider;
    slider.setComponentID (isDetail ? "detailSlider" : "driveSlider");
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setPopupDisplayEnabled (false, false, nullptr, 2000);
    slider.setColour (juce::Slider::trackColourId, juce::Colours::transparentBlack);
    slider.setLookAndFeel (verticalSliderLookAndFeel.get());
    slider.readoutBold = true;
    slider.readoutFontSize = 13.0f;
    slider.showValueInKnob = false;
    // The attachment is created before the formatters are set. It gives the slider the parameter's
    // range, which valueToProportionOfLength in the formatters depends on.
    attachment = std::make_unique<SliderAttachment> (tree, id, slider);
    if (isDetail)
        slider.valueToText = [this] (double v) { return formatDetailText (v); };
    else
        slider.valueToText = [this] (double v) { return formatDriveText (v); };

    label.setComponentID (isDetail ? "detailValueLabel" : "driveValueLabel");
    addAndMakeVisible (label);
    label.setText (name, juce::dontSendNotification);
    label.setFont (juce::Font (ui::montserratFont (16.0f)));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centred);
    // Double-click edits; losing focus discards the typed text, as Escape does.
    label.setEditable (false, true, true);
    slider.attachValueLabel (&label);
    // The label is captured by reference. It is a member, and the destructor clears this hook.
    label.onEditorShow = [this, &label] { prepareValueLabelEditor (label); };
    // This runs every time the editor closes, whether the user confirmed or abandoned the text.
    if (isDetail)
        label.onEditorHide = [this] { applyDetailLabelText(); };
    else
        label.onEditorHide = [this] { applyDriveLabelText(); };
}

void DetailDriveSliders::resized()
{
    // The 64-wide labels overlap by 16 px and are centred under their 35-wide sliders: detail's
    // centre is 31.5 against 32, drive's is 79.5 against 80. Together they fill the 112 × 188
    // section.
    detailSlider.setBounds (14, 0, 35, 171);
    driveSlider.setBounds (62, 0, 35, 171);
    detailValueLabel.setBounds (0, 168, 64, 20);
    driveValueLabel.setBounds (48, 168, 64, 20);
}

juce::String DetailDriveSliders::formatDetailText (double value)
{
    // The reading is linear in slider travel, including any skew, not in the parameter value:
    // halfway up reads 3.00 dB. The clamp covers values outside the range.
    const double p = juce::jlimit (0.0, 1.0, detailSlider.valueToProportionOfLength (value));
    auto text = juce::String (p * 6.0, 2);
    // Rounding a tiny negative proportion can print "-0.00".
    if (text == "-0.00")
        text = "0.00";
    return text + " dB";
}

juce::String DetailDriveSliders::formatDriveText (double value)
{
    const double p = juce::jlimit (0.0, 1.0, driveSlider.valueToProportionOfLength (value));
    // Example: proportion 0.374 gives 37.4, which rounds to "37%".
    return juce::String (juce::roundToInt (p * 100.0)) + "%";
}

double DetailDriveSliders::parseDetailText (const juce::String& input, double current)
{
    auto text = input;
    // Empty or unparseable text returns current, so the slider does not move.
    if (text.isEmpty())
        return current;
    // The % sign is detected before the unit letters are stripped. Those letters are removed
    // wherever they appear, so "4.5 dB" becomes "4.5".
    const bool hadPercent = text.containsChar ('%');
    if (hadPercent)
        text = text.removeCharacters ("%").trim();
    text = text.removeCharacters ("dDbB").trim();
    double n = 0.0;
    if (! ui::parseTypedNumber (text, n))
        return current;
    // A percentage is scaled to decibels: "50%" gives 3 dB, "-20%" gives 0 and "150%" gives 6. A
    // plain number is taken as decibels.
    const double a = hadPercent ? (n < 0.0 ? 0.0 : std::min (n, 100.0) / 100.0 * 6.0) : n;
    // Out-of-range decibel values pin to an end: 9 gives the top and -2 the bottom. 4.5 gives
    // proportion 0.75.
    return detailSlider.proportionOfLengthToValue (juce::jlimit (0.0, 1.0, juce::jlimit (0.0, 6.0, a) / 6.0));
}

double DetailDriveSliders::parseDriveText (const juce::String& input, double current)
{
    auto text = input;
    if (text.isEmpty())
        return current;
    if (text.containsChar ('%'))
        text = text.removeCharacters ("%").trim();
    double n = 0.0;
    if (! ui::parseTypedNumber (text, n))
        return current;
    // The number counts as percent of travel with or without the sign: "40" and "40%" both give
    // 0.4, and 250 pins to the top.
    return driveSlider.proportionOfLengthToValue (juce::jlimit (0.0, 1.0, juce::jlimit (0.0, 100.0, n) / 100.0));
}

void DetailDriveSliders::prepareValueLabelEditor (juce::Label& label)
{
    label.getProperties().set ("holdOverrideMs", 1500);
    auto* editor = label.getCurrentTextEditor();
    // If no editor is showing, only the property above is set.
    if (editor == nullptr)
        return;

    // The editor is made transparent and takes the label's text colour for text, selection and
    // caret, so it looks like the label itself.
    editor->setOpaque (false);
    const auto textColour = label.findColour (juce::Label::textColourId);
    for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::focusedOutlineColourId, juce::TextEditor::highlightColourId })
        editor->setColour (id, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::textColourId, textColour);
    editor->setColour (juce::TextEditor::highlightedTextColourId, textColour);
    editor->setColour (juce::CaretComponent::caretColourId, textColour);
    if (editor->getJustificationType().getFlags() != juce::Justification::centred)
        editor->setJustification (juce::Justification::centred);

    const juce::Font font (ui::montserratFont (16.0f));
    editor->setFont (font);
    // setFont only affects text added later, so the font is also applied to any text already
    // there.
    editor->applyFontToAllText (font);
    editor->setSelectAllWhenFocused (false);
    editor->setScrollbarsShown (false);
    editor->setCaretVisible (true);
    // The editor starts empty with the caret at the start, so the user types a fresh value instead
    // of editing the readout.
    editor->setText ({}, false);
    editor->setCaretPosition (0);
    editor->grabKeyboardFocus();
    // Indenting the top centres the text vertically. A 20-high label with a 16-high font gives an
    // indent of 2. The max keeps a taller font from producing a negative indent.
    const int top = std::max (0, static_cast<int> (std::lround ((label.getHeight() - font.getHeight()) * 0.5f)));
    editor->setIndents (0, top);
}

void DetailDriveSliders::applyDetailLabelText()
{
    applyLabelText (detailSlider, detailValueLabel, &DetailDriveSliders::parseDetailText);
}

void DetailDriveSliders::applyDriveLabelText()
{
    applyLabelText (driveSlider, driveValueLabel, &DetailDriveSliders::parseDriveText);
}

void DetailDriveSliders::applyLabelText (ui::InteractiveSlider& slider, juce::Label& label, TextParser parse)
{
    const auto text = label.getText().trim();
    const double current = slider.getValue();
    const double v = (this->*parse) (text, current);
    // When the parser falls back to current, nothing is written and the host sees no gesture.
    if (v != current || std::isnan (v) || std::isnan (current))
        gestureWrappedSliderCommit (slider, v);
    // This runs whether or not the value changed.
    slider.showValueWithHold();
}
} // namespace quor
