// Opens the editor in a real window and writes pictures of its views, or measures the CPU time
// the open editor costs. Run it inside a display (tests/support/run-in-display.sh); it works in a
// temporary home folder so the preset folders it creates go nowhere real.
//
//   quor_editor_shots <folder>            PNG pictures of each view, at 1x and 2x, and a sheet of the
//                                         knobs and the slider thumb as their look-and-feels draw them
//   quor_editor_shots --cpu <seconds>     message-thread CPU of the open editor, idle and with audio
#include "ui/components/VerticalSliderLookAndFeel.h"
#include "ui/components/ZavVexaLookAndFeel.h"
#include "ui/dialogs/DialogFunctions.h"
#include "ui/editor/PluginEditor.h"
#include "ui/editor/StateClipboard.h"

// Built with the tests: it finds the editor's parts as they do.
#include "../../tests/support/FindComponent.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>
#include <unistd.h>

namespace juce
{
// The plug-in's JUCE build permits no modal loops, so runDispatchLoopUntil is absent; this is the
// message loop's own step, which it would call.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
namespace ids = quor::ParamIds;

void pump (int ms)
{
    const auto end = juce::Time::currentTimeMillis() + ms;
    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::currentTimeMillis() < end);
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1.0e-9;
}

/** Feeds the processor a steady programme from its own thread, block by block in real time. */
class AudioFeeder
{
public:
    explicit AudioFeeder (QuorAudioProcessor& p)
        : processor (p)
    {
    }
    ~AudioFeeder() { stop(); }

    void start()
    {
        running = true;
        thread = std::thread ([this] { run(); });
    }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

private:
    void run()
    {
        constexpr int blockSize = 480;
        constexpr double sampleRate = 48000.0;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;
        auto next = std::chrono::steady_clock::now();
        for (int block = 0; running; ++block)
        {
            // A tone whose level swings slowly, so the meters keep moving.
            const float level = 0.1f + 0.8f * static_cast<float> (0.5 + 0.5 * std::sin (block * 0.05));
            for (int i = 0; i < blockSize; ++i)
            {
                const auto s = level * static_cast<float> (std::sin (phase));
                phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / sampleRate;
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }
            next += std::chrono::microseconds (10000);
            std::this_thread::sleep_until (next);
        }
    }

    QuorAudioProcessor& processor;
    std::atomic<bool> running { false };
    std::thread thread;
};

void setPlain (QuorAudioProcessor& p, const char* id, float plain)
{
    if (auto* parameter = p.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

/** Knobs of both styles at a few positions and the slider thumb. */
juce::Image drawKnobsAndThumbs()
{
    quor::ui::ZavVexaLookAndFeel knobs;
    const float start = juce::MathConstants<float>::pi * -0.75f;
    const float end = juce::MathConstants<float>::pi * 0.75f;

    juce::Image sheet (juce::Image::ARGB, 5 * 120, 120 + 70 + 140, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff30343a));

    juce::Slider big, small;
    big.getProperties().set ("knob_type", "blueBig");
    small.getProperties().set ("knob_type", "whiteSmall");

    for (int i = 0; i < 5; ++i)
    {
        const float position = static_cast<float> (i) / 4.0f;
        knobs.drawRotarySlider (g, i * 120 + 4, 4, 112, 112, position, start, end, big);
        knobs.drawRotarySlider (g, i * 120 + 28, 124, 64, 64, position, start, end, small);
    }

    quor::ui::VerticalSliderLookAndFeel thumb (
        juce::ImageCache::getFromMemory (BinaryData::Quor_SLIDER_png, BinaryData::Quor_SLIDER_pngSize), 0.5f);
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (juce::Colours::grey);
        g.drawRect (i * 120 + 30, 200, 60, 120);
        thumb.drawLinearSlider (g, i * 120 + 30, 200, 60, 120, 200.0f + 60.0f * static_cast<float> (i), 200.0f, 320.0f,
                                juce::Slider::LinearVertical, slider);
    }
    return sheet;
}

/** What a right-click on `button` asks for, without the highlight the press would start. */
void rightClick (quor::ui::BarButton& button)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at { 5.0f, 5.0f };
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at,
                                  juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &button, &button, now, at, now, 1, false);
    if (button.onRightClick)
        button.onRightClick (event);
}

struct View
{
    const char* name;
    std::function<void (QuorAudioProcessor&, QuorAudioProcessorEditor&)> enter;
    // Processor state the window opens on, when the view needs any.
    std::function<void (QuorAudioProcessor&)> beforeOpening = {};
};

