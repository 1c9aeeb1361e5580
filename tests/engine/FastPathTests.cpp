// The engine's faster forms against plain implementations of the same formulas, on seeded input.
// Tolerances: exact where the fast form only skips or reorders work, stated where it replaces a
// library function.
#include "engine/CompressionPath.h"
#include "engine/OutputStage.h"

#include "TestSeed.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace quor;

namespace
{
// computeGain written plainly: 20 log10 and 10^(x/20).
float referenceGain (float envelope, float thresholdDb, int type, float hardness)
{
    // Base ratio per compressor type, indexed 0 to 3; the ratio then grows by 0.125 for each dB
    // over the threshold. For example, type 0 at 8 dB over gives a ratio of 5 + 1 = 6 and a slope
    // of 1 - 1/6 ≈ 0.833.
    const double baseRatio[4] { 5.0, 3.5, 4.5, 4.0 };
    // The 1e-20 keeps log10 away from zero, and the level is floored at -100 dB, so silence takes
    // the under-threshold branch.
    const double sum = static_cast<double> (envelope) + 1.0e-20;
    const double levelDb = sum > 0.0 ? std::max (20.0 * std::log10 (sum), -100.0) : -100.0;
    const double over = levelDb - thresholdDb;
    // Knee width in dB. It widens as the threshold goes deeper: at -20 dB it is 20 × 0.35 + 2.5 =
    // 9.5 dB. A hardness of 1 collapses it to zero.
    const double w = (std::max (-static_cast<double> (thresholdDb), 0.0) * 0.35 + 2.5) * (1.0 - hardness);
    const double slope = 1.0 - 1.0 / (baseRatio[type] + 0.125 * std::max (over, 0.0));
    double change;
    // A width this small is treated as a hard knee, with no change at or below the threshold.
    if (w < 1.0e-6)
        change = over > 0.0 ? -slope * over : 0.0;
    else if (over <= -w / 2)
        change = 0.0;
    else if (over >= w / 2)
        change = -slope * over;
    else
        change = -slope * (over + w / 2) * (over + w / 2) / (2.0 * w);
    // The reduction is capped at 48 dB and then eased. At -12 dB the factor is 1 - 0.12 = 0.88,
    // giving -10.56 dB. From 15 dB of reduction onwards the factor stays at its 0.85 floor.
    change = std::max (change, -48.0);
    change *= std::clamp (1.0 - (std::abs (change) / 12.0) * 0.12, 0.85, 1.0);
    // The dB change becomes a linear gain in double precision. This is the plain form that the
    // fast log and exp path must match.
    return static_cast<float> (std::pow (10.0, change / 20.0));
}
} // namespace

// The comparison is in dB, so the 2e-5 tolerance holds equally for deep and shallow reductions.
TEST (FastPaths, GainCurveThroughFastLogAndExpStaysWithinTwoHundredThousandthsOfADecibel)
{
    const auto seed = test::testSeed();
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> levelDb (-90.0f, 20.0f), threshold (-40.0f, 0.0f), hardness (0.0f, 1.0f);
    for (int i = 0; i < 200000; ++i)
    {
        // Envelopes span -90 to +20 dBFS. Every third draw uses a hard knee, so both knee branches
        // are covered, and the type cycles through all four.
        const float env = std::pow (10.0f, levelDb (rng) / 20.0f);
        const float thr = threshold (rng);
        const float k = (i % 3 == 0) ? 1.0f : hardness (rng);
        const int type = i % 4;
        const float fast = computeGain (env, thr, type, k);
        const float plain = referenceGain (env, thr, type, k);
        ASSERT_NEAR (20.0f * std::log10 (fast), 20.0f * std::log10 (plain), 2.0e-5f)
            << "env " << env << " thr " << thr << " k " << k << " type " << type;
    }
}

