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
