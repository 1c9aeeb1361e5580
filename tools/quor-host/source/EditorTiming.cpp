#include "EditorTiming.h"

#if JUCE_LINUX
#include "TestSignal.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#endif

#if JUCE_LINUX
namespace juce
{
// The host's JUCE is built without modal loops, so runDispatchLoopUntil is absent; this is the
// Linux message loop's own step, which it would call.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace quor::host
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int openTimeoutMs = 10000;
    // The second editor opens a while after the first closed, as a user reopens it: longer than
    // JUCE's ImageCache keeps an unused picture (5 s, released by a 2 s timer).
    constexpr int reopenAfterMs = 8000;

    double cpuSeconds (int who)
    {
        rusage usage {};
        getrusage (who, &usage);
        auto seconds = [] (const timeval& t) { return static_cast<double> (t.tv_sec) + t.tv_usec * 1.0e-6; };
        return seconds (usage.ru_utime) + seconds (usage.ru_stime);
    }

    /** Plays the built-in signal through the module in blocks, paced to real time, as a host's
        audio thread does; keeps its own CPU time apart from the editor's. */
    class AudioThread
    {
    public:
        explicit AudioThread (juce::AudioPluginInstance& i)
            : instance (i)
            , signal (makeTestSignal (sampleRate, 2, 4.0))
        {
            thread = std::thread ([this] { run(); });
        }

        ~AudioThread()
        {
            running = false;
            thread.join();
        }

        [[nodiscard]] double threadCpuSeconds() const noexcept { return cpu.load(); }

    private:
        void run()
        {
            const auto numBufferChannels =
                juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels(), 2);
            juce::AudioBuffer<float> buffer (numBufferChannels, blockSize);
            juce::MidiBuffer midi;
            const auto period = std::chrono::duration<double> (blockSize / sampleRate);
            auto next = std::chrono::steady_clock::now();
            int position = 0;
            while (running)
            {
                buffer.clear();
                for (int channel = 0; channel < 2; ++channel)
                    buffer.copyFrom (channel, 0, signal, channel, position, blockSize);
                position = (position + blockSize) % (signal.getNumSamples() - blockSize);
                {
                    const juce::ScopedLock lock (instance.getCallbackLock());
                    instance.processBlock (buffer, midi);
                }
                cpu.store (cpuSeconds (RUSAGE_THREAD));
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
                std::this_thread::sleep_until (next);
            }
        }

        juce::AudioPluginInstance& instance;
        juce::AudioBuffer<float> signal;
        std::atomic<bool> running { true };
        std::atomic<double> cpu { 0.0 };
        std::thread thread;
    };

    /** Reads the screen straight from the X server: the module paints into its own child window,
        which the host's components cannot see. */
    class ScreenReader
    {
    public:
        ScreenReader()
            : display (XOpenDisplay (nullptr))
        {
        }

        ~ScreenReader()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        [[nodiscard]] bool isOpen() const noexcept { return display != nullptr; }

        /** True once the area shows a picture rather than an empty or uniform window: more than
            twenty colours on a 16-pixel grid. */
        [[nodiscard]] bool showsPicture (juce::Rectangle<int> area) const
        {
            auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                     static_cast<unsigned> (area.getWidth()), static_cast<unsigned> (area.getHeight()),
                                     AllPlanes, ZPixmap);
            if (image == nullptr)
                return false;
            std::set<unsigned long> colours;
            for (int y = 8; y < area.getHeight(); y += 16)
                for (int x = 8; x < area.getWidth(); x += 16)
                    colours.insert (XGetPixel (image, x, y));
            XDestroyImage (image);
            return colours.size() > 20;
        }

    private:
        Display* display;
    };

    double millisecondsNow() { return juce::Time::getMillisecondCounterHiRes(); }

    /** Opens the editor in a window at the top left of the screen and waits for its first
        paint; the time from before construction to that paint, or a negative value on failure. */
    double openEditor (juce::AudioPluginInstance& instance, const ScreenReader& screen,
                       std::unique_ptr<juce::AudioProcessorEditor>& view)
    {
        const auto start = millisecondsNow();
        view.reset (instance.createEditorIfNeeded());
        if (view == nullptr)
            return -1.0;
        view->setTopLeftPosition (0, 0);
        view->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        view->setVisible (true);

        while (millisecondsNow() - start < openTimeoutMs)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true))
            {
            }
            if (screen.showsPicture (view->getScreenBounds()))
                return millisecondsNow() - start;
        }
        return -1.0;
    }

    /** Runs the message loop for a while without polling: the loop sleeps until a message comes. */
    void runMessageLoop (int milliseconds)
    {
        std::atomic<bool> done { false };
        juce::Timer::callAfterDelay (milliseconds, [&done] { done = true; });
        while (! done)
            juce::dispatchNextMessageOnSystemQueue (false);
    }

    /** Closes the editor and waits on a blank screen, so that the next open starts from nothing
        shown. */
    void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& view, int waitMs)
    {
        view.reset();
        runMessageLoop (waitMs);
    }
} // namespace