// The statistics and the detail stage take the gain change itself as the gain's decibels.
TEST (FastPaths, FastExp2TracksExp2)
{
    // x runs from 0 down to -125.999 in steps of 0.001. This stays within normal floats, since
    // 2^-126 is the smallest normal, and the tolerance is relative to the exact value.
    for (int i = 0; i < 126000; ++i)
    {
        const float x = -static_cast<float> (i) * 0.001f;
        ASSERT_NEAR (fastExp2 (x), std::exp2 (x), 3.0e-7f * std::exp2 (x)) << "x " << x;
    }
    // At integer inputs the result must be exact powers of two, not merely close.
    EXPECT_EQ (fastExp2 (0.0f), 1.0f);
    EXPECT_EQ (fastExp2 (-3.0f), 0.125f);
}

// The detail lift's gains: the float nearest to 10^y over its whole range, by a long double reference,
// and the library's own answer outside it.
TEST (FastPaths, PowerOfTenIsCorrectlyRounded)
{
    // Every 389th float between 1e-6 and 30 in both signs, and then the ends.
    std::uint32_t from, to;
    // Positive floats order the same way as their bit patterns, so stepping the uint32 bits walks
    // the floats upwards. This visits every 389th representable value between the bounds.
    const float low = 1.0e-6f, high = 29.999f;
    std::memcpy (&from, &low, sizeof (from));
    std::memcpy (&to, &high, sizeof (to));
    for (std::uint32_t bits = from; bits <= to; bits += 389)
    {
        float y;
        std::memcpy (&y, &bits, sizeof (y));
        // Each value is tried with both signs. The long double reference, rounded once to float,
        // defines the correctly rounded answer.
        for (const float v : { y, -y })
            ASSERT_EQ (powerOfTen (v), static_cast<float> (std::pow (10.0L, static_cast<long double> (v))))
                << "y " << v;
    }

    // Inputs whose powers of ten are exactly representable must come out exact, including negative
    // zero giving 1.
    const struct
    {
        float y, expected;
    } exact[] { { 0.0f, 1.0f }, { -0.0f, 1.0f }, { 1.0f, 10.0f }, { 2.0f, 100.0f }, { 6.0f, 1.0e6f }, { -1.0f, 0.1f } };
    for (const auto& c : exact)
        EXPECT_EQ (powerOfTen (c.y), c.expected) << "y " << c.y;

    // From magnitude 30 outwards, including both infinities, the result must be bit-identical to
    // the library's float pow.
    const float beyond[] {
        30.0f, -30.0f, 38.5f, -45.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()
    };
    for (const float y : beyond)
        EXPECT_EQ (powerOfTen (y), std::pow (10.0f, y)) << "y " << y;
    // NaN must pass through as NaN.
    EXPECT_TRUE (std::isnan (powerOfTen (std::numeric_limits<float>::quiet_NaN())));
}

// The gain change in dB must agree with fastDb of the linear gain to within 1e-5 dB. Where the
// change is exactly zero, the gain must read exactly 0 dB.
TEST (FastPaths, GainChangeStandsInForFastDbOfTheGain)
{
    const auto seed = test::testSeed();
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> levelDb (-60.0f, 20.0f), threshold (-40.0f, 0.0f), hardness (0.0f, 1.0f);
    float worst = 0.0f;
    for (int i = 0; i < 200000; ++i)
    {
        const float env = std::pow (10.0f, levelDb (rng) / 20.0f);
        const float thr = threshold (rng), k = hardness (rng);
        const float change = computeGainChangeDb (env, thr, i % 4, k);
        const float db = fastDb (computeGain (env, thr, i % 4, k));
        worst = std::max (worst, std::abs (change - db));
        if (change == 0.0f)
            ASSERT_EQ (db, 0.0f);
    }
    EXPECT_LT (worst, 1.0e-5f);
}

// Levels are placed within ±0.01 dB of the knee's start at thr - w/2. With thr = -20 and a soft
// knee this is -24.75 dB; with a hard knee it is the threshold itself. Any early exit below the
// knee would show there.
TEST (FastPaths, BelowKneeShortcutGivesExactlyTheCurve)
{
    const auto seed = test::testSeed();
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> offset (-1.0f, 1.0f), threshold (-40.0f, 0.0f);
    GainComputer shortcut;
    for (int i = 0; i < 200000; ++i)
    {
        const float thr = threshold (rng);
        const float k = (i % 2 == 0) ? 1.0f : 0.0f;
        const float w = (std::max (-thr, 0.0f) * 0.35f + 2.5f) * (1.0f - k);
        // Levels right around the knee's start, where a shortcut would show a mistake.
        const float env = std::pow (10.0f, (thr - 0.5f * w + offset (rng) * 0.01f) / 20.0f);
        // The curve is set again on every iteration because the threshold, type and hardness all
        // change each time.
        shortcut.setCurve (thr, i % 4, k);
        // Both the linear gain and the dB change must equal the free functions bit for bit.
        ASSERT_EQ (shortcut.gain (env), computeGain (env, thr, i % 4, k)) << "env " << env << " thr " << thr;
        ASSERT_EQ (shortcut.changeDb (env), computeGainChangeDb (env, thr, i % 4, k));
    }
}

