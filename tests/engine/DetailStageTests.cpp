/*
 * Tests DetailStage, which computes a lift in dB and a matching linear gain from an envelope, a
 * threshold and a gain reduction. A small Harness prepares a stage at 48 kHz and feeds it constant
 * values sample by sample. The single-scenario tests check the settled lift, its rise and fall
 * rate limits, the arm and disarm hysteresis near the threshold, the take-back by gain reduction,
 * linked versus dual-mono handling and rampOut. A randomized test drives processBlock in runs of
 * random length and compares every output gain bit for bit against process and rampOut called one
 * sample at a time, on inputs built by makeInputs for each BlockCase.
 */
#include "engine/DetailStage.h"

#include "TestSeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace quor;

namespace
{
constexpr double rate = 48000.0;

// Holds one stage plus the two-channel envelope and gain-reduction arrays passed to it on every
// sample; the threshold stays at -18 dB unless a test changes it.
struct Harness
{
    DetailStage detail;
    float envelope[2] { 0.0f, 0.0f };
    float gainDb[2] { 0.0f, 0.0f };
    float thresholdDb = -18.0f;

    // reset runs before prepareBlock so the stage starts from a cleared state; the default
    // envelope of -40 dB sits 22 dB below the threshold.
    Harness()
    {
        detail.reset();
        detail.prepareBlock (rate, 100.0f);
        setEnvelopeDb (-40.0f, -40.0f);
    }

    void setEnvelopeDb (float l, float r)
    {
        // Converts dB to linear amplitude, e.g. -20 dB gives 0.1.
        envelope[0] = std::pow (10.0f, l / 20.0f);
        envelope[1] = std::pow (10.0f, r / 20.0f);
    }

    // Repeats one process call per sample with unchanging inputs; stereo linked is the default
    // layout.
    void run (float amount, int samples, bool stereo = true, bool linked = true)
    {
        for (int i = 0; i < samples; ++i)
            detail.process (amount, envelope, gainDb, thresholdDb, stereo, linked);
    }
};
} // namespace

TEST (DetailStage, FullAmountSettlesAtItsLiftWellBelowThreshold)
{
    Harness h;
    h.setEnvelopeDb (-31.0f, -31.0f); // 13 dB below the threshold, beyond the 12 dB lift range
    // Five seconds at 48 kHz gives the smoothing time to settle on the full lift of 9.2 dB that
    // amount 10 is expected to reach.
    h.run (10.0f, 5 * 48000);
    EXPECT_NEAR (h.detail.detailBoostDb[0], 9.2f, 0.01f);
    EXPECT_NEAR (h.detail.detailGain[0], std::pow (10.0f, 9.2f / 20.0f), 1.0e-3f);
    // Equal envelopes in linked stereo must give bit-identical gains on the two channels.
    EXPECT_EQ (h.detail.detailGain[1], h.detail.detailGain[0]);

    // Half the lift range below the threshold: the smoothstep gives half the lift.
    Harness half;
    // -24 dB is 6 dB below the -18 dB threshold, half of the 12 dB range, so the expected lift is
    // 9.2 / 2 = 4.6 dB.
    half.setEnvelopeDb (-24.0f, -24.0f);
    half.run (10.0f, 5 * 48000);
    EXPECT_NEAR (half.detail.detailBoostDb[0], 4.6f, 0.01f);
}

TEST (DetailStage, LiftRisesNoFasterThanTwentyFourDecibelsPerSecond)
{
    Harness h;
    float previous = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        h.run (10.0f, 1);
        // Each per-sample step may rise by at most 24 / 48000 = 0.0005 dB, plus a tiny rounding
        // allowance.
        ASSERT_LE (h.detail.detailBoostDb[0] - previous, 24.0f / 48000.0f + 1.0e-6f);
        previous = h.detail.detailBoostDb[0];
    }
    // After one second the lift must still be short of its 9.2 dB target, yet already past 5 dB.
    EXPECT_LT (previous, 9.2f); // 0.38 s of rise at most would be needed; the one-pole takes longer
    EXPECT_GT (previous, 5.0f);
}

