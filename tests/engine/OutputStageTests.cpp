/*
 * Drives the output stage one block at a time and checks its dry/wet mix, bypass blend, output
 * gain, blendable high- and low-pass filters, limiter modes, colour and reset fade. The Harness
 * prepares a stage at one rate and snaps every smoother to a steady value, so no ramp runs unless
 * a test starts one. It then runs mono blocks in place, each preceded by prepareGainRamp. Tests
 * set smoothers or call stage members directly to reach each case. The last test runs a second
 * stage in its plain forms and requires bit-identical output and state.
 */
#include "engine/OutputStage.h"

#include "FilterResponse.h"
#include "PlainForms.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace quor;

namespace
{
struct Harness
{
    OutputStage stage;
    double rate;
    std::vector<float> wet[2], dry[2];

    // The defaults leave the stage neutral: mix and bypass at 1, output gain 1, both filters
    // blended out, high-pass at 10 Hz, and low-pass at 20 kHz or at 0.49 of the rate when that is
    // lower, as at 22.05 kHz where it becomes 10804.5 Hz.
    explicit Harness (double sampleRate = 48000.0, int limiterMode = 1)
        : rate (sampleRate)
    {
        stage.prepare (rate, 8192);
        stage.mixSmoothed.setCurrentAndTargetValue (1.0f);
        stage.bypassMixSmoothed.setCurrentAndTargetValue (1.0f);
        stage.outputGainSmoothed.setCurrentAndTargetValue (1.0f);
        stage.outHpfHzSmoothed.setCurrentAndTargetValue (10.0f);
        stage.outLpfHzSmoothed.setCurrentAndTargetValue (std::min (20000.0f, static_cast<float> (0.49 * rate)));
        stage.outHpfOnSmoothed.setCurrentAndTargetValue (0.0f);
        stage.outLpfOnSmoothed.setCurrentAndTargetValue (0.0f);
        // Forced, so the filter coefficients match the smoothed cut-offs before the first block
        // instead of depending on the retune comparison.
        stage.updateOutputFilters (10.0f, 20000.0f, true);
        setLimiter (limiterMode);
    }

    void setLimiter (int mode)
    {
        // The release smoother is snapped to the coefficient the mode has just set, so the first
        // block releases at the mode's own rate without a ramp; mode 0 also snaps the limiter
        // blend to off.
        stage.setLimiterMode (mode);
        stage.limiterOnSmoothed.setCurrentAndTargetValue (mode > 0 ? 1.0f : 0.0f);
        stage.limiterReleaseSmoothed.setCurrentAndTargetValue (stage.limiterReleaseCoef);
    }

    // Runs one block; the wet input is `wetIn`, the dry copy `dryIn` (same as wet when empty).
    std::vector<float> run (std::vector<float> wetIn, std::vector<float> dryIn = {}, bool colour = false,
                            float* peak = nullptr)
    {
        // The inputs are taken by value, so the caller's vectors stay intact and the processed
        // copy is what gets returned.
        if (dryIn.empty())
            dryIn = wetIn;
        // Only channel 0 is given; the second pointers are null, so the block is processed as one
        // channel.
        float* channels[2] { wetIn.data(), nullptr };
        const float* dryChannels[2] { dryIn.data(), nullptr };
        float peaks[2];
        stage.prepareGainRamp (static_cast<int> (wetIn.size()));
        stage.process (channels, dryChannels, 1, static_cast<int> (wetIn.size()), colour, peaks);
        if (peak != nullptr)
            *peak = peaks[0];
        // With one channel, the stage must report the same peak in both slots.
        EXPECT_EQ (peaks[1], peaks[0]);
        return wetIn;
    }
};

// Seeded uniform noise in [-amplitude, amplitude), so the same seed always yields the same block.
std::vector<float> noise (unsigned seed, int samples, float amplitude)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> v ((size_t) samples);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

// Counts samples until the ramp ends; called right after a target change, it gives the ramp
// length, such as 960 for a 20 ms ramp at 48 kHz.
int samplesUntilIdle (juce::SmoothedValue<float>& s)
{
    int n = 0;
    while (s.isSmoothing())
    {
        s.getNextValue();
        ++n;
    }
    return n;
}
} // namespace

