/*
 * Tests how the editor turns values into text and typed text back into values. It covers knob
 * formatting with its rounding and OFF cases, parsing in the detail and drive value labels, the
 * host seeing a typed value as one change gesture, the label editor's look, and the side-chain
 * filter's mapping from hertz to its parameter index. typeInto drives a label as a user would. The
 * tests then compare the slider's proportion and the parameter's raw value.
 */
#include "EditorFixture.h"

#include "ui/components/ScHpfControl.h"

#include <cmath>
#include <limits>

using quor::test::EditorFixture;
using quor::test::partOf;
namespace ids = quor::ParamIds;

namespace
{
/** Types `text` into a value label as the user does: opens its editor, types, presses Return. */
void typeInto (juce::Label& label, const juce::String& text)
{
    label.showEditor();
    auto* field = label.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    // Without a window the field has no focus; a change notice would close it as focus loss does.
    field->setText (text, false);
    // Return commits the field through the label. Pumping messages then lets any posted updates
    // run before the caller checks.
    field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    quor::test::pumpMessages (5);
    // An ASSERT here returns only from typeInto, not from the test that called it, so the calling
    // test goes on.
    ASSERT_EQ (label.getCurrentTextEditor(), nullptr) << "Return closes the field";
}
} // namespace

TEST_F (EditorFixture, FormatsKnobValues)
{
    open();
    struct Row
    {
        const char* knob;
        double value;
        juce::String text;
    };
    // The rows sit on rounding edges. -0.04 dB reads 0.0 but -0.06 reads -0.1. The high-pass reads
    // OFF below 9.5 Hz, and 9.5 rounds up to 10. The low-pass still reads 20000 at 20000.4 but OFF
    // from 20000.5. Mix 0.456 reads 46%.
    const Row rows[] = {
        { "inputKnob", -0.04, "0.0 dB" },
        { "inputKnob", -0.06, "-0.1 dB" },
        { "inputKnob", 3.25, juce::String (3.25, 1) + " dB" },
        { "thresholdKnob", -18.0, "-18.0 dB" },
        { "outputKnob", -0.04, "0.0 dB" },
        { "releaseKnob", 49.96, "50 ms" },
        { "releaseKnob", 0.04, "0 ms" },
        { "hpfKnob", 0.0, "OFF" },
        { "hpfKnob", 9.4, "OFF" },
        { "hpfKnob", 9.5, "10" },
        { "hpfKnob", 10.0, "10" },
        { "lpfKnob", 20001.0, "OFF" },
        { "lpfKnob", 20000.4, "20000" },
        { "lpfKnob", 20000.5, "OFF" },
        { "mixKnob", 0.456, "46%" },
        { "mixKnob", 1.0, "100%" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (partOf<juce::Slider> (*editor, row.knob).getTextFromValue (row.value), row.text)
            << row.knob << " " << row.value;

    // Detail and drive read their slider's travel, whatever the parameter's range.
    auto& detail = partOf<juce::Slider> (*editor, "detailSlider");
    auto& drive = partOf<juce::Slider> (*editor, "driveSlider");
    EXPECT_EQ (detail.getTextFromValue (detail.getMaximum()), "6.00 dB");
    EXPECT_EQ (detail.getTextFromValue (detail.getMinimum()), "0.00 dB");
    // Detail spans 0 to 6 dB of travel, so the midpoint reads 3.00 dB. Drive reads as a percent of
    // travel, and a value past its maximum still reads 100%.
    EXPECT_EQ (detail.getTextFromValue (detail.proportionOfLengthToValue (0.5)), "3.00 dB");
    EXPECT_EQ (drive.getTextFromValue (drive.proportionOfLengthToValue (0.5)), "50%");
    EXPECT_EQ (drive.getTextFromValue (drive.getMaximum() + 1.0), "100%");
}

TEST_F (EditorFixture, TypedDetailAndDriveMoveTheirSliders)
{
    open();
    struct Row
    {
        bool drive;
        const char* text;
        double start;
        double proportion;
    };
    // Each row gives the slider, the typed text, the start proportion and the proportion expected
    // after Return. Accepted forms include units, a comma as decimal point, spaces and a percent
    // of travel. Numbers out of range go to the ends: 7 on the 0 to 6 dB detail goes to 1.0 and -2
    // goes to 0. Text that fails to parse, such as abc, 1e3, --1 or empty, leaves the start
    // unchanged.
    const Row rows[] = {
        { false, "3 dB", 0.1, 0.5 },  { false, "3db", 0.1, 0.5 },   { false, "3,0", 0.1, 0.5 },
        { false, " 3 ", 0.1, 0.5 },   { false, "50%", 0.1, 0.5 },   { false, "7", 0.1, 1.0 },
        { false, "-2", 0.3, 0.0 },    { false, "150%", 0.1, 1.0 },  { false, "abc", 0.3, 0.3 },
        { false, "1.2.3", 0.3, 0.3 }, { false, "1,2.3", 0.3, 0.3 }, { false, "--1", 0.3, 0.3 },
        { false, "1e3", 0.3, 0.3 },   { false, "", 0.3, 0.3 },      { true, "150%", 0.2, 1.0 },
        { true, "-20", 0.6, 0.0 },    { true, "50", 0.2, 0.5 },     { true, "25 %", 0.2, 0.25 },
        { true, "", 0.6, 0.6 },       { true, "x", 0.6, 0.6 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.drive ? "drive " : "detail ") + "\"" + row.text + "\"");
        auto& slider = partOf<juce::Slider> (*editor, row.drive ? "driveSlider" : "detailSlider");
        auto& label = partOf<juce::Label> (*editor, row.drive ? "driveValueLabel" : "detailValueLabel");
        // The start is set synchronously, so a rejected entry shows up as an unchanged proportion
        // and not as leftover state from the previous row.
        slider.setValue (slider.proportionOfLengthToValue (row.start), juce::sendNotificationSync);

        typeInto (label, row.text);
        EXPECT_NEAR (slider.valueToProportionOfLength (slider.getValue()), row.proportion, 1.0e-6);
        // The parameter must equal the slider, so the typed value reached the processor and not
        // just the control.
        EXPECT_NEAR (raw (row.drive ? ids::drive : ids::detail), slider.getValue(), 1.0e-4);
    }
}

namespace
{
// For one parameter index, counts gesture begins and ends, and whether each value change falls
// between them.
struct GestureCounter : juce::AudioProcessorListener
{
    // -1 matches no parameter until the test sets the real index.
    int parameterIndex = -1;
    int begins = 0, ends = 0, changesInside = 0, changesOutside = 0;
    bool inside = false;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        if (index == parameterIndex)
            ++(inside ? changesInside : changesOutside);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
        {
            ++begins;
            inside = true;
        }
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
        {
            ++ends;
            inside = false;
        }
    }
};
} // namespace

