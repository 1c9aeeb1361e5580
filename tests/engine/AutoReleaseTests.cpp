#include "engine/DetectorAndGainComputer.h"

#include "TestSeed.h"

#include <gtest/gtest.h>

#include <random>

using namespace quor;

namespace
{
// Time constant in ms of a one-pole coefficient.
double msOfCoef (float coef, double rate) { return -1000.0 / (std::log (static_cast<double> (coef)) * rate); }

struct Detector
{
    DetectorAndGainComputer d;
    double rate;

    explicit Detector (double rateIn, int type = type3A, bool dualMono = false)
        : rate (rateIn)
    {
        d.prepare (rate, dualMono);
        d.prepareBlock (type, 100.0f, 100.0f, 1.0f);
    }
};

// The program-dependent release's envelope step on its own, on channel 0, with the phases it moves.
struct StepHarness
{
    AutoRelease release;
    ReleasePhases phases;
    float env = 0.0f;

    explicit StepHarness (double rate, float start = 0.0f)
        : env (start)
    {
        release.prepare (rate);
        phases.prepare (rate);
    }

    void step (float x, const AutoReleaseStep& timing)
    {
        release.updateAutoReleaseEnvelope (0, x, env, timing, phases);
    }
};

AutoReleaseStep stepTiming (float attackCoef, float releaseCoef, float finalCoef, int holdSamples, int ratioHoldSamples,
                            float steadiness, float releaseMs, float fastestCoef)
{
    AutoReleaseStep t;
    t.attackCoef = attackCoef;
    t.releaseCoef = releaseCoef;
    t.finalCoef = finalCoef;
    t.holdSamples = holdSamples;
    t.ratioHoldSamples = ratioHoldSamples;
    t.steadiness = steadiness;
    t.releaseMs = releaseMs;
    t.fastestCoef = fastestCoef;
    return t;
}
} // namespace