TEST (DetailStage, AboveThresholdItDisarmsAndFallsAtMostSixHundredDecibelsPerSecond)
{
    Harness h;
    h.run (10.0f, 5 * 48000);
    // Taken after five seconds of settling from the -40 dB default.
    h.setEnvelopeDb (-17.0f, -17.0f); // 1 dB above the threshold
    float previous = h.detail.detailBoostDb[0];
    int samples = 0;
    // Runs until the lift is about zero, capped at one second so a lift that never falls fails
    // instead of looping on.
    while (h.detail.detailBoostDb[0] > 1.0e-4f && samples < 48000)
    {
        h.run (10.0f, 1);
        // Each step may fall by at most 600 / 48000 = 0.0125 dB, with a small allowance.
        ASSERT_GE (h.detail.detailBoostDb[0], previous - 600.0f / 48000.0f - 1.0e-5f);
        previous = h.detail.detailBoostDb[0];
        ++samples;
    }
    EXPECT_FALSE (h.detail.detailArmed[0]);
    EXPECT_LT (samples, 48000);
    // At that cap, falling from 9.2 dB takes at least 9.2 / 600 s, which is 736 samples.
    EXPECT_GE (samples, static_cast<int> (9.2f / 600.0f * 48000.0f));
}

TEST (DetailStage, HysteresisKeepsTheArmedStateNearThreshold)
{
    Harness h;
    // Per the assertions, the stage stays armed at 0.2 dB above the threshold and disarms at 0.3
    // dB above. Once disarmed, it stays disarmed at 0.2 dB below and arms again only at 0.3 dB
    // below.
    h.setEnvelopeDb (-17.8f, -17.8f); // within 0.25 dB: keeps armed
    h.run (5.0f, 10);
    EXPECT_TRUE (h.detail.detailArmed[0]);
    h.setEnvelopeDb (-17.7f, -17.7f);
    h.run (5.0f, 1);
    EXPECT_FALSE (h.detail.detailArmed[0]);
    h.setEnvelopeDb (-18.2f, -18.2f);
    h.run (5.0f, 1);
    EXPECT_FALSE (h.detail.detailArmed[0]);
    h.setEnvelopeDb (-18.3f, -18.3f);
    h.run (5.0f, 1);
    EXPECT_TRUE (h.detail.detailArmed[0]);
}

TEST (DetailStage, GainReductionTakesBackTheLift)
{
    Harness h;
    h.setEnvelopeDb (-31.0f, -31.0f);
    h.gainDb[0] = h.gainDb[1] = -6.0f;
    h.run (10.0f, 5 * 48000);
    // A steady -6 dB reduction takes back 0.85 dB of lift per dB, so 9.2 - 5.1 = 4.1 dB remains.
    EXPECT_NEAR (h.detail.detailBoostDb[0], 9.2f - 0.85f * 6.0f, 0.01f);
}

TEST (DetailStage, LinkedUsesTheLouderChannelAndDualMonoEachItsOwn)
{
    Harness linked;
    linked.setEnvelopeDb (-31.0f, -24.0f);
    linked.run (10.0f, 5 * 48000, true, true);
    // Linked mode follows the louder channel, -24 dB, so both channels settle at the half lift of
    // 4.6 dB.
    EXPECT_NEAR (linked.detail.detailBoostDb[0], 4.6f, 0.01f);
    EXPECT_EQ (linked.detail.detailBoostDb[1], linked.detail.detailBoostDb[0]);

    Harness dual;
    dual.setEnvelopeDb (-31.0f, -24.0f);
    dual.run (10.0f, 5 * 48000, true, false);
    // In dual mono each channel follows its own envelope: left at -31 dB gets the full lift and
    // right at -24 dB the half lift.
    EXPECT_NEAR (dual.detail.detailBoostDb[0], 9.2f, 0.01f);
    EXPECT_NEAR (dual.detail.detailBoostDb[1], 4.6f, 0.01f);

    // After switchedToLinked the right lift equals the left one and the left keeps 9.2 dB, so the
    // left value is the one carried over.
    dual.detail.switchedToLinked();
    EXPECT_EQ (dual.detail.detailBoostDb[1], dual.detail.detailBoostDb[0]);
    EXPECT_NEAR (dual.detail.detailBoostDb[0], 9.2f, 0.01f);
}

