// An open editor's window and the screen's refreshes: how often it flushes its repaints on a
// screen that reports no refresh rate (the virtual display these tests run in), and the meters,
// which watch the engine on those refreshes once they are still.
#include "EditorFixture.h"
#include "ui/components/LedLadderMeter.h"

#include <algorithm>
#include <cstddef>
#include <vector>

using quor::test::EditorFixture;
using quor::test::partOf;

namespace
{
struct VBlankTimes : juce::ComponentPeer::VBlankListener
{
    void onVBlank() override { times.push_back (juce::Time::getMillisecondCounterHiRes()); }
    std::vector<double> times;
};

TEST_F (EditorFixture, AnOpenWindowFlushesAtTheAssumedRateWhereTheScreenReportsNone)
{
    open();
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    VBlankTimes vblanks;
    peer->addVBlankListener (&vblanks);
    quor::test::pumpMessages (600);
    peer->removeVBlankListener (&vblanks);
    editor->removeFromDesktop();

    // A late tick can be followed by an early one, so the typical gap shows the rate: about
    // 16.7 ms at 60 Hz, 10 ms at JUCE's own fallback of 100 Hz. Load only lengthens it.
    ASSERT_GE (vblanks.times.size(), 5u) << "the window flushes its repaints";
    std::vector<double> gaps;
    for (size_t i = 1; i < vblanks.times.size(); ++i)
        gaps.push_back (vblanks.times[i] - vblanks.times[i - 1]);
    std::nth_element (gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t> (gaps.size() / 2), gaps.end());
    EXPECT_GT (gaps[gaps.size() / 2], 13.0) << "more often than a 60 Hz screen";
}

TEST_F (EditorFixture, StillMetersWakeOnTheScreensRefreshWhenAudioComes)
{
    open();
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    auto& level = partOf<quor::ui::LedLadderMeter> (*editor, "levelMeter");
    auto& reduction = partOf<quor::ui::LedLadderMeter> (*editor, "gainReductionMeter");
    const auto bothWatch = [&] { return level.isWatching() && reduction.isWatching(); };

    for (int i = 0; i < 100 && ! bothWatch(); ++i)
        quor::test::pumpMessages (20);
    ASSERT_TRUE (bothWatch()) << "with no audio the meters come to rest";
    EXPECT_FALSE (level.isTimerRunning());

    // Loud blocks, as a host's audio thread would play them; nothing else wakes the meters.
    setPlain (quor::ParamIds::threshold, -40.0f);
    processor->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < 20; ++i)
    {
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 256; ++s)
                buffer.setSample (c, s, (s & 1) != 0 ? 0.5f : -0.5f);
        processor->processBlock (buffer, midi);
    }

    for (int i = 0; i < 50 && bothWatch(); ++i)
        quor::test::pumpMessages (10);
    editor->removeFromDesktop();

    EXPECT_FALSE (level.isWatching()) << "the level meter never looked at the engine again";
    EXPECT_FALSE (reduction.isWatching()) << "the gain reduction meter never looked at the engine again";
    EXPECT_GT (level.getShownLevel (0), -60.0f) << "shows the audio";
}
} // namespace