TEST (OutputStage, LimiterHoldsTheCeilingAndReleasesPerMode)
{
    // 10^-0.0005 is the limiter ceiling of -0.01 dB, about 0.99885.
    const float ceiling = std::pow (10.0f, -0.0005f);
    const struct
    {
        const char* name;
        int mode;
        float releaseMs;
    } rows[] = { { "Safe", 1, 150.0f }, { "Aggro", 2, 10.0f } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        Harness h (48000.0, r.mode);
        std::vector<float> block (48000, 0.5f);
        // The single 2.0 sample pushes the gain down to about half, and the 0.5 samples that
        // follow show it recovering.
        block[0] = 2.0f;
        const auto out = h.run (block);
        EXPECT_NEAR (out[0], ceiling, 1.0e-6f);
        // The gain recovers from 0.5 towards 1 with the mode's time constant.
        const int tau = static_cast<int> (r.releaseMs * 48.0f);
        // Safe's 150 ms is 7200 samples at 48 kHz; after one time constant the gain is 1 - 0.5/e,
        // about 0.816, so the output is about 0.408.
        const float expected = 0.5f * (1.0f - 0.5f * std::exp (-1.0f));
        EXPECT_NEAR (out[(size_t) tau], expected, 0.003f);
        EXPECT_NEAR (out.back(), r.mode == 1 ? 0.5f : 0.5f, 1.0e-3f);
    }

    Harness off (48000.0, 0);
    // With mode 0 nothing is limited: overs of 2 and -3 pass through unchanged.
    EXPECT_EQ (off.run ({ 2.0f, -3.0f }), (std::vector<float> { 2.0f, -3.0f }));
}

TEST (OutputStage, LimiterNeverLetsASampleAboveItsClipLevel)
{
    const auto seed = test::testSeed();
    for (int mode : { 1, 2 })
    {
        Harness h (44100.0, mode);
        // An output gain of 30 on noise of amplitude 1e6, with colour on, keeps the limiter deep
        // in reduction; the peak must stay under 10^-0.00015, about -0.003 dB.
        h.stage.outputGainSmoothed.setCurrentAndTargetValue (30.0f);
        float peak = 0.0f;
        h.run (noise (seed, 20000, 1.0e6f), {}, true, &peak);
        EXPECT_LE (peak, std::pow (10.0f, -0.00015f)) << "mode " << mode;
    }
}

TEST (OutputStage, LimiterSwitchedOffFadesOutOverTwentyThreeMilliseconds)
{
    Harness h (48000.0, 1);
    h.setLimiter (1);
    // The mode and the blend target are switched off while the blend still starts at 1, so the
    // 1104-sample limiter-on ramp governs the fade.
    h.stage.setLimiterMode (0);
    h.stage.limiterOnSmoothed.setTargetValue (0.0f);
    std::vector<float> block (2400, 1.5f);
    const auto out = h.run (block);
    EXPECT_LT (out[100], 1.1f); // still mostly limited
    EXPECT_GT (out[600], out[100]); // fading out
    EXPECT_EQ (out[1104 + 1], 1.5f); // 23 ms later: unlimited
    // Once fully off, the stored limiter gain is back at unity.
    EXPECT_EQ (h.stage.limiterGain[0], 1.0f);
}

TEST (OutputStage, BypassIsExactlyDryOnceItsRampHasEnded)
{
    const auto seed = test::testSeed();
    Harness h (48000.0, 2);
    h.stage.outputGainSmoothed.setCurrentAndTargetValue (12.0f);
    h.stage.outHpfOnSmoothed.setCurrentAndTargetValue (1.0f);
    h.stage.outLpfOnSmoothed.setCurrentAndTargetValue (1.0f);
    h.stage.updateOutputFilters (500.0f, 2000.0f, true);
    h.stage.bypassMixSmoothed.setTargetValue (0.0f);

    const auto wet = noise (seed, 4800, 0.9f);
    const auto dry = noise (seed + 1, 4800, 0.9f);
    const auto out = h.run (wet, dry, true);
    EXPECT_NE (out[100], dry[100]);
    // The bypass blend reaches 0 after its 960-sample ramp; from then on every sample must equal
    // the dry input exactly, even though gain, filters, colour and the Aggro limiter would all
    // change the wet signal.
    for (size_t i = 960; i < out.size(); ++i)
        ASSERT_EQ (out[i], dry[i]) << "sample " << i;
}