// Release times worked out by hand from the timing table, at a level that is not rising (l = 0).
TEST (AutoReleaseTiming, TimesPerTypeAndDepthOfReduction)
{
    constexpr double rate = 48000.0;
    const struct
    {
        const char* name;
        int timingType;
        float gainDb;
        double attackMs, releaseMs, finalMs;
        int holdSamples;
    } rows[] = {
        { "2A, no reduction", 0, 0.0f, 28.0, 64.8, 936.0, 1152 },
        { "2A, 12 dB", 0, -12.0f, 28.0, 468.0, 5000.0, 1152 },
        { "3A, no reduction", 1, 0.0f, 10.0, 65.0, 520.0, 144 },
        { "3A, 12 dB", 1, -12.0f, 10.0, 350.0, 2800.0, 144 },
        { "3A, 6 dB", 1, -6.0f, 10.0, 0.25 * 830.0, 1660.0, 144 },
        { "1B, no reduction", 2, 0.0f, 22.0, 85.0, 680.0, 672 },
        { "1B, 12 dB", 2, -12.0f, 22.0, 510.0, 3500.0, 672 },
        { "0C, no reduction", 3, 0.0f, 16.0, 35.0, 280.0, 768 },
        { "0C, 11 dB", 3, -11.0f, 16.0, 0.25 * 746.875, 1493.75, 768 },
        { "0C, 14 dB", 3, -14.0f, 16.0, 348.75, 2790.0, 768 },
        { "0C, 30 dB", 3, -30.0f, 16.0, 348.75, 2790.0, 768 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        ReleaseTracker tracker;
        tracker.prepare (rate);
        const auto t = computeReleaseTiming (r.timingType, 0.0f, r.gainDb, rate, tracker);
        // Coefficients of long times sit within a few float steps of 1: compared as coefficients.
        EXPECT_NEAR (t.attackCoef, timeCoef (rate, static_cast<float> (r.attackMs)), 2.0e-7f);
        EXPECT_NEAR (t.releaseCoef, timeCoef (rate, static_cast<float> (r.releaseMs)), 2.0e-7f);
        EXPECT_NEAR (t.finalCoef, timeCoef (rate, static_cast<float> (r.finalMs)), 2.0e-7f);
        EXPECT_EQ (t.holdSamples, r.holdSamples);
    }

    EXPECT_EQ (releaseTimingTypeFor (type3A), 1);
    EXPECT_EQ (releaseTimingTypeFor (type2A), 0);
    EXPECT_EQ (releaseTimingTypeFor (type1B), 2);
    EXPECT_EQ (releaseTimingTypeFor (type0C), 3);
}

TEST (AutoReleaseTiming, RisingLevelShortensTheAttack)
{
    constexpr double rate = 48000.0;
    for (int timingType = 0; timingType < 4; ++timingType)
    {
        SCOPED_TRACE (timingType);
        ReleaseTracker steady, rising;
        steady.prepare (rate);
        rising.prepare (rate);
        const auto still = computeReleaseTiming (timingType, 0.0f, 0.0f, rate, steady);
        ReleaseTiming jump;
        for (int block = 0; block < 400; ++block)
            jump = computeReleaseTiming (timingType, 2.0f, 0.0f, rate, rising);
        EXPECT_LT (msOfCoef (jump.attackCoef, rate), msOfCoef (still.attackCoef, rate) - 1.0);
    }
}

// "0C" adds 30 ms to its hold while its tracker's countdown runs: set to the sample count of 40 ms
// in every block with a rising level, down by one per block otherwise.
TEST (AutoReleaseTiming, ZeroCHoldsItsReleaseLongerWhileItsCountdownRuns)
{
    constexpr double rate = 44100.0;
    ReleaseTracker tracker;
    tracker.prepare (rate);

    const auto rise = computeReleaseTiming (3, 0.5f, -10.0f, rate, tracker);
    EXPECT_EQ (tracker.holdLeft, 1764);
    const auto again = computeReleaseTiming (3, 0.6f, -10.0f, rate, tracker);
    EXPECT_EQ (tracker.holdLeft, 1764);

    // The level has fallen: the fast follower is under the slow one from now on.
    tracker.fast = 0.0f;
    tracker.slow = 0.5f;
    ReleaseTiming falling;
    int blocks = 0;
    do
    {
        falling = computeReleaseTiming (3, 0.0f, -10.0f, rate, tracker);
        ++blocks;
        ASSERT_EQ (tracker.holdLeft, 1764 - blocks);
        if (tracker.holdLeft > 0)
            ASSERT_GE (falling.holdSamples, static_cast<int> (std::round (36 * 44.1)));
    } while (tracker.holdLeft > 0);
    EXPECT_EQ (blocks, 1764);

    // Once run out, the hold is the plain 6 to 16 ms, and the countdown stays at 0.
    const auto plain = computeReleaseTiming (3, 0.0f, -10.0f, rate, tracker);
    EXPECT_EQ (tracker.holdLeft, 0);
    EXPECT_EQ (plain.holdSamples, static_cast<int> (std::round (16 * 44.1)));
    EXPECT_GT (rise.holdSamples, plain.holdSamples + static_cast<int> (29 * 44.1));
    EXPECT_GT (again.holdSamples, plain.holdSamples + static_cast<int> (29 * 44.1));
}

// After an attack the envelope holds for holdSamples, then for holdSamples / 8 more (at least one
// sample), limited by the ratio hold; only then does it release.
TEST (AutoReleaseEnvelope, TwoStageHoldAfterAnAttack)
{
    const struct
    {
        int holdSamples, ratioHold, secondHold;
    } rows[] = {
        { 80, 240, 10 }, { 80, 4, 4 }, { 800, 200, 100 }, { 800, 50, 50 }, { 7, 240, 1 }, { 0, 240, 1 }, { 8, 0, 0 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << "hold " << r.holdSamples << " ratio hold " << r.ratioHold);
        StepHarness h (48000.0, 0.1f);
        float& env = h.env;
        const auto timing = stepTiming (0.9f, 0.99f, 0.999f, r.holdSamples, r.ratioHold, 0.5f, 100.0f, 0.0f);
        const auto step = [&] (float x) { h.step (x, timing); };

        step (0.5f);
        ASSERT_GT (env, 0.1f);
        EXPECT_EQ (h.release.holdLeft (0), r.holdSamples);
        EXPECT_EQ (h.release.secondHoldLeft (0), r.secondHold);
        EXPECT_EQ (h.phases.phaseOf (0), 0);

        const float held = env;
        for (int i = 0; i < r.holdSamples + r.secondHold; ++i)
        {
            step (0.0f);
            ASSERT_EQ (env, held) << "sample " << i;
        }
        step (0.0f);
        EXPECT_LT (env, held);
        EXPECT_EQ (h.phases.phaseOf (0), 1);
    }
}

// Phase 1 releases with the release coefficient, phase 2 slowly and phase 3 with the final
// coefficient, each against a floor that grows with the steadiness; none faster than the user's time.
TEST (AutoReleaseEnvelope, PhasesReleaseWithTheirCoefficientsInTurn)
{
    constexpr float b = 0.995f, fc = 0.9995f, rho = 0.5f;
    const float w = 0.35f + (0.45f - 0.35f) * rho;
    const float phase2 = 1.0f - 0.25f * (1.0f - w) * (1.0f - fc);
    const float phase3 = 1.0f - (1.0f - w) * (1.0f - fc);

    for (float h : { 0.0f, 0.9999f })
    {
        SCOPED_TRACE (testing::Message() << "release floor " << h);
        StepHarness harness (48000.0);
        const float& env = harness.env;
        const auto timing = stepTiming (0.5f, b, fc, 0, 10, rho, 100.0f, h);
        const auto step = [&] (float x)
        {
            const float before = env;
            harness.step (x, timing);
            return static_cast<double> (env) / before;
        };
        step (0.8f); // attack
        step (0.0f); // the one-sample second hold

        // Shares 0.3 and 0.2 of 100 ms: 1440 and 960 samples.
        for (int i = 0; i < 1440; ++i)
            ASSERT_NEAR (step (0.0f), std::max (h, b), 1.0e-6) << "phase 1, sample " << i;
        EXPECT_EQ (harness.phases.phaseOf (0), 2);
        for (int i = 0; i < 960; ++i)
            ASSERT_NEAR (step (0.0f), std::max (h, phase2), 1.0e-6) << "phase 2, sample " << i;
        EXPECT_EQ (harness.phases.phaseOf (0), 3);
        for (int i = 0; i < 100; ++i)
            ASSERT_NEAR (step (0.0f), std::max (h, phase3), 1.0e-6) << "phase 3, sample " << i;
    }
}

TEST (AutoReleaseEnvelope, PhaseLengthsAreAtLeastOneSample)
{
    const struct
    {
        double rate;
        float relMs, share1, share2;
        int length1, length2;
    } rows[] = {
        { 400.0, 0.0f, 0.3f, 0.2f, 1, 1 }, // 1 ms is 0.4 samples
        { 400.0, 0.0f, 0.0f, -1.0f, 1, 1 }, // shares limited to 0.05
        { 44100.0, 0.5f, 0.3f, 0.2f, 44, 44 }, // under 1 ms each: 1 ms
        { 48000.0, 100.0f, 0.3f, 0.2f, 1440, 960 }, // shares as they are
        { 48000.0, 100.0f, 0.6f, 0.5f, 2356, 1964 }, // sum above 0.9 scaled down to 0.9
        { 48000.0, 100.0f, 0.01f, 0.01f, 240, 240 }, // limited to 0.05 each
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << r.rate << " Hz, " << r.relMs << " ms, " << r.share1 << " / " << r.share2);
        ReleasePhases phases;
        phases.prepare (r.rate);
        phases.startReleasePhases (1, r.relMs, r.share1, r.share2);
        EXPECT_EQ (phases.phase1Length (1), r.length1);
        EXPECT_EQ (phases.phase2Length (1), r.length2);
        EXPECT_EQ (phases.samplesLeft (1), r.length1);
        EXPECT_EQ (phases.phaseOf (1), 1);
    }

    // One-sample phases: phase 1 for one sample, phase 2 for one sample, then the final phase.
    StepHarness h (400.0);
    const auto timing = stepTiming (0.5f, 0.9f, 0.99f, 0, 1, 0.5f, 0.0f, 0.0f);
    h.step (0.5f, timing);
    h.step (0.0f, timing);
    for (int expectedPhase : { 2, 3, 3 })
    {
        h.step (0.0f, timing);
        EXPECT_EQ (h.phases.phaseOf (0), expectedPhase);
    }
}