TEST_F (EditorFixture, TypedValuesReachTheHostAsOneGesture)
{
    open();
    GestureCounter counter;
    // Processor listeners receive indices, not ids, so the drive parameter's index is looked up
    // here.
    counter.parameterIndex = processor->apvts.getParameter (ids::drive)->getParameterIndex();
    processor->addListener (&counter);

    typeInto (partOf<juce::Label> (*editor, "driveValueLabel"), "40%");
    processor->removeListener (&counter);

    // One begin, one end, at least one change inside and none outside means the typed value
    // reached the host as a single gesture.
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_GE (counter.changesInside, 1);
    EXPECT_EQ (counter.changesOutside, 0);
}

TEST_F (EditorFixture, ValueLabelEditorOpensEmptyAndCentred)
{
    open();
    auto& label = partOf<juce::Label> (*editor, "detailValueLabel");
    label.showEditor();
    auto* field = label.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    // The field opens empty, not filled with the current value's text.
    EXPECT_TRUE (field->getText().isEmpty());
    EXPECT_EQ (field->getJustificationType().getFlags(), juce::Justification::centred);
    // The highlight is transparent, and the field's text colour follows the label's.
    EXPECT_EQ (field->findColour (juce::TextEditor::highlightColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (field->findColour (juce::TextEditor::textColourId), label.findColour (juce::Label::textColourId));
    EXPECT_EQ (static_cast<int> (label.getProperties()["holdOverrideMs"]), 1500);
    // Passing true discards the empty field, so closing it commits nothing.
    label.hideEditor (true);
}

TEST_F (EditorFixture, SideChainFilterMapsHertzToItsIndex)
{
    open();
    struct Row
    {
        float hz;
        float index;
        float readBack;
    };
    // Each row gives the typed hertz, the expected raw index and the hertz read back. Anything
    // below 10, including 9.6 and 0, gives index 0. From 10 Hz (index 1) the index rises one per
    // hertz, so 129 Hz is 129 - 9 = 120. 250 Hz is the top at 241, and 300 is held there.
    const Row rows[] = { { 9.6f, 0, 0 },    { 0, 0, 0 },       { 10, 1, 10 },
                         { 129, 120, 129 }, { 250, 241, 250 }, { 300, 241, 250 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.hz);
        auto& control = partOf<quor::ui::ScHpfControl> (*editor, "scHpfControl");
        control.commitFrequency (row.hz);
        EXPECT_FLOAT_EQ (raw (ids::scHpf), row.index);
        // The shown text is frequencyLabel of the read-back value, so 300 Hz reads as 250.
        EXPECT_EQ (control.getCurrentText(), quor::ui::frequencyLabel (row.readBack));
    }
}
