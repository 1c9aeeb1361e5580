/*
 * Tests the processor's fixed plugin answers: accepted bus layouts, name, MIDI, program and bus
 * replies, and editor creation through an optional factory. They also cover the marks stored in
 * the parameter tree, the meter reset in releaseResources, the V3 switch, and how the drive and
 * dual-mono values reach the drift model during processBlock. Each test builds its own processor.
 */
#include "parameters/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace ids = quor::ParamIds;

using Set = juce::AudioChannelSet;

namespace
{
// Builds a layout from lists of input and output channel sets; an empty list means no bus on that
// side.
juce::AudioProcessor::BusesLayout layoutOf (std::initializer_list<Set> ins, std::initializer_list<Set> outs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.addArray (ins);
    layout.outputBuses.addArray (outs);
    return layout;
}
} // namespace

TEST (PluginProcessor, BusLayoutRule)
{
    QuorAudioProcessor processor;
    // Only mono-to-mono and stereo-to-stereo pass; mismatched widths, missing buses, 5.1 and a
    // disabled input are refused.
    const struct
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
        bool supported;
    } rows[] = {
        { "mono", layoutOf ({ Set::mono() }, { Set::mono() }), true },
        { "stereo", layoutOf ({ Set::stereo() }, { Set::stereo() }), true },
        { "mono to stereo", layoutOf ({ Set::mono() }, { Set::stereo() }), false },
        { "stereo to mono", layoutOf ({ Set::stereo() }, { Set::mono() }), false },
        { "no input bus", layoutOf ({}, { Set::stereo() }), false },
        { "no buses", layoutOf ({}, {}), false },
        { "5.1", layoutOf ({ Set::create5point1() }, { Set::create5point1() }), false },
        { "disabled input", layoutOf ({ Set::disabled() }, { Set::stereo() }), false },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        EXPECT_EQ (processor.isBusesLayoutSupported (r.layout), r.supported);
    }
}

TEST (PluginProcessor, FixedAnswersAndPrograms)
{
    QuorAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Quor");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // There is a single program, so selecting 3 is ignored and names stay empty even after
    // changeProgramName.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getProgramName (5), "");
    processor.changeProgramName (0, "x");
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    // getBypassParameter returns null even though a bypassOn parameter exists.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
}

// A wrapper asks hasEditor before it makes a view; it must not promise one that createEditor
// cannot make.
TEST (PluginProcessor, HasEditorExactlyWhenOneCanBeMade)
{
    int made = 0;
    const struct
    {
        const char* name;
        // An empty factory means no editor; otherwise the factory builds it.
        QuorAudioProcessor::EditorFactory factory;
        bool hasEditor;
    } rows[] = {
        { "no factory", {}, false },
        { "a factory",
          [&made] (QuorAudioProcessor& p) -> juce::AudioProcessorEditor*
          {
              ++made;
              auto* editor = new juce::GenericAudioProcessorEditor (p);
              editor->setSize (100, 100);
              return editor;
          },
          true },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        QuorAudioProcessor processor (r.factory);
        EXPECT_EQ (processor.hasEditor(), r.hasEditor);
        // createEditorIfNeeded calls the factory when there is one, and the unique_ptr owns and
        // deletes the result.
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        EXPECT_EQ (editor != nullptr, r.hasEditor);
    }
    // Only the row with a factory called it, and only once.
    EXPECT_EQ (made, 1);
}

TEST (PluginProcessor, TreeCarriesSentinelVersionAndActiveSlotMark)
{
    QuorAudioProcessor processor;
    EXPECT_EQ (processor.apvts.state.getType().toString(), "PARAMETERS_QUOR");
    // A fresh tree carries filter-off sentinel version 1 and marks slot A as active.
    EXPECT_EQ ((int) processor.apvts.state[quor::filterOffSentinelsVersionProperty], 1);
    EXPECT_TRUE ((bool) processor.apvts.state["isStateA"]);
}

// Before any preparation as well as after loud blocks, the meters drop to silence at once.
TEST (PluginProcessor, ReleaseResourcesResetsMetersEvenBeforePrepare)
{
    for (const bool played : { false, true })
    {
        SCOPED_TRACE (played ? "after loud blocks" : "before prepare");
        QuorAudioProcessor processor;
        if (played)
        {
            // Twenty blocks of a 0.9-amplitude sine push the output meter above -100 dB and gain
            // reduction below 0, so the reset below can be observed.
            processor.prepareToPlay (48000.0, 512);
            juce::MidiBuffer midi;
            for (int block = 0; block < 20; ++block)
            {
                juce::AudioBuffer<float> buffer (2, 512);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (ch, i, 0.9f * std::sin (0.06f * static_cast<float> (block * 512 + i)));
                processor.processBlock (buffer, midi);
            }
            ASSERT_GT (processor.getOutputLevelDb (0), -100.0f);
            ASSERT_LT (processor.getGainReductionDb (1), 0.0f);
        }
        // releaseResources publishes exactly one meter update, even when prepareToPlay never ran.
        const auto before = processor.getMeterUpdateCount();
        processor.releaseResources();
        EXPECT_EQ (processor.getOutputLevelDb (0), -100.0f);
        EXPECT_EQ (processor.getOutputLevelDb (1), -100.0f);
        EXPECT_EQ (processor.getGainReductionDb (0), 0.0f);
        EXPECT_EQ (processor.getGainReductionDb (7), 0.0f);
        EXPECT_EQ (processor.getMeterUpdateCount(), before + 1);
    }
}

TEST (PluginProcessor, V3SwitchReachesEngineAtOnce)
{
    QuorAudioProcessor processor;
    EXPECT_FALSE (processor.isV3Enabled());
    processor.setV3Enabled (true);
    EXPECT_TRUE (processor.isV3Enabled());
    EXPECT_TRUE (processor.engine->isV3Enabled());
    processor.setV3Enabled (false);
    EXPECT_FALSE (processor.engine->isV3Enabled());
}

// The drift amount shows what the audio callback fed the drift model.
TEST (PluginProcessor, DriveAndDualMonoReadingsFeedTheDrift)
{
    const struct
    {
        // The walker amount is drive, clamped to 0..1, times 0.0003; dual mono above 0.5 makes it
        // ten times larger. So drive 0.5 gives 0.00015 linked and 0.0015 in dual mono.
        float drive, dualMono, expectedAmount;
    } rows[] = {
        { 1.3f, 0.0f, 0.0003f }, // drive above its range counts as 1
        { -0.2f, 0.0f, 0.0f }, // below 0 counts as 0
        { 0.5f, 0.5f, 0.00015f }, // exactly 0.5 is not dual mono
        { 0.5f, 0.51f, 0.0015f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << r.drive << " " << r.dualMono);
        QuorAudioProcessor processor;
        processor.prepareToPlay (48000.0, 64);
        // Storing into the raw atomics skips the parameter's range, so out-of-range drive values
        // reach processBlock as written.
        processor.apvts.getRawParameterValue (ids::drive)->store (r.drive);
        processor.apvts.getRawParameterValue (ids::dualMono)->store (r.dualMono);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        EXPECT_FLOAT_EQ (processor.getDriftForTesting().getWalker (0).amount, r.expectedAmount);
    }
}