// The four-at-a-time gains against the per-sample ones, bit for bit: runs of envelopes under the
// knee (the quads that skip the curve), runs across it, quads that mix both, and the numbers that
// send a quad back to the per-sample form (zero, subnormal, infinity, NaN).
TEST (FastPaths, BlockGainsGiveExactlyThePerSampleGains)
{
    const auto seed = test::testSeed();
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> offsetDb (-30.0f, 30.0f), threshold (-40.0f, 0.0f);
    std::uniform_int_distribution<int> length (1, 41), kind (0, 9);
    std::vector<float> envelopes (300), changes (300), gains (300);
    for (int round = 0; round < 4000; ++round)
    {
        const float thr = threshold (rng), k = (round % 2 == 0) ? 1.0f : 0.0f;
        // Every seventh round uses a short run of 1 to 41 samples, so lengths that are not
        // multiples of four leave a partial quad. Other rounds fill all 300 slots.
        const int type = round % 4, n = round % 7 == 0 ? length (rng) : 300;
        float level = offsetDb (rng);
        for (int i = 0; i < n; ++i)
        {
            // Every nine samples a new level starts a run, so quads fall wholly under, across or
            // over the knee.
            if (i % 9 == 0)
                level = offsetDb (rng); // a new run, under, across or over the knee
            // Kind 0 puts in zero or the subnormal 1e-40, kind 1 an infinity or 1e-9, and the
            // other eight of ten draws give levels scattered around the threshold.
            switch (kind (rng))
            {
                case 0:
                    envelopes[(size_t) i] = round % 5 == 0 ? 0.0f : 1.0e-40f;
                    break;
                case 1:
                    envelopes[(size_t) i] = round % 11 == 0 ? std::numeric_limits<float>::infinity() : 1.0e-9f;
                    break;
                default:
                    envelopes[(size_t) i] = std::pow (10.0f, (thr + level + 0.1f * offsetDb (rng)) / 20.0f);
            }
        }
        // Bits are compared directly, so a difference in the last place or in the sign of a zero
        // fails.
        const auto bitsOf = [] (float x)
        {
            std::uint32_t b;
            std::memcpy (&b, &x, sizeof (b));
            return b;
        };
        GainComputer block, single;
        block.setCurve (thr, type, k);
        // The block form fills changes and gains for the whole run in one call. The per-sample
        // form below is then compared against it slot by slot.
        block.changesDb (envelopes.data(), changes.data(), gains.data(), n);
        single.setCurve (thr, type, k);
        for (int i = 0; i < n; ++i)
        {
            const float change = single.changeDb (envelopes[(size_t) i]);
            // An infinite envelope (never reached in use: levels stop at 10) gives NaN either way.
            if (std::isnan (change))
            {
                ASSERT_TRUE (std::isnan (changes[(size_t) i]) && std::isnan (gains[(size_t) i]));
                continue;
            }
            ASSERT_EQ (bitsOf (changes[(size_t) i]), bitsOf (change))
                << "envelope " << envelopes[(size_t) i] << " threshold " << thr;
            // The block's gain must equal gainOfChangeDb applied to the per-sample change.
            ASSERT_EQ (gains[(size_t) i], gainOfChangeDb (change)) << "envelope " << envelopes[(size_t) i];
        }
    }
}