TEST (DetailStage, RampingOutGlidesBothChannelsToNoLift)
{
    Harness h;
    h.setEnvelopeDb (-31.0f, -31.0f);
    h.run (10.0f, 5 * 48000);
    // rampOut must leave the armed flag as it found it.
    const bool armedBefore = h.detail.detailArmed[0];
    // One second of rampOut calls must bring both lifts to 0 dB and the gain to unity.
    for (int i = 0; i < 48000; ++i)
        h.detail.rampOut();
    EXPECT_NEAR (h.detail.detailBoostDb[0], 0.0f, 1.0e-6f);
    EXPECT_NEAR (h.detail.detailBoostDb[1], 0.0f, 1.0e-6f);
    EXPECT_NEAR (h.detail.detailGain[0], 1.0f, 1.0e-6f);
    EXPECT_EQ (h.detail.detailArmed[0], armedBefore);
}

namespace
{
// Returns the raw bit pattern, so the comparisons below require identical floats; plain == would
// treat +0 and -0 as equal and NaN as unequal to itself.
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

// One scenario for the block-versus-sample test: channel layout, rate, threshold, the range the
// envelopes wander over, the gain-reduction range and how the amount behaves.
struct BlockCase
{
    const char* name;
    bool stereo, linked;
    double sampleRate;
    float thresholdDb;
    float levelLowDb, levelHighDb; // the envelope wanders between these
    bool sameEnvelopes; // the right channel's envelope is the left one's
    float gainLowDb, gainHighDb;
    float amount; // the steady amount, or the peak of a ramp through 0.01
    bool amountRamps;
    bool unusualEnvelopes; // zero, subnormal, huge, inf and NaN now and then
    bool startApart; // the channels start from different lifts
};

struct Inputs
{
    // One value per sample: the amount, and each channel's envelope and gain reduction in dB.
    std::vector<float> amounts, envelopes[2], gainDb[2];
};

Inputs makeInputs (const BlockCase& c, std::mt19937& rng, int length)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    // The random-walk step has a standard deviation of the level range over 150, e.g. a 25 dB
    // range gives about 0.17 dB per sample.
    std::normal_distribution<float> wander (0.0f, (c.levelHighDb - c.levelLowDb) / 150.0f);
    const auto envelopeOf = [] (float db) { return std::pow (10.0f, db / 20.0f); };
    // Envelope values outside ordinary levels: zero, two subnormals, the largest float, infinity
    // and NaN.
    const float unusual[] { 0.0f,
                            1.0e-42f,
                            3.0e-39f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN() };

    Inputs in;
    in.amounts.resize ((size_t) length);
    // The left level starts at the low edge of the range and the right level at the high edge.
    float levelDb[2] { c.levelLowDb, c.levelHighDb };
    for (int ch = 0; ch < 2; ++ch)
    {
        in.envelopes[ch].resize ((size_t) length);
        in.gainDb[ch].resize ((size_t) length);
    }
    for (int i = 0; i < length; ++i)
    {
        float amount = c.amount;
        if (c.amountRamps)
        {
            // A triangle from zero to the peak and back, after a stretch at zero.
            const int phase = std::max (i - 100, 0) % 700;
            // E.g. phase 175 gives half the peak, phase 350 the full peak and phase 525 half
            // again.
            amount = c.amount * static_cast<float> (phase < 350 ? phase : 700 - phase) / 350.0f;
            // One sample in a hundred is forced to exactly 0.01, the boundary at which the
            // reference loop below switches from process to rampOut.
            if (unit (rng) < 0.01f)
                amount = 0.01f;
        }
        in.amounts[(size_t) i] = amount;

        // A quiet passage in every 4000 samples, through one whole ramp: both channels start it at the
        // lowest level and do not jump, so even the louder channel of a linked pair stays below the
        // threshold long enough for the lift to arm whatever the seed.
        const int inCycle = i % 4000;
        // Samples 1000 to 1699 of each 4000-sample cycle.
        const bool quiet = inCycle >= 1000 && inCycle < 1700;
        for (int ch = 0; ch < 2; ++ch)
        {
            float& db = levelDb[ch];
            if (inCycle == 1000)
                db = c.levelLowDb;
            db += wander (rng);
            // Outside the quiet passage, one sample in 500 jumps to a random level within the
            // range.
            if (unit (rng) < 0.002f && ! quiet)
                db = c.levelLowDb + (c.levelHighDb - c.levelLowDb) * unit (rng);
            db = std::clamp (db, c.levelLowDb, c.levelHighDb);
            float envelope = envelopeOf (db);
            if (c.unusualEnvelopes && unit (rng) < 0.02f)
                envelope = unusual[std::min (static_cast<int> (unit (rng) * 6.0f), 5)];
            in.envelopes[ch][(size_t) i] = envelope;
            // Mostly light reduction, now and then anywhere in the range.
            const float spread =
                unit (rng) < 0.05f ? c.gainHighDb - c.gainLowDb : std::min (c.gainHighDb - c.gainLowDb, 2.0f);
            in.gainDb[ch][(size_t) i] = c.gainHighDb - spread * unit (rng);
        }
        // The right envelope is overwritten only after both channels have drawn, so the number of
        // random draws per sample does not depend on this flag.
        if (c.sameEnvelopes)
            in.envelopes[1][(size_t) i] = in.envelopes[0][(size_t) i];
    }
    return in;
}
} // namespace