int timeEditor (HostedPlugin& plugin, const EditorTimingOptions& options, std::ostream& out, std::ostream& err)
{
    // Not hasEditor(): for a VST3 module JUCE answers it by building an editor and dropping it,
    // which would warm up the first open.
    auto& instance = plugin.getInstance();
    const ScreenReader screen;
    if (! screen.isOpen())
    {
        err << "quor-host: error: no X display to open the editor on\n";
        return 1;
    }

    instance.prepareToPlay (sampleRate, blockSize);
    std::unique_ptr<juce::AudioProcessorEditor> view;

    const auto firstOpenMs = openEditor (instance, screen, view);
    if (view == nullptr)
    {
        err << "quor-host: error: the module has no editor\n";
        return 1;
    }
    if (firstOpenMs < 0.0)
    {
        err << "quor-host: error: the editor did not paint within " << openTimeoutMs << " ms\n";
        return 1;
    }
    out << "first open   " << juce::String (firstOpenMs, 1) << " ms to the first paint\n";

    closeEditor (view, reopenAfterMs);
    const auto secondOpenMs = openEditor (instance, screen, view);
    if (secondOpenMs < 0.0)
    {
        err << "quor-host: error: the second editor did not paint within " << openTimeoutMs << " ms\n";
        return 1;
    }
    out << "second open  " << juce::String (secondOpenMs, 1) << " ms to the first paint\n";

    std::unique_ptr<AudioThread> audio;
    if (options.withAudio)
        audio = std::make_unique<AudioThread> (instance);

    // Settle first: whatever the open started (fades, a first meter fall) is not idle cost.
    runMessageLoop (1000);
    const auto idleMs = static_cast<int> (options.idleSeconds * 1000.0);
    const auto cpuBefore = cpuSeconds (RUSAGE_SELF);
    const auto audioBefore = audio != nullptr ? audio->threadCpuSeconds() : 0.0;
    const auto wallBefore = millisecondsNow();
    runMessageLoop (idleMs);
    const auto wallSeconds = (millisecondsNow() - wallBefore) / 1000.0;
    const auto cpu = cpuSeconds (RUSAGE_SELF) - cpuBefore;
    const auto audioCpu = audio != nullptr ? audio->threadCpuSeconds() - audioBefore : 0.0;

    out << (options.withAudio ? "with audio   " : "idle         ") << juce::String (100.0 * cpu / wallSeconds, 2)
        << " % of a core over " << juce::String (wallSeconds, 1) << " s (user+system, whole process)\n";
    if (audio != nullptr)
        out << "audio thread " << juce::String (100.0 * audioCpu / wallSeconds, 2) << " % of a core of that\n";

    audio.reset();
    closeEditor (view, 200);
    instance.releaseResources();
    return 0;
}
} // namespace quor::host
#else
namespace quor::host
{
int timeEditor (HostedPlugin&, const EditorTimingOptions&, std::ostream&, std::ostream& err)
{
    err << "quor-host: error: the editor command runs on Linux under X only\n";
    return 1;
}
} // namespace quor::host
#endif