TEST (OutputStage, MixZeroGivesTheDrySignalTimesTheOutputGain)
{
    Harness h;
    h.stage.mixSmoothed.setCurrentAndTargetValue (0.0f);
    h.stage.outputGainSmoothed.setCurrentAndTargetValue (0.5f);
    // With mix 0 the wet input is ignored and each output is the dry sample times 0.5, so 0.7 x
    // 0.5 = 0.35.
    const auto out = h.run ({ 0.2f, -0.4f, 1.6f, 0.0f }, { 0.1f, -0.3f, 1.8f, 0.7f });
    EXPECT_FLOAT_EQ (out[0], 0.05f);
    EXPECT_FLOAT_EQ (out[1], -0.15f);
    EXPECT_FLOAT_EQ (out[2], 0.9f);
    EXPECT_FLOAT_EQ (out[3], 0.35f);

    // Through the limiter: 1.8 x 2 is held at the ceiling.
    h.stage.outputGainSmoothed.setCurrentAndTargetValue (2.0f);
    // The dry 1.8 at gain 2 becomes 3.6, which the default mode's limiter holds at the ceiling.
    EXPECT_NEAR (h.run ({ 0.0f }, { 1.8f })[0], std::pow (10.0f, -0.0005f), 1.0e-6f);

    // Half mix: halfway between dry and wet.
    Harness half;
    half.stage.mixSmoothed.setCurrentAndTargetValue (0.5f);
    // 0.5 x 0.4 + 0.5 x 0.2 = 0.3 at unity gain.
    EXPECT_FLOAT_EQ (half.run ({ 0.4f }, { 0.2f })[0], 0.3f);
}

TEST (OutputStage, SmootherRampLengths)
{
    Harness h;
    const struct
    {
        const char* name;
        juce::SmoothedValue<float>* smoother;
        int samples;
    } rows[] = {
        { "mix", &h.stage.mixSmoothed, 1200 },
        { "bypass", &h.stage.bypassMixSmoothed, 960 },
        { "high-pass blend", &h.stage.outHpfOnSmoothed, 1920 },
        { "low-pass blend", &h.stage.outLpfOnSmoothed, 1440 },
        { "high-pass cut-off", &h.stage.outHpfHzSmoothed, 4800 },
        { "low-pass cut-off", &h.stage.outLpfHzSmoothed, 1200 },
        { "limiter on", &h.stage.limiterOnSmoothed, 1104 },
        { "reset fade", &h.stage.resetFadeSmoothed, 480 },
    };
    for (const auto& r : rows)
    {
        // Adding 0.5 to the current target starts a ramp from any value; the expected counts are
        // the ramp times at 48 kHz, from 10 ms for the reset fade to 100 ms for the high-pass
        // cut-off.
        r.smoother->setTargetValue (r.smoother->getTargetValue() + 0.5f);
        EXPECT_EQ (samplesUntilIdle (*r.smoother), r.samples) << r.name;
    }
}