TEST (FastPaths, InlineBiquadMatchesJuceFilterExactly)
{
    const auto seed = test::testSeed();
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    // Three designs at three rates, each a different filter shape. The fast biquad must reproduce
    // the raw JUCE filter bit for bit.
    const juce::IIRCoefficients designs[] {
        juce::IIRCoefficients::makeHighPass (48000.0, 120.0),
        juce::IIRCoefficients::makePeakFilter (44100.0, 4500.0, 0.8, 1.26f),
        juce::IIRCoefficients::makeLowShelf (96000.0, 110.0, 0.707, 3.0f),
    };
    for (const auto& c : designs)
    {
        StereoBiquad fast;
        juce::IIRFilter plain[2];
        fast.setCoefficients (c);
        plain[0].setCoefficients (c);
        plain[1].setCoefficients (c);
        for (int i = 0; i < 48000; ++i)
        {
            // Silences exercise the snap to zero; the right channel runs with its own memories.
            float pair[2] { i % 5000 < 4000 ? dist (rng) : 0.0f, dist (rng) };
            const float expectedL = plain[0].processSingleSampleRaw (pair[0]);
            const float expectedR = plain[1].processSingleSampleRaw (pair[1]);
            // Every third sample goes through the per-channel call and the rest through the stereo
            // call, on the same state. The two entry points must therefore keep the same memories.
            if (i % 3 == 0)
            {
                ASSERT_EQ (fast.processSample (0, pair[0]), expectedL) << "sample " << i;
                ASSERT_EQ (fast.processSample (1, pair[1]), expectedR) << "sample " << i;
            }
            else
            {
                const auto out = fast.process (StereoPair (pair[0], pair[1]));
                ASSERT_EQ (out.left(), expectedL) << "sample " << i;
                ASSERT_EQ (out.right(), expectedR) << "sample " << i;
            }
        }
    }
}

TEST (FastPaths, StateVariableFilterMatchesJuceFilterExactly)
{
    const auto seed = test::testSeed();
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    // The state variable filter is checked at low, middle and high rates, in both high-pass and
    // low-pass form.
    for (const double rate : { 8000.0, 44100.0, 192000.0 })
        for (const bool highPass : { true, false })
        {
            SCOPED_TRACE (testing::Message() << rate << (highPass ? " high-pass" : " low-pass"));
            StereoStateVariableFilter fast;
            juce::dsp::StateVariableTPTFilter<float> plain;
            fast.prepare (rate);
            // The JUCE filter is prepared with the same rate, a 512-sample block and two channels.
            plain.prepare ({ rate, 512, 2 });
            fast.setType (highPass ? StereoStateVariableFilter::Type::highpass
                                   : StereoStateVariableFilter::Type::lowpass);
            plain.setType (highPass ? juce::dsp::StateVariableTPTFilterType::highpass
                                    : juce::dsp::StateVariableTPTFilterType::lowpass);
            fast.setResonance (0.707f);
            plain.setResonance (0.707f);
            for (int i = 0; i < 20000; ++i)
            {
                if (i % 1000 == 0)
                {
                    // Every 1000 samples the cutoff steps upwards from 20 Hz towards 0.45 of the
                    // rate. At 44.1 kHz and sample 19000 it reaches 20 + 0.95 × 19845 ≈ 18873 Hz.
                    const float cutoff = 20.0f + static_cast<float> (i) / 20000.0f * static_cast<float> (0.45 * rate);
                    fast.setCutoffFrequency (cutoff);
                    plain.setCutoffFrequency (cutoff);
                }
                const float x[2] { dist (rng), dist (rng) };
                const auto y = fast.process (StereoPair (x[0], x[1]));
                ASSERT_EQ (y.left(), plain.processSample (0, x[0])) << "sample " << i;
                ASSERT_EQ (y.right(), plain.processSample (1, x[1])) << "sample " << i;
            }
        }
}

