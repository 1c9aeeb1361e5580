// Audio thread and message thread running into each other through the processor's own paths.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (ProcessorThreading, ApplyAndV3WritesStayOffTheAudioCallback)
{
    QuorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random rng (1234);
        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, rng.nextFloat() * 0.5f - 0.25f);
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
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
    }

    running.store (false);
    audio.join();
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
    std::thread automation ([&]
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
            ++step;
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
    std::thread saver ([&]
    {
        juce::MemoryBlock saved;
        for (int i = 0; i < 20; ++i)
            processor.getStateInformation (saved);
    });
    for (int i = 0; i < 20; ++i)
        processor.setSlotPresetInfo (i % 2, "User/P" + juce::String (i), i % 3 == 0, true, std::vector<float> (21, 0.5f));
    saver.join();

    running.store (false);
    automation.join();
}