TEST (OutputStage, OutputFilterResponses)
{
    // -40 dB a decade below the cut-off means 12 dB per octave; at half blend, the high-pass
    // output at 100 Hz is near -40 dB and adds little to the dry half, giving about -6 dB.
    const struct
    {
        const char* name;
        float hp, lp, hpOn, lpOn;
        double frequency, expectedDb, tolerance;
    } rows[] = {
        { "high-pass passes highs", 1000.0f, 20000.0f, 1.0f, 0.0f, 10000.0, 0.0, 0.1 },
        { "high-pass at cut-off", 1000.0f, 20000.0f, 1.0f, 0.0f, 1000.0, -3.0, 0.2 },
        { "high-pass cuts a decade down", 1000.0f, 20000.0f, 1.0f, 0.0f, 100.0, -40.0, 0.5 },
        { "low-pass at cut-off", 10.0f, 2000.0f, 0.0f, 1.0f, 2000.0, -3.0, 0.2 },
        { "low-pass passes lows", 10.0f, 2000.0f, 0.0f, 1.0f, 100.0, 0.0, 0.1 },
        { "half blend", 1000.0f, 20000.0f, 0.5f, 0.0f, 100.0, -6.0, 0.2 },
        { "blended out", 1000.0f, 2000.0f, 0.0f, 0.0f, 100.0, 0.0, 1.0e-4 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        Harness h (48000.0, 0);
        h.stage.outHpfOnSmoothed.setCurrentAndTargetValue (r.hpOn);
        h.stage.outLpfOnSmoothed.setCurrentAndTargetValue (r.lpOn);
        h.stage.outHpfHzSmoothed.setCurrentAndTargetValue (r.hp);
        h.stage.outLpfHzSmoothed.setCurrentAndTargetValue (r.lp);
        // Each sample is run as its own one-sample block; the first second lets the filters settle
        // and the second second is measured.
        const auto gain =
            test::measuredGainDb ([&h] (float x) { return h.run ({ x })[0]; }, r.frequency, 48000.0, 48000, 48000);
        EXPECT_NEAR (gain, r.expectedDb, r.tolerance);
    }
}

// Retuning follows both cut-offs together: small moves of both are ignored, and when either moves
// by more than 0.05 Hz both filters are retuned and both cut-offs remembered.
TEST (OutputStage, OutputFiltersRetuneWhenEitherCutOffMoves)
{
    const struct
    {
        const char* name;
        float hp, lp;
        bool force;
        float tunedHp, tunedLp;
    } steps[] = {
        { "both moved", 100.0f, 5000.0f, false, 100.0f, 5000.0f },
        { "both within 0.05", 100.04f, 5000.04f, false, 100.0f, 5000.0f },
        { "low-pass moved: both taken", 100.04f, 5000.1f, false, 100.04f, 5000.1f },
        { "high-pass within 0.05 of the value taken with the low-pass", 100.08f, 5000.1f, false, 100.04f, 5000.1f },
        { "high-pass moved: both taken", 100.2f, 5000.12f, false, 100.2f, 5000.12f },
        { "forced", 100.21f, 5000.13f, true, 100.21f, 5000.13f },
        { "bounded before the comparison", 5.0f, 30000.0f, false, 10.0f, 23520.0f },
    };
    Harness h (48000.0);
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        h.stage.updateOutputFilters (s.hp, s.lp, s.force);
        // Exact equality is intended: the filters hold the bounded cut-offs, and the last row
        // shows 5 Hz raised to 10 Hz and 30 kHz lowered to 0.49 x 48000 = 23520 Hz.
        EXPECT_EQ (h.stage.outputHpf.getCutoffFrequency(), s.tunedHp);
        EXPECT_EQ (h.stage.outputLpf.getCutoffFrequency(), s.tunedLp);
    }
}

