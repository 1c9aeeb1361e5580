// Audio thread and message thread running into each other through the processor's own paths.
#include "processor/PluginProcessor.h"
#include "support/FactoryPresetNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
/** False once any sample is not a finite number of sane size. */
bool allFiniteAndBounded (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (const auto x = buffer.getSample (ch, i); ! std::isfinite (x) || std::abs (x) > 16.0f)
                return false;
    return true;
}

float plainOf (QuorAudioProcessor& processor, const char* id, float normalised)
{
    return processor.apvts.getParameter (id)->convertFrom0to1 (normalised);
}
} // namespace

TEST (ProcessorThreading, ApplyAndV3WritesStayOffTheAudioCallback)
{
    QuorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> outputSane { true };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random rng (1234);
            while (running.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (ch, i, rng.nextFloat() * 0.5f - 0.25f);
                {
                    const juce::ScopedLock lock (processor.getCallbackLock());
                    processor.processBlock (buffer, midi);
                }
                if (! allFiniteAndBounded (buffer))
                    outputSane = false;
                ++blocks;
            }
        });

    auto* threshold = processor.apvts.getParameter (quor::ParamIds::threshold);
    for (int i = 0; i < 300; ++i)
    {
        threshold->setValueNotifyingHost ((float) (i % 10) / 10.0f);
        processor.setV3Enabled (i % 2 == 0);
        processor.applyParametersNow();
        (void) processor.getAutoGainDebugText();
        (void) processor.getOutputLevelDb (0);
        (void) processor.getMeterUpdateCount();

        // The lock is not fair: without this the audio thread could sit out the whole loop.
        for (const auto mark = blocks.load(); blocks.load() == mark;)
            std::this_thread::yield();
    }

    // The audio thread also runs after the last apply, so the end state is the one it leaves.
    for (const auto mark = blocks.load(); blocks.load() < mark + 2;)
        std::this_thread::yield();
    running.store (false);
    audio.join();

    EXPECT_TRUE (outputSane.load());
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_TRUE (std::isfinite (processor.getOutputLevelDb (ch))) << ch;
        EXPECT_TRUE (std::isfinite (processor.getGainReductionDb (ch))) << ch;
    }

    // The last writes: threshold at 0.9 applied, v3 off, in the processor and in the engine.
    const auto lastThresholdDb = plainOf (processor, quor::ParamIds::threshold, 0.9f);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (quor::ParamIds::threshold)->load(), lastThresholdDb);
    EXPECT_FLOAT_EQ (processor.engine->compression.thresholdSmoothed.getCurrentValue(), lastThresholdDb);
    EXPECT_FLOAT_EQ (processor.engine->compression.thresholdSmoothed.getTargetValue(), lastThresholdDb);
    EXPECT_FALSE (processor.isV3Enabled());
    EXPECT_FALSE (processor.engine->isV3Enabled());
    processor.releaseResources();
}

// Automation on one thread while the message thread switches, copies, saves and restores.
TEST (ProcessorThreading, AutomationDuringSlotAndStateOperations)
{
    QuorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    processor.ensureBaseline (0);
    processor.ensureBaseline (1);

    std::atomic<bool> running { true };
    std::atomic<int> lastStep { -1 };
    std::atomic<bool> outputSane { true };
    std::thread automation (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 128);
            juce::MidiBuffer midi;
            auto* threshold = processor.apvts.getParameter (quor::ParamIds::threshold);
            auto* tilt = processor.apvts.getParameter (quor::ParamIds::tilt);
            int step = 0;
            while (running.load())
            {
                threshold->setValueNotifyingHost ((float) (step % 17) / 16.0f);
                tilt->setValueNotifyingHost ((float) (step % 5) / 4.0f);
                buffer.clear();
                {
                    const juce::ScopedLock lock (processor.getCallbackLock());
                    processor.processBlock (buffer, midi);
                }
                if (! allFiniteAndBounded (buffer))
                    outputSane = false;
                lastStep = step++;
            }
        });

    juce::MemoryBlock state;
    for (int i = 0; i < 60; ++i)
    {
        if (i % 2 == 0)
            processor.switchToSlotB();
        else
            processor.switchToSlotA();
        processor.copySlot (i % 2, 1 - i % 2);
        processor.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        if (i % 7 == 0)
            processor.resetSlotToDefault (i % 2);
        (void) processor.isSlotDirty (0);
    }

    // Another thread saving, as some hosts do for autosave.
    std::thread saver (
        [&]
        {
            juce::MemoryBlock saved;
            for (int i = 0; i < 20; ++i)
                processor.getStateInformation (saved);
        });
    const auto& names = quor::test::factoryPresetNames();
    for (int i = 0; i < 20; ++i)
        processor.setSlotPresetInfo (i % 2, "Factory/" + juce::String (names[(size_t) i]), i % 3 == 0, true,
                                     std::vector<float> (quor::numTrackedParameters, 0.5f));
    saver.join();

    // Automation has the last word on the parameters and on the active slot's dirty flag.
    for (const auto mark = lastStep.load(); lastStep.load() < mark + 2;)
        std::this_thread::yield();
    running.store (false);
    automation.join();

    EXPECT_TRUE (outputSane.load());
    const auto step = lastStep.load();
    const auto expectMovedTo = [&processor] (const char* id, float normalised)
    { EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (id)->load(), plainOf (processor, id, normalised)) << id; };
    expectMovedTo (quor::ParamIds::threshold, (float) (step % 17) / 16.0f);
    expectMovedTo (quor::ParamIds::tilt, (float) (step % 5) / 4.0f);

    // Slot A active since the last switch; each slot holds its last preset info and baseline.
    EXPECT_TRUE (processor.isActiveSlotA());
    EXPECT_EQ (processor.getSlotPresetPath (0), "Factory/" + juce::String (names[18]));
    EXPECT_EQ (processor.getSlotPresetPath (1), "Factory/" + juce::String (names[19]));
    for (int slot = 0; slot < 2; ++slot)
    {
        std::vector<float> baseline;
        processor.getSlotBaseline (slot, baseline);
        EXPECT_EQ (baseline, std::vector<float> (quor::numTrackedParameters, 0.5f)) << slot;
    }
    // Only the message thread wrote B's flag; A's is what its baseline and the live values give.
    EXPECT_FALSE (processor.isSlotDirty (1));
    const bool activeDirty = processor.isSlotDirty (0);
    processor.updateDirtyFlag (0);
    EXPECT_EQ (processor.isSlotDirty (0), activeDirty);

    // What a host saves now restores the same live values and slots in a fresh instance.
    processor.getStateInformation (state);
    QuorAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    for (const auto* id : quor::allParameterIds)
        EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue (id)->load(),
                         processor.apvts.getRawParameterValue (id)->load())
            << id;
    EXPECT_TRUE (restored.isActiveSlotA());
    for (int slot = 0; slot < 2; ++slot)
        EXPECT_EQ (restored.getSlotPresetPath (slot), processor.getSlotPresetPath (slot)) << slot;
}
