// The module's own editor, opened through JUCE's VST3 hosting as a host opens it: a real window
// under a virtual display, with audio running on another thread.
#include "HostTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace juce
{
// The host's JUCE is built without modal loops, so runDispatchLoopUntil is absent; this is the
// Linux message loop's own step, which it would call.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using namespace quor::host;
using namespace quor::host::test;

void pump (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms);
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Processes blocks of a tone through the instance in real time until stopped. */
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& i)
        : instance (i)
    {
        thread = std::thread (
            [this]
            {
                juce::AudioBuffer<float> buffer (2, 480);
                juce::MidiBuffer midi;
                double phase = 0.0;
                while (running)
                {
                    for (int s = 0; s < buffer.getNumSamples(); ++s)
                    {
                        const auto v = 0.5f * static_cast<float> (std::sin (phase));
                        phase += 0.0288;
                        buffer.setSample (0, s, v);
                        buffer.setSample (1, s, v);
                    }
                    {
                        const juce::ScopedLock lock (instance.getCallbackLock());
                        instance.processBlock (buffer, midi);
                    }
                    ++blocks;
                    std::this_thread::sleep_for (std::chrono::milliseconds (10));
                }
            });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    std::atomic<int> blocks { 0 };

private:
    juce::AudioPluginInstance& instance;
    std::atomic<bool> running { true };
    std::thread thread;
};

/** A grab of the whole virtual screen, through ImageMagick's `import`: the hosted view is a child
    window of the module, which a component snapshot of the host's window cannot see. */
juce::Image grabScreen (const juce::File& folder, int round)
{
    const auto file = folder.getChildFile ("screen-" + juce::String (round) + ".png");
    juce::ChildProcess grab;
    if (! grab.start (juce::StringArray { "import", "-window", "root", file.getFullPathName() }))
        return {};
    grab.waitForProcessToFinish (20000);
    return juce::ImageFileFormat::loadFrom (file);
}
} // namespace

TEST (HostedEditor, OpensAndClosesTheModulesOwnEditorWithAudioRunning)
{
    auto plugin = loadQuor();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();
    ASSERT_TRUE (instance.hasEditor());
    instance.prepareToPlay (48000.0, 480);
    AudioThread audio (instance);
    const auto folder = scratchFolder();

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> view (instance.createEditorIfNeeded());
        ASSERT_NE (view, nullptr);
        EXPECT_EQ (view->getWidth(), 832);
        EXPECT_EQ (view->getHeight(), 480);

        view->setTopLeftPosition (0, 0);
        view->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        view->setVisible (true);
        pump (1500);

        // The module's editor paints its background picture: a uniform or empty window would mean
        // no view was attached.
        const auto screen = grabScreen (folder, round);
        ASSERT_TRUE (screen.isValid());
        const auto area = view->getScreenBounds().getIntersection (screen.getBounds());
        ASSERT_EQ (area.getWidth(), 832);
        juce::SortedSet<juce::uint32> colours;
        for (int y = area.getY() + 8; y < area.getBottom(); y += 24)
            for (int x = area.getX() + 8; x < area.getRight(); x += 24)
                colours.add (screen.getPixelAt (x, y).getARGB());
        EXPECT_GT (colours.size(), 20);

        // The view detaches the module's window in its destructor, while its own window still exists.
        view.reset();
        pump (200);
    }

    EXPECT_GT (audio.blocks.load(), 100);
}
