// The engine's fast forms against its plain per-sample forms, end to end: two processors with the
// same settings and the same drift seed, one of them running the plain forms, over a few seconds of
// varied signal. They must agree to 1e-4 of every sample and in every meter value.
#include "EngineFixture.h"
#include "PlainForms.h"
#include "TestSeed.h"
#include "parameters/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>

#if defined(__SSE__) || defined(_M_X64)
namespace ids = quor::ParamIds;
#define QUOR_TEST_HAS_MXCSR 1
#else
#define QUOR_TEST_HAS_MXCSR 0
#endif

using namespace quor;
using namespace quor::test;

namespace
{
enum class Layout
{
    mono,
    linked,
    dualMono
};

struct OracleCase
{
    int type;
    bool peak;
    bool everyStage = true; // else the defaults, where the stages that are off take other paths
    float releaseMs = 0.0f; // 0 keeps the setting's own value
};

std::string caseName (const testing::TestParamInfo<OracleCase>& info)
{
    static const char* const types[] { "3A", "2A", "1B", "0C" };
    return std::string ("type") + types[info.param.type] + (info.param.peak ? "_peak" : "_rms")
           + (info.param.everyStage ? "" : "_defaults")
           + (info.param.releaseMs > 0.0f ? "_release" + std::to_string (static_cast<int> (info.param.releaseMs)) : "");
}

// Silence, a swell from -60 dBFS to +6 dBFS, decaying bursts with sharp attacks, a steady loud tone
// and a tail into silence; the right channel differs from the left so that dual mono has work.
juce::AudioBuffer<float> variedSignal (double rate, int channels, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const int length = static_cast<int> (rate * 2.0);
    juce::AudioBuffer<float> b (channels, length);
    b.clear();
    const double twoPi = juce::MathConstants<double>::twoPi;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        float l = 0.0f, r = 0.0f;
        if (t < 0.1)
        {
            // silence
        }
        else if (t < 0.7)
        {
            const auto level = static_cast<float> (std::pow (10.0, (-60.0 + 66.0 * (t - 0.1) / 0.6) / 20.0));
            l = level * static_cast<float> (std::sin (twoPi * 220.0 * t));
            r = 0.7f * level * static_cast<float> (std::sin (twoPi * 330.0 * t + 0.5));
        }
        else if (t < 1.3)
        {
            const double since = std::fmod (t - 0.7, 0.15);
            const auto decay = static_cast<float> (std::exp (-since * 30.0));
            l = 1.8f * decay * noise (rng);
            r = std::fmod (t - 0.7, 0.3) < 0.15 ? 0.9f * decay * noise (rng) : 0.05f * noise (rng);
        }
        else if (t < 1.7)
        {
            l = 0.9f * static_cast<float> (std::sin (twoPi * 90.0 * t));
            r = 0.3f * static_cast<float> (std::sin (twoPi * 4000.0 * t));
        }
        else
        {
            const auto decay = static_cast<float> (std::exp (-(t - 1.7) * 40.0));
            l = decay * static_cast<float> (std::sin (twoPi * 150.0 * t));
            r = decay * 0.5f * noise (rng);
        }
        b.setSample (0, i, l);
        if (channels > 1)
            b.setSample (1, i, r);
    }
    return b;
}

void configure (EngineFixture& f, const OracleCase& c, Layout layout, unsigned seed, bool plain)
{
    if (c.everyStage)
        activateEveryStage (f);
    f.set (ids::mode, static_cast<float> (c.type));
    if (c.releaseMs > 0.0f)
        f.set (ids::releaseMs, c.releaseMs);
    // The detector, the channel link and a soft knee.
    f.set (ids::detectorPeak, c.peak ? 1.0f : 0.0f);
    f.set (ids::dualMono, layout == Layout::dualMono ? 1.0f : 0.0f);
    f.set (ids::kneeHard, 0.0f);
    f.processor.getDriftForTesting().setSeedForTesting (seed);
    usePlainForms (f.engine.compression, plain);
    usePlainForms (f.engine.output, plain);
}

// Relative to the sample, with a floor at -120 dBFS: the low shelves and the output filters carry a
// difference of one rounding in the gain on as a few 1e-7 beside a zero crossing, where a relative
// measure alone would say nothing about the sound.
bool agrees (float fast, float plain) { return std::abs (fast - plain) <= 1.0e-4f * std::abs (plain) + 1.0e-6f; }

// 1e-4 of a level in dB terms, about 0.00087 dB; meters at their floor agree exactly.
bool metersAgree (float fastDb, float plainDb) { return std::abs (fastDb - plainDb) <= 0.00087f; }
} // namespace

class EngineOracle : public testing::TestWithParam<OracleCase>
{
};