TEST (FastPaths, FlatToneBankPassesThroughExactlyLikeItsFilters)
{
    const auto seed = test::testSeed();
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        ToneEqualiser eq;
        eq.prepare (rate);
        // With all three settings at 0, the bank's output must match its four band filters run in
        // the order 1, 2, 3, 0, exactly.
        eq.designToneEqNow (0.0f, 0.0f, 0.0f);
        const auto bands = ToneEqualiser::bandCoefficients (rate, 0.0f, 0.0f, 0.0f);
        juce::IIRFilter plain[4];
        for (int b = 0; b < 4; ++b)
            plain[b].setCoefficients (bands[(size_t) b]);
        for (int i = 0; i < 20000; ++i)
        {
            const float x = dist (rng);
            float y = x;
            for (int b : { 1, 2, 3, 0 })
                y = plain[b].processSingleSampleRaw (y);
            const auto mix = eq.nextMix();
            ASSERT_EQ (eq.processSample (0, x, mix), y) << rate << " Hz, sample " << i;
        }
    }
}

// The pipelined run of a standing bank against the bank sample by sample, bit for bit: runs shorter
// than the pipeline, runs that fill it exactly, long ones, one after another on the same memories,
// mono (one pointer twice) and stereo, and both banks.
TEST (FastPaths, PipelinedToneBankGivesExactlyTheSampleBySampleResult)
{
    const auto seed = test::testSeed();
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (const bool stereo : { true, false })
        for (const bool secondBank : { false, true })
        {
            SCOPED_TRACE (testing::Message() << (stereo ? "stereo" : "mono") << (secondBank ? ", bank B" : ", bank A"));
            ToneEqualiser fast, plain;
            for (auto* eq : { &fast, &plain })
            {
                eq->prepare (48000.0);
                eq->designToneEqNow (4.0f, -3.0f, 5.0f);
                if (secondBank)
                {
                    // A redesign crossfades to bank B; the crossfade runs out before the runs start.
                    eq->designToneEq (-2.0f, 6.0f, -4.0f);
                    // One second of mixes at 48 kHz runs the crossfade to bank B to its end. The
                    // assertions below confirm that no crossfade remains.
                    for (int i = 0; i < 48000; ++i)
                        eq->nextMix();
                }
            }
            const auto mix = fast.nextMix();
            ASSERT_FALSE (mix.crossfading);
            ASSERT_EQ (mix.useBankB, secondBank);
            // Run lengths below, at and above the pipeline's size are mixed and follow one another
            // on the same filter memories. State carried across runs is therefore checked too.
            for (const int length : { 1, 2, 3, 4, 5, 7, 64, 1, 255, 3, 256, 2, 1000 })
            {
                std::vector<float> l ((size_t) length), r ((size_t) length);
                for (int i = 0; i < length; ++i)
                {
                    l[(size_t) i] = dist (rng);
                    r[(size_t) i] = stereo ? dist (rng) : l[(size_t) i];
                }
                auto expectedL = l, expectedR = r;
                for (int i = 0; i < length; ++i)
                {
                    // The reference takes a fresh mix each sample, while the pipelined run reuses
                    // one mix. This is equivalent only because the crossfade has finished.
                    const auto y =
                        plain.process (StereoPair (expectedL[(size_t) i], expectedR[(size_t) i]), plain.nextMix());
                    expectedL[(size_t) i] = y.left();
                    expectedR[(size_t) i] = stereo ? y.right() : y.left();
                }
                // In mono the same pointer is passed for both channels, so the run works in place
                // with aliased buffers. The expected right channel then equals the left.
                fast.processStanding (l.data(), stereo ? r.data() : l.data(), length, mix);
                for (int i = 0; i < length; ++i)
                {
                    ASSERT_EQ (l[(size_t) i], expectedL[(size_t) i]) << "length " << length << ", sample " << i;
                    if (stereo)
                        ASSERT_EQ (r[(size_t) i], expectedR[(size_t) i]) << "length " << length << ", sample " << i;
                }
            }
        }
}