// On any programme, for every type and stereo mode: the envelope holds or releases towards the
// level, never faster than the release time allows, and linked stereo keeps one envelope.
TEST (AutoReleaseEnvelope, NeverReleasesFasterThanTheReleaseTime)
{
    static const unsigned seed = quor::test::testSeed();
    constexpr double rate = 48000.0;
    for (int type = 0; type < 4; ++type)
        for (int mode = 0; mode < 3; ++mode) // linked, dual mono, mono
            for (float releaseMs : { 10.0f, 120.0f, 2000.0f })
            {
                SCOPED_TRACE (testing::Message() << "type " << type << " mode " << mode << " release " << releaseMs);
                const bool stereo = mode < 2;
                Detector det (rate, type, mode == 1);
                auto& d = det.d;
                DetectorSample s;
                s.releaseMs = releaseMs;
                s.thresholdDb = -24.0f;
                const float h = t60Coef (rate, juce::jlimit (10.0f, 1500.0f, releaseMs));

                std::mt19937 rng (seed + static_cast<unsigned> (type * 100 + mode * 10)
                                  + static_cast<unsigned> (releaseMs));
                std::uniform_real_distribution<float> unit (0.0f, 1.0f);
                float amplitude[2] { 0.5f, 0.1f };
                for (int block = 0; block < 40; ++block)
                {
                    // Bursts and gaps of random length and level, independent per channel.
                    for (auto& a : amplitude)
                        if (unit (rng) < 0.4f)
                            a = unit (rng) < 0.3f ? 0.0f : unit (rng);
                    d.computeBlockReleaseTimings (type);
                    float maxLevel[2] { 0.0f, 0.0f };
                    for (int i = 0; i < 256; ++i)
                    {
                        const float before[2] { d.envelopeOf (0), d.envelopeOf (1) };
                        const float vL = amplitude[0] * (unit (rng) * 2.0f - 1.0f);
                        const float vR = amplitude[1] * (unit (rng) * 2.0f - 1.0f);
                        float gains[2];
                        d.processSample (vL, vR, s, stereo, true, gains);

                        const bool linked = mode == 0;
                        for (int ch = 0; ch < (stereo ? 2 : 1); ++ch)
                        {
                            const float x =
                                linked ? std::max (d.lastLevelOf (0), d.lastLevelOf (1)) : d.lastLevelOf (ch);
                            if (x > before[ch])
                                continue; // an attack
                            const float slowest = x + (before[ch] - x) * h;
                            ASSERT_LE (d.envelopeOf (ch), std::max (before[ch], 1.0e-9f))
                                << "block " << block << " sample " << i;
                            ASSERT_GE (d.envelopeOf (ch), std::max (slowest * (1.0f - 1.0e-6f), 1.0e-9f))
                                << "block " << block << " sample " << i;
                        }
                        if (linked)
                        {
                            ASSERT_EQ (d.envelopeOf (0), d.envelopeOf (1));
                            ASSERT_EQ (d.linkedEnvelope(), d.envelopeOf (0));
                        }
                        if (! stereo)
                            ASSERT_EQ (d.envelopeOf (1), d.envelopeOf (0));
                        maxLevel[0] = std::max (maxLevel[0], d.lastLevelOf (0));
                        maxLevel[1] = std::max (maxLevel[1], d.lastLevelOf (1));
                    }
                    // What the compression pass hands the next block.
                    ReleaseStatistics st;
                    st.levelL = maxLevel[0];
                    st.levelR = stereo ? maxLevel[1] : maxLevel[0];
                    st.levelLinked = std::max (st.levelL, st.levelR);
                    st.gainDbL = st.gainDbR = st.gainDbLinked = -6.0f * unit (rng);
                    d.setReleaseStatistics (st);
                }
            }
}