// Below 40 kHz a high cut-off used to make the running high-pass diverge, and because it runs
// while blended out, the output was NaN even with the filter off.
TEST (OutputStage, HighPassAboveNyquistStaysFiniteEvenWhenBlendedOut)
{
    const auto seed = test::testSeed();
    for (double rate : { 8000.0, 22050.0, 32000.0 })
        for (float hpOn : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, blend " << hpOn);
            Harness h (rate, 1);
            // 20 kHz lies above Nyquist at each of these rates, so the high-pass is bounded to
            // 0.49 of the rate, for example 3920 Hz at 8 kHz.
            h.stage.outHpfHzSmoothed.setCurrentAndTargetValue (20000.0f);
            h.stage.outHpfOnSmoothed.setCurrentAndTargetValue (hpOn);
            h.stage.outLpfHzSmoothed.setCurrentAndTargetValue (20000.0f);
            h.stage.outLpfOnSmoothed.setCurrentAndTargetValue (1.0f);
            EXPECT_FLOAT_EQ (h.stage.boundedHighPassHz (20000.0f), static_cast<float> (0.49 * rate));
            float peak = 0.0f;
            const auto out = h.run (noise (seed, static_cast<int> (rate), 0.5f), {}, false, &peak);
            EXPECT_TRUE (std::isfinite (peak));
            // With the Safe limiter on, the peak must also stay within full scale.
            EXPECT_LE (peak, 1.0f);
        }
    // Designs that were stable stay as they were.
    Harness wide (48000.0);
    // At 48 kHz, 20 kHz is below 23520 Hz and passes unchanged, while both bounds lift 5 Hz to 10
    // Hz.
    EXPECT_EQ (wide.stage.boundedHighPassHz (20000.0f), 20000.0f);
    EXPECT_EQ (wide.stage.boundedHighPassHz (5.0f), 10.0f);
    EXPECT_EQ (wide.stage.boundedLowPassHz (30000.0f), 23520.0f);
    EXPECT_EQ (wide.stage.boundedLowPassHz (5.0f), 10.0f);
}

TEST (OutputStage, ResetFadeDipsToDryAndReturnsWithinTwentyMilliseconds)
{
    Harness h (48000.0, 0);
    // State 1 is the fall towards dry; the fall reaches dry by sample 479, and the stage goes
    // through state 2 on the way back to state 0.
    h.stage.startResetFade();
    EXPECT_EQ (h.stage.resetFadeState, 1);
    // Wet 1 and dry 0 make each output equal to the fade's own wet share.
    const auto out = h.run (std::vector<float> (1200, 1.0f), std::vector<float> (1200, 0.0f));
    EXPECT_NEAR (out[0], 1.0f, 0.01f);
    EXPECT_NEAR (out[479], 0.0f, 1.0e-6f); // fully dry after 10 ms
    EXPECT_GT (out[700], 0.2f); // on its way back
    EXPECT_EQ (out[1000], 1.0f); // back in full within 20 ms
    EXPECT_EQ (h.stage.resetFadeState, 0);
    EXPECT_FALSE (h.stage.resetFadeSmoothed.isSmoothing());
}

TEST (OutputStage, ResetFadeStartedWhileRisingFallsAgainFromWhereItIs)
{
    Harness h (48000.0, 0);
    h.stage.startResetFade();
    // 720 samples run past the 480-sample fall, so the fade is rising, which the check on state 2
    // confirms before the restart.
    const auto first = h.run (std::vector<float> (720, 1.0f), std::vector<float> (720, 0.0f));
    ASSERT_EQ (h.stage.resetFadeState, 2);
    const float reached = first.back();
    ASSERT_GT (reached, 0.2f);
    h.stage.startResetFade();
    const auto second = h.run (std::vector<float> (10, 1.0f), std::vector<float> (10, 0.0f));
    // The restart falls from the level already reached rather than jumping, so the next sample
    // lies just below it, within 0.01.
    EXPECT_LT (second[0], reached);
    EXPECT_GT (second[0], reached - 0.01f);
}

TEST (OutputStage, ColourKeepsSilenceAndOffDoesNotDependOnThePhase)
{
    Harness h;
    // With colour on, silence must stay exactly silent.
    EXPECT_EQ (h.run (std::vector<float> (4800, 0.0f), {}, true), std::vector<float> (4800, 0.0f));

    const auto seed = test::testSeed();
    const auto input = noise (seed, 2000, 0.5f);
    Harness a, b;
    b.stage.colourPhase[0] = 0x12345678u;
    EXPECT_EQ (a.run (input), b.run (input));
    EXPECT_NE (a.run (input, {}, true), b.run (input, {}, true));
    // A different phase must not matter with colour off but must change the output with colour on;
    // only the coloured run advances the phase, since a ran 4000 samples yet ends at a fixed value
    // plus 2000 steps of 619.
    EXPECT_EQ (a.stage.colourPhase[0], 0x0F0F1357u + 2000u * 619u);
}