// The standard envelope written plainly: release proximity from fastDb and t60Coef on every sample.
TEST (FastPaths, EnvelopeShortcutsFollowThePlainReleaseExactly)
{
    const auto seed = test::testSeed();
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    const double rate = 48000.0;
    for (const bool dualMono : { false, true })
    {
        DetectorAndGainComputer detector;
        detector.prepare (rate, dualMono);
        // Both detectors get the same per-block setup before the sample loop starts.
        detector.prepareBlock (type3A, 100.0f, 100.0f, 1.0f);
        DetectorSample s;
        s.thresholdDb = -20.0f;
        s.releaseMs = 120.0f;
        float reference[2] { 0.0f, 0.0f };
        for (int i = 0; i < 96000; ++i)
        {
            // Bursts and gaps at several levels, so the envelope crosses the proximity window often.
            const float level =
                (i / 3000) % 4 == 0 ? 0.0f : std::pow (10.0f, -static_cast<float> ((i / 3000) % 7) * 5.0f / 20.0f);
            const float vL = level * dist (rng), vR = 0.5f * level * dist (rng);
            detector.updateEnvelope (vL, vR, s, true, false);

            const float levels[2] { detector.lastLevelOf (0), detector.lastLevelOf (1) };
            // On attack, the coefficient shrinks as the level rises further above the envelope,
            // scaled by 0.1 + 1.8 times the gap. Release uses the t60 coefficient passed in.
            const auto step = [&] (float& env, float lvl, float coef)
            {
                if (lvl > env)
                    env =
                        lvl
                        + (env - lvl)
                              * (1.0f
                                 - (1.0f - detector.releaseEnvelope().blockAttackCoef()) * (0.1f + 1.8f * (lvl - env)));
                else
                    env = lvl + (env - lvl) * coef;
                // The floor at 1e-9 keeps the envelope from reaching zero or going subnormal.
                env = std::max (env, 1.0e-9f);
            };
            const float e = fastDb (reference[0] + 1.0e-20f);
            // Proximity is 1 at the threshold and falls to 0 at 6 dB away. It shortens the release
            // by up to 15 %. For example, an envelope at -23 dB gives p = 0.5 and a release of 120
            // × 0.925 = 111 ms.
            const float p = std::clamp (1.0f - std::abs (e - s.thresholdDb) / 6.0f, 0.0f, 1.0f);
            // The shortened release is kept between 10 and 1500 ms before its coefficient is
            // taken.
            const float coefL = t60Coef (rate, std::clamp (s.releaseMs * (1.0f - 0.15f * p), 10.0f, 1500.0f));
            if (! dualMono)
            {
                // Linked: one envelope follows the louder channel's level and is copied to channel
                // 1.
                step (reference[0], std::max (levels[0], levels[1]), coefL);
                reference[1] = reference[0];
            }
            else
            {
                step (reference[0], levels[0], coefL);
                // In dual mono, the channel 1 reference uses the set release, clamped, without the
                // proximity shortening.
                step (reference[1], levels[1], t60Coef (rate, std::clamp (s.releaseMs, 10.0f, 1500.0f)));
            }
            // The shortcuts must give the plain recursion's envelope exactly, on every sample.
            ASSERT_EQ (detector.envelopeOf (0), reference[0]) << "sample " << i;
            ASSERT_EQ (detector.envelopeOf (1), reference[1]) << "sample " << i;
        }
    }
}

// The engine runs the stereo forms of the transformer and drive stages; they must give exactly the
// per-channel forms' samples.
TEST (FastPaths, StereoStagesGiveExactlyThePerChannelSamples)
{
    const auto seed = test::testSeed();
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-4.0f, 4.0f), unit (0.0f, 1.0f), drift (0.985f, 1.015f);
    CompressionPath path;
    for (int i = 0; i < 100000; ++i)
    {
        // Every seventh left sample is scaled by 1e5, so the shapers are also driven far past
        // their usual range.
        const float l = dist (rng) * (i % 7 == 0 ? 1.0e5f : 1.0f), r = dist (rng);
        const float drive = unit (rng), amount = unit (rng), driftL = drift (rng), driftR = drift (rng);
        const StereoPair x (l, r), driftPair (driftL, driftR);

        // The stereo form takes shapes computed once, plus per-channel drift. Each side must equal
        // the per-channel form given the raw drive and amount.
        const auto in =
            CompressionPath::transformerIn (x, path.trafoShape (drive), StereoPair::both (amount), driftPair);
        ASSERT_EQ (in.left(), path.transformerIn (l, drive, amount, driftL));
        ASSERT_EQ (in.right(), path.transformerIn (r, drive, amount, driftR));

        const auto soft = CompressionPath::transformerSoft (x, CompressionPath::trafoSoftShape (drive, amount));
        ASSERT_EQ (soft.left(), CompressionPath::transformerSoft (l, drive, amount));
        ASSERT_EQ (soft.right(), CompressionPath::transformerSoft (r, drive, amount));

        const auto shaped = CompressionPath::driveShape (x, drive, driftPair);
        ASSERT_EQ (shaped.left(), CompressionPath::driveShape (l, drive, driftL));
        ASSERT_EQ (shaped.right(), CompressionPath::driveShape (r, drive, driftR));
    }
}