// The coefficients are taken again only when the rate or the release target moves: after each
// preparation they are those of a stage prepared afresh with the same two.
TEST (DetailStage, CoefficientsFollowTheRateAndTheReleaseTarget)
{
    // Repeats one pair, then changes only the release, only the rate, both, and the rate again.
    const struct
    {
        double rate;
        float releaseMs;
    } steps[] { { 48000.0, 100.0f }, { 48000.0, 100.0f }, { 48000.0, 400.0f },
                { 96000.0, 400.0f }, { 96000.0, 40.0f },  { 44100.0, 40.0f } };

    // The reused stage keeps its state across steps while the fresh one is new each step, so a
    // coefficient left over from an earlier preparation shows up as a mismatch.
    DetailStage reused;
    for (const auto& s : steps)
    {
        SCOPED_TRACE (testing::Message() << s.rate << " Hz, " << s.releaseMs << " ms");
        DetailStage fresh;
        reused.prepareBlock (s.rate, s.releaseMs);
        fresh.prepareBlock (s.rate, s.releaseMs);
        EXPECT_EQ (reused.riseCoef, fresh.riseCoef);
        EXPECT_EQ (reused.fallCoef, fresh.fallCoef);
        EXPECT_EQ (reused.disarmedCoef, fresh.disarmedCoef);
        EXPECT_EQ (reused.riseLimitDb, fresh.riseLimitDb);
        EXPECT_EQ (reused.fallLimitArmedDb, fresh.fallLimitArmedDb);
        EXPECT_EQ (reused.fallLimitDisarmedDb, fresh.fallLimitDisarmedDb);
    }
}