TEST (OutputStage, SaturationKeepsSmallSignalsAtUnitGain)
{
    for (float w : { -1.0f, 0.0f, 0.7f, 1.0f })
    {
        // For each w, an input of 1e-4 keeps unit gain within 0.1 %, zero maps to zero despite the
        // nonzero b, and an input of 4 stays below 1.
        const float g = 1.008f + 0.004f * w, b = 0.0012f * w;
        EXPECT_NEAR (OutputStage::saturateNormalised (1.0e-4f, g, b, 1.0f) / 1.0e-4f, 1.0f, 1.0e-3f);
        EXPECT_NEAR (OutputStage::saturateNormalised (0.0f, g, b, 0.01f), 0.0f, 1.0e-9f);
        EXPECT_LT (OutputStage::saturateNormalised (4.0f, g, b, 1.0f), 1.0f);
    }
}

namespace
{
std::uint32_t bitsOf (float x)
{
    // The float's bits are copied so comparisons tell +0 from -0 and treat identical NaNs as
    // equal.
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

// Loud noise with runs of +0 and -0, so that the limiter works and signed zeros meet every blend.
std::vector<float> testSignal (unsigned seed, int samples, float amplitude)
{
    auto v = noise (seed, samples, amplitude);
    // Every seventh sample is replaced with a zero, alternating in sign: i = 0 gives +0 and i = 7
    // gives -0.
    for (size_t i = 0; i < v.size(); i += 7)
        v[i] = (i / 7) % 2 == 0 ? 0.0f : -0.0f;
    return v;
}
} // namespace

// Steady blocks run as passes over the block; they must give what the per-sample loop gives, bit for
// bit, and leave the filters and the limiter where it leaves them.
TEST (OutputStage, SteadyPassesMatchThePerSampleLoopBitForBit)
{
    const auto seed = test::testSeed();
    const struct
    {
        const char* name;
        float hpOn, lpOn, mix, gain, bypass;
        int limiter;
        bool colour;
    } rows[] = {
        { "defaults", 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1, false },
        { "filters on, loud, Safe", 1.0f, 1.0f, 1.0f, 4.0f, 1.0f, 1, false },
        { "filters on, loud, Aggro, colour", 1.0f, 1.0f, 1.0f, 4.0f, 1.0f, 2, true },
        { "half mix, limiter off", 0.0f, 1.0f, 0.5f, 2.0f, 1.0f, 0, false },
        { "mix 0, quiet, colour", 1.0f, 0.0f, 0.0f, 0.25f, 1.0f, 1, true },
        { "bypassed", 1.0f, 1.0f, 0.7f, 3.0f, 0.0f, 2, false },
        { "partly bypassed, blends part-way", 0.3f, 0.6f, 0.8f, 1.5f, 0.4f, 1, true },
    };
    for (const auto& r : rows)
        for (int channels : { 1, 2 })
            for (int length : { 1, 3, 4, 5, 65, 130, 511, 512, 8192 })
            {
                SCOPED_TRACE (testing::Message() << r.name << ", " << channels << " ch, " << length << " samples");
                // fast runs the stage's block passes, while plain is switched by
                // test::usePlainForms to its per-sample forms; both are then configured
                // identically.
                Harness fast (48000.0, r.limiter), plain (48000.0, r.limiter);
                test::usePlainForms (plain.stage, true);
                for (auto* h : { &fast, &plain })
                {
                    auto& s = h->stage;
                    s.outHpfOnSmoothed.setCurrentAndTargetValue (r.hpOn);
                    s.outLpfOnSmoothed.setCurrentAndTargetValue (r.lpOn);
                    s.outHpfHzSmoothed.setCurrentAndTargetValue (300.0f);
                    s.outLpfHzSmoothed.setCurrentAndTargetValue (5000.0f);
                    s.mixSmoothed.setCurrentAndTargetValue (r.mix);
                    s.outputGainSmoothed.setCurrentAndTargetValue (r.gain);
                    s.bypassMixSmoothed.setCurrentAndTargetValue (r.bypass);
                    s.limiterGain[0] = 0.75f; // a limiter still releasing from the block before
                    s.limiterGain[1] = 0.5f;
                }

                // Two blocks, so that the second starts from the states the first left.
                for (int block = 0; block < 2; ++block)
                {
                    // Seeds step by 4 per block: the wet channels take blockSeed and +1, the dry
                    // channels +2 and +3, so block 0 uses seed to seed+3, block 1 uses seed+4 to
                    // seed+7, and no two signals share a seed.
                    const unsigned blockSeed = seed + static_cast<unsigned> (block) * 4u;
                    std::vector<float> out[2][2], dry[2];
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        dry[ch] = testSignal (blockSeed + 2u + static_cast<unsigned> (ch), length, 0.8f);
                        // Both harnesses get copies of the same wet input.
                        out[0][ch] = out[1][ch] = testSignal (blockSeed + static_cast<unsigned> (ch), length, 1.5f);
                    }
                    float peaks[2][2];
                    Harness* harnesses[2] { &fast, &plain };
                    for (int k = 0; k < 2; ++k)
                    {
                        // With one channel the second pointers are null and only channel 0 is
                        // compared; peaks and limiter gains are still compared for both slots.
                        float* ptrs[2] { out[k][0].data(), channels > 1 ? out[k][1].data() : nullptr };
                        const float* dryPtrs[2] { dry[0].data(), channels > 1 ? dry[1].data() : nullptr };
                        harnesses[k]->stage.prepareGainRamp (length);
                        harnesses[k]->stage.process (ptrs, dryPtrs, channels, length, r.colour, peaks[k]);
                    }
                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < length; ++i)
                            ASSERT_EQ (bitsOf (out[0][ch][(size_t) i]), bitsOf (out[1][ch][(size_t) i]))
                                << "block " << block << ", channel " << ch << ", sample " << i;
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        EXPECT_EQ (bitsOf (peaks[0][ch]), bitsOf (peaks[1][ch])) << "peak " << ch;
                        EXPECT_EQ (bitsOf (fast.stage.limiterGain[ch]), bitsOf (plain.stage.limiterGain[ch]))
                            << "limiter gain " << ch;
                    }
                }
                // Compares the left and right halves of a filter state by their bits.
                const auto sameState = [] (StereoPair a, StereoPair b)
                { return bitsOf (a.left()) == bitsOf (b.left()) && bitsOf (a.right()) == bitsOf (b.right()); };
                EXPECT_TRUE (sameState (fast.stage.outputHpf.getS1(), plain.stage.outputHpf.getS1()));
                EXPECT_TRUE (sameState (fast.stage.outputHpf.getS2(), plain.stage.outputHpf.getS2()));
                EXPECT_TRUE (sameState (fast.stage.outputLpf.getS1(), plain.stage.outputLpf.getS1()));
                EXPECT_TRUE (sameState (fast.stage.outputLpf.getS2(), plain.stage.outputLpf.getS2()));
                EXPECT_EQ (fast.stage.colourPhase[0], plain.stage.colourPhase[0]);
                EXPECT_EQ (fast.stage.colourPhase[1], plain.stage.colourPhase[1]);

                // The filter states: a third block of an impulse through the filters alone shows them.
                for (auto* h : { &fast, &plain })
                {
                    h->stage.outHpfOnSmoothed.setCurrentAndTargetValue (1.0f);
                    h->stage.outLpfOnSmoothed.setCurrentAndTargetValue (1.0f);
                    h->stage.mixSmoothed.setCurrentAndTargetValue (1.0f);
                    h->stage.outputGainSmoothed.setCurrentAndTargetValue (1.0f);
                    h->stage.bypassMixSmoothed.setCurrentAndTargetValue (1.0f);
                    h->setLimiter (0);
                }
                // Neutral settings with the limiter off leave only the filters in the path, so an
                // impulse response exposes any difference in their stored states.
                std::vector<float> impulse (64, 0.0f);
                impulse[0] = 1.0f;
                const auto a = fast.run (impulse), b = plain.run (impulse);
                for (size_t i = 0; i < a.size(); ++i)
                    ASSERT_EQ (bitsOf (a[i]), bitsOf (b[i])) << "after the blocks, sample " << i;
            }
}