// The compression path works in sub-blocks of two loops; one sample per call is the plain order.
TEST (FastPaths, SubBlocksGiveExactlyTheSampleBySampleResult)
{
    const auto seed = test::testSeed();
    for (int type = 0; type < 4; ++type)
        for (const bool stereo : { true, false })
        {
            SCOPED_TRACE (testing::Message() << "type " << type << (stereo ? " stereo" : " mono"));
            CompressionPath paths[2];
            DriftRecord drift;
            // Each channel gets its own drift value, so a swapped or shared channel would change
            // the output.
            drift.inputGain[0] = 1.001f;
            drift.inputGain[1] = 0.999f;
            drift.drive[0] = 1.002f;
            drift.drive[1] = 0.998f;
            drift.detector[0] = 1.0f;
            drift.detector[1] = 1.001f;
            drift.transformer[0] = 0.997f;
            drift.transformer[1] = 1.003f;
            drift.output = 1.0005f;
            drift.releaseTime = 0.99f;
            drift.thresholdOffsetDb = 0.01f;
            for (auto& path : paths)
            {
                path.prepareSmoothers (48000.0);
                path.detector.prepare (48000.0, false);
                path.toneEqualiser.designToneEqNow (3.0f, -2.0f, 4.0f);
                path.sidechain.design (60.0f);
                path.prepareStages();
                path.modeEqualiser.updateModeEq (type, 48000.0);
                path.driveSmoothed.setTargetValue (0.8f);
                path.detailSmoothed.setTargetValue (8.0f);
                path.scHpfOnSmoothed.setTargetValue (1.0f);
                path.thresholdSmoothed.setTargetValue (-30.0f);
                path.detectorPeakSmoothed.setTargetValue (0.0f);
                // This tone setting differs from the one just designed, so a crossfade is under
                // way while the block runs.
                path.toneEqualiser.setToneEq (6.0f, 0.0f, 0.0f); // a crossfade runs during the block
                // A dual-mono switch arrives 10 ms into the block.
                path.detector.setDualMono (true);
                // Both paths are prepared for the same 2000-sample block. They differ only in how
                // many samples each process call receives.
                path.prepareBlock (2000, type, false);
            }

            std::mt19937 rng (seed);
            std::uniform_real_distribution<float> dist (-0.9f, 0.9f);
            std::array<std::vector<float>, 2> input;
            for (auto& channel : input)
            {
                channel.resize (2000);
                for (auto& x : channel)
                    x = dist (rng);
            }
            auto whole = input;
            auto single = input;
            // The whole block goes through in one call. A null right pointer selects mono.
            const auto stats = paths[0].process (whole[0].data(), stereo ? whole[1].data() : nullptr, 2000, drift);
            CompressionStatistics last;
            float minDb = 0.0f;
            for (int i = 0; i < 2000; ++i)
            {
                // Here the block goes through one sample per call. The running minimum of
                // minGainDb is the figure the whole-block statistics must report.
                last = paths[1].process (&single[0][(size_t) i], stereo ? &single[1][(size_t) i] : nullptr, 1, drift);
                minDb = std::min (minDb, last.minGainDb[0]);
            }
            // The dual-mono switch must have taken effect within the block, not be left waiting
            // for the next one.
            ASSERT_TRUE (paths[0].detector.isDualMonoApplied());
            EXPECT_EQ (whole[0], single[0]);
            if (stereo)
                EXPECT_EQ (whole[1], single[1]);
            EXPECT_EQ (stats.minGainDb[0], minDb);
            EXPECT_EQ (paths[0].detector.lastGainOf (0), paths[1].detector.lastGainOf (0));
            EXPECT_EQ (paths[0].detail.detailBoostDb[1], paths[1].detail.detailBoostDb[1]);
        }
}
