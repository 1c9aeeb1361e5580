// How often an open editor's window flushes its repaints, on a screen that reports no refresh
// rate (the virtual display these tests run in).
#include "EditorFixture.h"

#include <algorithm>
#include <vector>

using quor::test::EditorFixture;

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

    // Ticks only come later on a busy machine, never sooner, so the shortest gap shows the rate:
    // about 16.7 ms at 60 Hz, 10 ms at JUCE's own fallback of 100 Hz.
    ASSERT_GE (vblanks.times.size(), 5u) << "the window flushes its repaints";
    double shortestGap = 1000.0;
    for (size_t i = 1; i < vblanks.times.size(); ++i)
        shortestGap = std::min (shortestGap, vblanks.times[i] - vblanks.times[i - 1]);
    EXPECT_GT (shortestGap, 13.0) << "more often than a 60 Hz screen";
}
} // namespace