// The block form against process and rampOut sample by sample, in runs of 1 to 257 samples.
TEST (DetailStage, BlockFormGivesExactlyTheSampleBySampleResult)
{
    const BlockCase cases[] {
        { "below threshold, linked", true, true, 48000.0, -18.0f, -45.0f, -20.0f, true, -3.0f, 0.0f, 5.0f, false, false,
          false },
        { "around threshold, dual mono", true, false, 44100.0, -18.0f, -19.5f, -16.5f, false, -6.0f, 0.0f, 8.0f, false,
          false, false },
        { "around threshold, linked, different envelopes", true, true, 48000.0, -12.0f, -15.0f, -11.0f, false, -2.0f,
          0.0f, 10.0f, false, false, false },
        { "above threshold, mono", false, true, 96000.0, -24.0f, -30.0f, 0.0f, true, -30.0f, 3.0f, 10.0f, false, false,
          false },
        { "amount through 0.01, linked", true, true, 48000.0, -18.0f, -30.0f, -10.0f, false, -4.0f, 0.0f, 0.5f, true,
          false, false },
        { "amount through 0.01, dual mono", true, false, 44100.0, -18.0f, -30.0f, -15.0f, false, -4.0f, 0.0f, 0.3f,
          true, false, false },
        { "apart at the start, linked", true, true, 48000.0, -18.0f, -40.0f, -17.0f, true, -1.0f, 0.0f, 6.0f, true,
          false, true },
        { "apart at the start, mono", false, true, 44100.0, -18.0f, -40.0f, -17.0f, true, -1.0f, 0.0f, 0.2f, true,
          false, true },
        { "unusual envelopes, dual mono", true, false, 48000.0, -18.0f, -40.0f, -10.0f, false, -8.0f, 0.0f, 4.0f, true,
          true, false },
        { "unusual envelopes, linked", true, true, 48000.0, -18.0f, -40.0f, -10.0f, false, -8.0f, 0.0f, 9.0f, false,
          true, true },
    };

    // One generator serves every case in turn, so each case's inputs also depend on the draws of
    // the cases before it.
    const auto seed = test::testSeed();
    std::mt19937 rng (seed);
    // 12000 samples cover three quiet passages, starting at 1000, 5000 and 9000.
    constexpr int length = 12000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Inputs in = makeInputs (c, rng, length);

        DetailStage start;
        start.reset();
        start.prepareBlock (c.sampleRate, 150.0f);
        // 20000 dual-mono samples at about -34 dB and -20 dB drive the two channels to different
        // lifts before the comparison starts.
        if (c.startApart)
        {
            const float envelopes[2] { 0.02f, 0.1f }, gainDb[2] { 0.0f, 0.0f };
            for (int i = 0; i < 20000; ++i)
                start.process (10.0f, envelopes, gainDb, c.thresholdDb, true, false);
            ASSERT_NE (start.detailBoostDb[0], start.detailBoostDb[1]);
        }

        // Each sample's gains, and the state after each run, against the plain forms' after the same samples.
        DetailStage plain = start, block = start;
        float maxGain = 0.0f;
        std::uniform_int_distribution<int> runLength (1, 257);
        std::vector<float> gains[2] { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
        for (int begin = 0; begin < length;)
        {
            // The last run is clipped to the samples that remain.
            const int n = std::min (runLength (rng), length - begin);
            const auto at = (size_t) begin;
            const float* const envelopes[2] { &in.envelopes[0][at], &in.envelopes[1][at] };
            const float* const gainDb[2] { &in.gainDb[0][at], &in.gainDb[1][at] };
            float* const out[2] { &gains[0][at], &gains[1][at] };
            // processBlock reads per-sample amounts, envelopes and gain reductions through
            // pointers and writes each sample's gain to out.
            block.processBlock (&in.amounts[at], envelopes, gainDb, c.thresholdDb, c.stereo, c.linked, out, n);
            for (int i = begin; i < begin + n; ++i)
            {
                const auto k = (size_t) i;
                const float e[2] { in.envelopes[0][k], in.envelopes[1][k] };
                const float g[2] { in.gainDb[0][k], in.gainDb[1][k] };
                // Amounts above 0.01 go through process; 0.01 and below, including zero, go
                // through rampOut.
                if (in.amounts[k] > 0.01f)
                    plain.process (in.amounts[k], e, g, c.thresholdDb, c.stereo, c.linked);
                else
                    plain.rampOut();
                for (int ch = 0; ch < 2; ++ch)
                    ASSERT_EQ (bitsOf (gains[ch][k]), bitsOf (plain.detailGain[ch]))
                        << "sample " << i << " channel " << ch << ": " << gains[ch][k] << " vs "
                        << plain.detailGain[ch];
                maxGain = std::max (maxGain, plain.detailGain[0]);
            }
            begin += n;
            // After each run, the whole state must match the reference as well as the gains.
            for (int ch = 0; ch < 2; ++ch)
            {
                ASSERT_EQ (bitsOf (block.detailGain[ch]), bitsOf (plain.detailGain[ch])) << "after " << begin;
                ASSERT_EQ (bitsOf (block.detailBoostDb[ch]), bitsOf (plain.detailBoostDb[ch])) << "after " << begin;
                ASSERT_EQ (block.detailArmed[ch], plain.detailArmed[ch]) << "after " << begin;
            }
        }
        // Rules out a case passing only because the lift never rose above unity.
        EXPECT_GT (maxGain, 1.0f); // the lift did move
    }
}
