#include "EditorFixture.h"

#include <cmath>
#include <limits>

using quor::test::EditorFixture;
namespace ids = quor::ParamIds;

TEST_F (EditorFixture, FormatsKnobValues)
{
    open();
    using Format = juce::String (QuorAudioProcessorEditor::*) (double) const;
    struct Row
    {
        Format format;
        double value;
        juce::String text;
    };
    const Row rows[] = {
        { &QuorAudioProcessorEditor::formatGainText, -0.04, "0.0 dB" },
        { &QuorAudioProcessorEditor::formatGainText, -0.06, "-0.1 dB" },
        { &QuorAudioProcessorEditor::formatGainText, 3.25, juce::String (3.25, 1) + " dB" },
        { &QuorAudioProcessorEditor::formatGainText, -18.0, "-18.0 dB" },
        { &QuorAudioProcessorEditor::formatReleaseText, 49.96, "50 ms" },
        { &QuorAudioProcessorEditor::formatReleaseText, 0.04, "0 ms" },
        { &QuorAudioProcessorEditor::formatHpfText, 0.0, "OFF" },
        { &QuorAudioProcessorEditor::formatHpfText, 9.4, "OFF" },
        { &QuorAudioProcessorEditor::formatHpfText, 9.5, "10" },
        { &QuorAudioProcessorEditor::formatHpfText, 10.0, "10" },
        { &QuorAudioProcessorEditor::formatLpfText, 20001.0, "OFF" },
        { &QuorAudioProcessorEditor::formatLpfText, 20000.4, "20000" },
        { &QuorAudioProcessorEditor::formatLpfText, 20000.5, "OFF" },
        { &QuorAudioProcessorEditor::formatMixText, 0.456, "46%" },
        { &QuorAudioProcessorEditor::formatMixText, 1.0, "100%" },
    };
    for (const auto& row : rows)
        EXPECT_EQ ((editor.get()->*row.format) (row.value), row.text) << row.value;

    // Detail and drive read their slider's travel, whatever the parameter's range.
    auto& detail = editor->detailSlider;
    auto& drive = editor->driveSlider;
    EXPECT_EQ (editor->formatDetailText (detail.getMaximum()), "6.00 dB");
    EXPECT_EQ (editor->formatDetailText (detail.getMinimum()), "0.00 dB");
    EXPECT_EQ (editor->formatDetailText (detail.proportionOfLengthToValue (0.5)), "3.00 dB");
    EXPECT_EQ (editor->formatDriveText (drive.proportionOfLengthToValue (0.5)), "50%");
    EXPECT_EQ (editor->formatDriveText (drive.getMaximum() + 1.0), "100%");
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
        auto& slider = row.drive ? editor->driveSlider : editor->detailSlider;
        auto& label = row.drive ? editor->driveValueLabel : editor->detailValueLabel;
        slider.setValue (slider.proportionOfLengthToValue (row.start), juce::sendNotificationSync);

        label.setText (row.text, juce::dontSendNotification);
        if (row.drive)
            editor->applyDriveLabelText();
        else
            editor->applyDetailLabelText();
        EXPECT_NEAR (slider.valueToProportionOfLength (slider.getValue()), row.proportion, 1.0e-6);
        EXPECT_NEAR (raw (row.drive ? ids::drive : ids::detail), slider.getValue(), 1.0e-4);
    }
}

namespace
{
struct GestureCounter : juce::AudioProcessorListener
{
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
    counter.parameterIndex = processor->apvts.getParameter (ids::drive)->getParameterIndex();
    processor->addListener (&counter);

    editor->driveValueLabel.setText ("40%", juce::dontSendNotification);
    editor->applyDriveLabelText();
    processor->removeListener (&counter);

    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_GE (counter.changesInside, 1);
    EXPECT_EQ (counter.changesOutside, 0);
}

TEST_F (EditorFixture, ValueLabelEditorOpensEmptyAndCentred)
{
    open();
    auto& label = editor->detailValueLabel;
    label.showEditor();
    auto* field = label.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (field->getText().isEmpty());
    EXPECT_EQ (field->getJustificationType().getFlags(), juce::Justification::centred);
    EXPECT_EQ (field->findColour (juce::TextEditor::highlightColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (field->findColour (juce::TextEditor::textColourId), label.findColour (juce::Label::textColourId));
    EXPECT_EQ (static_cast<int> (label.getProperties()["holdOverrideMs"]), 1500);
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
    const Row rows[] = { { 9.6f, 0, 0 },    { 0, 0, 0 },       { 10, 1, 10 },
                         { 129, 120, 129 }, { 250, 241, 250 }, { 300, 241, 250 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.hz);
        editor->setScHpfFrequency (row.hz);
        EXPECT_FLOAT_EQ (raw (ids::scHpf), row.index);
        EXPECT_FLOAT_EQ (editor->getScHpfFrequency(), row.readBack);
    }
}