TEST_P (EngineOracle, FastEngineFollowsThePlainFormsAtEverySample)
{
    const auto& c = GetParam();
    static const unsigned seed = testSeed();
    constexpr int blockSizes[] { 512, 37, 256, 1000, 64 };
    const float baseReleaseMs = c.releaseMs > 0.0f ? c.releaseMs : 100.0f;

    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (auto layout : { Layout::mono, Layout::linked, Layout::dualMono })
        {
            const int channels = layout == Layout::mono ? 1 : 2;
            SCOPED_TRACE (testing::Message() << rate << " Hz, "
                                             << (layout == Layout::mono     ? "mono"
                                                 : layout == Layout::linked ? "linked"
                                                                            : "dual mono"));
            EngineFixture fast, plain;
            configure (fast, c, layout, seed, false);
            configure (plain, c, layout, seed, true);
            fast.processor.prepareToPlay (rate, 512);
            plain.processor.prepareToPlay (rate, 512);

            auto fastOut = variedSignal (rate, channels, seed);
            auto plainOut = fastOut;
            const int length = fastOut.getNumSamples();
            int start = 0, block = 0;
            bool knee = false;
            while (start < length)
            {
                // Settings move now and then, so that ramping blocks run beside steady ones, and steady
                // blocks beside the release's slow glide.
                if (block % 40 == 20)
                {
                    knee = ! knee;
                    const float threshold = knee ? -30.0f : -18.0f;
                    const float release = knee ? std::max (0.7f * baseReleaseMs, 10.0f) : baseReleaseMs;
                    for (auto* f : { &fast, &plain })
                    {
                        f->set (ids::kneeHard, knee ? 1.0f : 0.0f);
                        f->set (ids::threshold, threshold);
                        f->set (ids::releaseMs, release);
                    }
                }

                const int n = std::min (blockSizes[block % 5], length - start);
                juce::AudioBuffer<float> fastView (fastOut.getArrayOfWritePointers(), channels, start, n);
                juce::AudioBuffer<float> plainView (plainOut.getArrayOfWritePointers(), channels, start, n);
                fast.processor.processBlock (fastView, fast.midi);
                plain.processor.processBlock (plainView, plain.midi);

                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        const float a = fastView.getSample (ch, i), b = plainView.getSample (ch, i);
                        ASSERT_TRUE (agrees (a, b))
                            << "channel " << ch << " sample " << start + i << ": " << a << " against " << b;
                    }
                for (int ch = 0; ch < 2; ++ch)
                {
                    ASSERT_TRUE (metersAgree (fast.engine.getMeters().gainReductionDb (ch),
                                              plain.engine.getMeters().gainReductionDb (ch)))
                        << "reduction meter " << ch << " after sample " << start + n;
                    ASSERT_TRUE (metersAgree (fast.engine.getMeters().outputLevelDb (ch),
                                              plain.engine.getMeters().outputLevelDb (ch)))
                        << "output meter " << ch << " after sample " << start + n;
                }
                start += n;
                ++block;
            }
        }
}

INSTANTIATE_TEST_SUITE_P (EveryTypeAndDetector, EngineOracle,
                          testing::Values (OracleCase { 0, true }, OracleCase { 0, false }, OracleCase { 1, true },
                                           OracleCase { 1, false }, OracleCase { 2, true }, OracleCase { 2, false },
                                           OracleCase { 3, true }, OracleCase { 3, false }),
                          caseName);

INSTANTIATE_TEST_SUITE_P (Defaults, EngineOracle,
                          testing::Values (OracleCase { 0, true, false }, OracleCase { 1, true, false },
                                           OracleCase { 2, false, false }, OracleCase { 3, true, false },
                                           // The shortest and the longest release that the threshold's
                                           // proximity shortens without reaching the time's bounds.
                                           OracleCase { 0, true, false, 12.0f },
                                           OracleCase { 0, false, false, 1500.0f }),
                          caseName);

// A second prepare at another rate with the same release time: the fast forms take the new rate's
// release coefficients as the plain forms do, not the old rate's kept from before.
TEST (EngineOracleAfterRatesChange, FastEngineFollowsThePlainFormsAfterPreparingAgain)
{
    static const unsigned seed = testSeed();
    const OracleCase c { 0, true, false };
    EngineFixture fast, plain;
    configure (fast, c, Layout::linked, seed, false);
    configure (plain, c, Layout::linked, seed, true);

    for (double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (testing::Message() << rate << " Hz");
        fast.processor.prepareToPlay (rate, 512);
        plain.processor.prepareToPlay (rate, 512);
        const auto input = variedSignal (rate, 2, seed);
        const auto fastOut = fast.runThroughProcessor (input, 512);
        const auto plainOut = plain.runThroughProcessor (input, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < fastOut.getNumSamples(); ++i)
            {
                const float a = fastOut.getSample (ch, i), b = plainOut.getSample (ch, i);
                ASSERT_TRUE (agrees (a, b)) << "channel " << ch << " sample " << i << ": " << a << " against " << b;
            }
    }
}

// The processing call flushes denormals itself: a loud passage followed by a long silence with every
// stage on leaves no subnormal number in the output or in the detector, even when the caller's thread
// has flushing switched off. (Its cost is measured by the engineDecayingTail benchmark.)
#if QUOR_TEST_HAS_MXCSR
TEST (EngineDenormals, DecayingTailIntoSilenceLeavesNoSubnormalNumbers)
{
    // Keeps the caller's mode and gives it back at the end.
    const juce::ScopedNoDenormals callersMode;
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (false); // flush-to-zero and denormals-are-zero off

    EngineFixture f;
    activateEveryStage (f);
    f.processor.prepareToPlay (48000.0, 512);
    auto loud = makeNoise (2, 48000, 1.0f, 11u);
    f.runThroughProcessor (loud, 512);

    const auto isSubnormal = [] (float x) { return std::fpclassify (x) == FP_SUBNORMAL; };
    juce::AudioBuffer<float> silence (2, 512);
    int subnormals = 0;
    for (int block = 0; block < 2000; ++block) // about 21 s: every one-pole state decays far below 1e-38
    {
        silence.clear();
        f.processor.processBlock (silence, f.midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                subnormals += isSubnormal (silence.getSample (ch, i)) ? 1 : 0;
        const auto& d = f.engine.compression.detector;
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto level = d.levelDetector().statesOf (ch);
            const auto followers = d.programDependentRelease().followersOf (ch);
            subnormals += (isSubnormal (level.rmsFirst) || isSubnormal (level.rmsSecond) || isSubnormal (level.peak)
                           || isSubnormal (followers.slow) || isSubnormal (followers.fast))
                              ? 1
                              : 0;
        }
    }
    EXPECT_EQ (subnormals, 0);
}
#endif
