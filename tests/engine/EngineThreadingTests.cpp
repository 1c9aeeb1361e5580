#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quor::test;

// The editor polls the debug text and the meters while the audio thread writes them. The audio
// thread holds the callback lock around each block, as the plug-in wrapper does.
TEST (EngineThreading, DebugTextAndMetersReadWhileProcessing)
{
    EngineFixture f;
    activateEveryStage (f);
    f.processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::thread audio (
        [&f, &running]
        {
            auto buffer = makeNoise (2, 256, 0.5f, 3u);
            juce::MidiBuffer midi;
            for (int i = 0; i < 400; ++i)
            {
                const juce::ScopedLock lock (f.processor.getCallbackLock());
                f.processor.processBlock (buffer, midi);
            }
            running = false;
        });

    int reads = 0;
    while (running.load() || reads == 0)
    {
        const auto text = f.processor.getAutoGainDebugText();
        EXPECT_TRUE (text.startsWith ("AG dbg\n"));
        EXPECT_TRUE (std::isfinite (f.processor.getOutputLevelDb (0)));
        f.processor.getGainReductionDb (1);
        f.processor.getMeterUpdateCount();
        f.processor.setV3Enabled ((reads % 2) == 0);
        f.processor.applyParametersNow();
        ++reads;
    }
    audio.join();
    EXPECT_GT (f.processor.getMeterUpdateCount(), 0);
}
