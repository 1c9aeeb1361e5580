/*
 * Loads every factory preset from the embedded binary resources into a fresh processor and checks
 * that each parameter took the file's value. It then renders two seconds of seeded noise through
 * the processor and checks that the output stays finite and within loose level bounds. renderNoise
 * calls prepareToPlay, then processBlock for each block, then releaseResources, and returns the
 * levels it measured.
 */
#include "PresetTestSupport.h"

#include "presets/SafeXml.h"
#include "processor/PluginProcessor.h"

#include <BinaryData.h>

#include <cmath>
#include <random>

namespace
{
// Results of one render: finite and peak cover every output sample, while rmsDb covers only the
// last second.
struct Levels
{
    bool finite = true;
    float peak = 0.0f;
    // -200 dB is also the floor that the 1e-20 mean-square clamp produces, for example for an
    // all-zero output.
    double rmsDb = -200.0;
};

/** Renders seeded stereo noise at about -12 dBFS RMS; levels of the last second. */
Levels renderNoise (QuorAudioProcessor& processor, unsigned seed, double sampleRate, int blockSize, double seconds)
{
    processor.prepareToPlay (sampleRate, blockSize);
    std::mt19937 rng (seed);
    // A standard deviation of 0.25 gives an RMS of about 0.25, and 20·log10(0.25) ≈ -12.0 dBFS.
    std::normal_distribution<float> noise (0.0f, 0.25f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    Levels levels;
    double sumSquares = 0.0;
    long counted = 0;
    const auto total = (long) (seconds * sampleRate);
    // With 2 s at 48 kHz, total is 96000 samples and measurement starts at sample 48000. For runs
    // shorter than a second, measureFrom is negative and every sample counts.
    const auto measureFrom = total - (long) sampleRate;

    for (long done = 0; done < total; done += blockSize)
    {
        // The last block may be short: 96000 / 512 leaves a final block of 256 samples. setSize
        // with avoidReallocating keeps the buffer's storage.
        const int n = (int) std::min<long> (blockSize, total - done);
        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, noise (rng));

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < n; ++i)
            {
                const float s = buffer.getSample (ch, i);
                levels.finite = levels.finite && std::isfinite (s);
                levels.peak = std::max (levels.peak, std::abs (s));
                // done + i is the frame index. Both channels of a frame are summed, so counted is
                // twice the number of frames measured.
                if (done + i >= measureFrom)
                {
                    sumSquares += (double) s * s;
                    ++counted;
                }
            }
        }
    }
    processor.releaseResources();
    // The inner max with 1 avoids a division by zero when nothing was measured.
    levels.rmsDb = 10.0 * std::log10 (std::max (sumSquares / (double) std::max (counted, 1L), 1.0e-20));
    return levels;
}
} // namespace

TEST (FactoryPresetRender, EveryPresetStaysFiniteAndSane)
{
    // QUOR_TEST_SEED fixes the seed so a failure can be replayed; otherwise each run draws a new
    // seed and prints it. A non-numeric value reads as 0 through strtoul.
    const auto seed = []
    {
        if (const char* fixed = std::getenv ("QUOR_TEST_SEED"))
            return (unsigned) std::strtoul (fixed, nullptr, 10);
        return (unsigned) std::random_device {}();
    }();
    std::printf ("random input seed %u\n", seed);
    SCOPED_TRACE (seed);

    quor::test::ScopedConfigHome home;
    for (const char* name : quor::test::factoryPresetNames())
    {
        SCOPED_TRACE (name);
        QuorAudioProcessor processor;
        quor::PresetManager manager (processor.apvts, "Quor");

        int size = 0;
        const auto* data = BinaryData::getNamedResource (
            quor::PresetManager::resourceNameForFile (juce::String (name) + ".zav").toRawUTF8(), size);
        ASSERT_NE (data, nullptr);
        auto xml = quor::safexml::parse (data, (size_t) size);
        ASSERT_NE (xml, nullptr);
        const auto preset = juce::ValueTree::fromXml (*xml);
        ASSERT_TRUE (manager.applyParamNodes (preset));
        ASSERT_EQ (preset.getNumChildren(), quor::numParameters);
        for (const auto& param : preset)
            EXPECT_NEAR (processor.apvts.getRawParameterValue (param["id"].toString())->load(),
                         (float) param["value"].toString().getDoubleValue(), 1.0e-3f)
                << param["id"].toString();

        // Every preset gets the same seeded input, so the printed levels can be compared directly.
        const auto levels = renderNoise (processor, seed, 48000.0, 512, 2.0);
        EXPECT_TRUE (levels.finite);
        // The limiter is on ("Safe") in every factory preset: nothing far above full scale, and
        // noise at -12 dBFS neither vanishes nor turns into a roar.
        EXPECT_LT (levels.peak, 2.0f);
        EXPECT_GT (levels.rmsDb, -40.0);
        EXPECT_LT (levels.rmsDb, 3.0);
        std::printf ("%-24s peak %.3f  rms %.1f dBFS\n", name, levels.peak, levels.rmsDb);
    }
}
