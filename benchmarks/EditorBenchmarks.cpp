// Cost of opening the editor (construction and its first paint into an image) and of painting the
// idle editor again, without a window. The program runs with HOME and XDG_CONFIG_HOME in a fresh
// temporary folder, so the preset folders it creates stay out of the real home folder.
#include "ui/editor/PluginEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace
{
QuorAudioProcessor& processor()
{
    static QuorAudioProcessor instance;
    return instance;
}

juce::Image makeImage (float scale)
{
    return { juce::Image::ARGB, juce::roundToInt (832 * scale), juce::roundToInt (480 * scale), true };
}

/** Per iteration, builds the editor at its size and paints all of it once, as the first paint of a
    window does; closing it (and letting the image cache go, when asked) is not timed. */
void openAndPaintEach (benchmark::State& state, bool releaseUnusedImages)
{
    auto image = makeImage (1.0f);
    for (auto _ : state)
    {
        auto editor = std::make_unique<QuorAudioProcessorEditor> (processor());
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }
        state.PauseTiming();
        editor.reset();
        if (releaseUnusedImages)
            juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();
    }
}

// The first editor of the process: pictures, typefaces and shadows are not made yet. It counts as
// the first only while it runs first (no filter that drops it, no repetitions).
void editorFirstOpen (benchmark::State& state)
{
    processor();
    openAndPaintEach (state, false);
}

// Every later editor of the process, opened a while after the last one closed: JUCE's image cache
// has let go of the pictures nothing uses any more by then (5 s after their last use).
void editorReopen (benchmark::State& state) { openAndPaintEach (state, true); }

// A whole repaint of the open editor with nothing moving (a window uncovered, say), at 1x and 2x.
void editorIdlePaint (benchmark::State& state)
{
    const auto scale = static_cast<float> (state.range (0));
    auto image = makeImage (scale);
    QuorAudioProcessorEditor editor (processor());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}
} // namespace

BENCHMARK (editorFirstOpen)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (editorReopen)->Unit (benchmark::kMillisecond);
BENCHMARK (editorIdlePaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    const char* tmp = std::getenv ("TMPDIR");
    std::string home = std::string (tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quor-bench-home-XXXXXX";
    if (mkdtemp (home.data()) == nullptr)
        return 1;
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    juce::File (home).deleteRecursively();
    return result;
}