int writePictures (const juce::File& folder)
{
    if (! folder.createDirectory())
        return 1;

    QuorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 480);
    AudioFeeder feeder (processor);
    feeder.start();

    const View views[] = {
        { "default", [] (auto&, auto&) {} },
        { "info-panel", [] (auto&, auto&) {},
          [] (auto& p) { p.apvts.state.setProperty ("uiInfoPanelVisible", true, nullptr); } },
        { "help-panel",
          [] (auto&, auto& e) { quor::test::findById<juce::Button> (e, "helpPanelToggle")->triggerClick(); } },
        { "bypass", [] (auto& p, auto&) { setPlain (p, ids::bypassOn, 1.0f); } },
        { "auto-release",
          [] (auto& p, auto&)
          {
              // The release knob's cover, shown at once by the refresh, as when an editor opens on
              // automatic release.
              setPlain (p, ids::autoRelease, 1.0f);
          } },
        { "mode-1", [] (auto& p, auto&) { setPlain (p, ids::mode, 1.0f); } },
        { "mode-2", [] (auto& p, auto&) { setPlain (p, ids::mode, 2.0f); } },
        { "mode-3", [] (auto& p, auto&) { setPlain (p, ids::mode, 3.0f); } },
        { "ab-menu",
          [] (auto& p, auto& e)
          {
              // A copied state first, so that every row shows enabled.
              getStateClipboard().copyStateToClipboard (p, 1);
              rightClick (*quor::test::findById<quor::ui::BarButton> (e, "slotAButton"));
          } },
        { "v3-panel",
          [] (auto&, auto& e)
          {
              // The readout fills on the refresh timer's next turn.
              e.handleCommandMessage (ZavDialog::cmdToggleV3Panel);
          } },
        { "dialog-delete",
          [] (auto&, auto& e)
          {
              ZavDialog::showConfirmDialog (&e, "Delete Preset",
                                            "Are you sure you want to permanently delete\n\"Warm\"?", "Delete",
                                            "Cancel", {});
          } },
        { "dialog-name",
          [] (auto&, auto& e)
          {
              e.getPresetBrowser().loadPreset ("Factory/Smooth");
              e.getPresetBrowser().showSavePresetDialog();
          } },
        { "preset-list",
          [] (auto&, auto& e)
          {
              e.getPresetBrowser().loadPreset ("Factory/Smooth");
              e.getPresetBrowser().togglePresetCallout();
          } },
    };

    int failures = 0;
    for (const auto& view : views)
    {
        // A fresh processor state and a fresh window per view.
        processor.apvts.state.setProperty ("uiInfoPanelVisible", false, nullptr);
        setPlain (processor, ids::bypassOn, 0.0f);
        setPlain (processor, ids::mode, 0.0f);
        setPlain (processor, ids::autoRelease, 0.0f);
        if (view.beforeOpening)
            view.beforeOpening (processor);

        auto editor = std::make_unique<QuorAudioProcessorEditor> (processor);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        pump (300);
        view.enter (processor, *editor);
        pump (600); // fades last 150 ms; meters settle

        for (float scale : { 1.0f, 2.0f })
        {
            const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
            const auto file = folder.getChildFile (juce::String (view.name) + (scale > 1.0f ? "@2x" : "") + ".png");
            if (! writePng (picture, file))
                ++failures;
            std::printf ("%s\n", file.getFullPathName().toRawUTF8());
        }
        editor->removeFromDesktop();
        editor.reset();
        pump (50);
    }
    feeder.stop();

    const auto sheet = folder.getChildFile ("knobs-and-thumbs.png");
    if (! writePng (drawKnobsAndThumbs(), sheet))
        ++failures;
    std::printf ("%s\n", sheet.getFullPathName().toRawUTF8());
    return failures == 0 ? 0 : 1;
}

int measureCpu (double seconds)
{
    QuorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 480);
    auto editor = std::make_unique<QuorAudioProcessorEditor> (processor);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    pump (1000);

    const auto measure = [seconds]
    {
        const auto cpuStart = threadCpuSeconds();
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        pump (static_cast<int> (seconds * 1000.0));
        const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
        return 100.0 * (threadCpuSeconds() - cpuStart) / wall;
    };

    const auto idle = measure();
    AudioFeeder feeder (processor);
    feeder.start();
    pump (500);
    const auto moving = measure();
    feeder.stop();

    std::printf ("editor message-thread CPU over %.0f s: idle %.2f %% of one core, meters moving %.2f %%\n", seconds,
                 idle, moving);
    editor->removeFromDesktop();
    editor.reset();
    return 0;
}

juce::File makePrivateHome()
{
    char pattern[] = "/tmp/quor-shots-home-XXXXXX";
    if (mkdtemp (pattern) == nullptr)
        std::abort();
    setenv ("HOME", pattern, 1);
    setenv ("XDG_CONFIG_HOME", (std::string (pattern) + "/.config").c_str(), 1);
    return juce::File (pattern);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <folder> | --cpu <seconds>\n", argv[0]);
        return 2;
    }
    // Relative output folders are taken from where the tool was started.
    const juce::String firstArgument (argv[1]);
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (firstArgument);
    const auto home = makePrivateHome();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        if (firstArgument == "--cpu")
            result = measureCpu (argc > 2 ? juce::String (argv[2]).getDoubleValue() : 10.0);
        else
            result = writePictures (output);
    }
    home.deleteRecursively();
    return result;
}
