#include "engine/DetailStage.h"

#include <gtest/gtest.h>

using namespace quor;

namespace
{
constexpr double rate = 48000.0;

struct Harness
{
    DetailStage detail;
    float envelope[2] { 0.0f, 0.0f };
    float gainDb[2] { 0.0f, 0.0f };
    float thresholdDb = -18.0f;

    Harness()
    {
        detail.reset();
        detail.prepareBlock (rate, 100.0f);
        setEnvelopeDb (-40.0f, -40.0f);
    }

    void setEnvelopeDb (float l, float r)
    {
        envelope[0] = std::pow (10.0f, l / 20.0f);
        envelope[1] = std::pow (10.0f, r / 20.0f);
    }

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
    h.run (10.0f, 5 * 48000);
    EXPECT_NEAR (h.detail.detailBoostDb[0], 9.2f, 0.01f);
    EXPECT_NEAR (h.detail.detailGain[0], std::pow (10.0f, 9.2f / 20.0f), 1.0e-3f);
    EXPECT_EQ (h.detail.detailGain[1], h.detail.detailGain[0]);

    // Half the lift range below the threshold: the smoothstep gives half the lift.
    Harness half;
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
        ASSERT_LE (h.detail.detailBoostDb[0] - previous, 24.0f / 48000.0f + 1.0e-6f);
        previous = h.detail.detailBoostDb[0];
    }
    EXPECT_LT (previous, 9.2f); // 0.38 s of rise at most would be needed; the one-pole takes longer
    EXPECT_GT (previous, 5.0f);
}

TEST (DetailStage, AboveThresholdItDisarmsAndFallsAtMostSixHundredDecibelsPerSecond)
{
    Harness h;
    h.run (10.0f, 5 * 48000);
    h.setEnvelopeDb (-17.0f, -17.0f); // 1 dB above the threshold
    float previous = h.detail.detailBoostDb[0];
    int samples = 0;
    while (h.detail.detailBoostDb[0] > 1.0e-4f && samples < 48000)
    {
        h.run (10.0f, 1);
        ASSERT_GE (h.detail.detailBoostDb[0], previous - 600.0f / 48000.0f - 1.0e-5f);
        previous = h.detail.detailBoostDb[0];
        ++samples;
    }
    EXPECT_FALSE (h.detail.detailArmed[0]);
    EXPECT_LT (samples, 48000);
    EXPECT_GE (samples, static_cast<int> (9.2f / 600.0f * 48000.0f));
}

TEST (DetailStage, HysteresisKeepsTheArmedStateNearThreshold)
{
    Harness h;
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
    EXPECT_NEAR (h.detail.detailBoostDb[0], 9.2f - 0.85f * 6.0f, 0.01f);
}

TEST (DetailStage, LinkedUsesTheLouderChannelAndDualMonoEachItsOwn)
{
    Harness linked;
    linked.setEnvelopeDb (-31.0f, -24.0f);
    linked.run (10.0f, 5 * 48000, true, true);
    EXPECT_NEAR (linked.detail.detailBoostDb[0], 4.6f, 0.01f);
    EXPECT_EQ (linked.detail.detailBoostDb[1], linked.detail.detailBoostDb[0]);

    Harness dual;
    dual.setEnvelopeDb (-31.0f, -24.0f);
    dual.run (10.0f, 5 * 48000, true, false);
    EXPECT_NEAR (dual.detail.detailBoostDb[0], 9.2f, 0.01f);
    EXPECT_NEAR (dual.detail.detailBoostDb[1], 4.6f, 0.01f);

    dual.detail.switchedToLinked();
    EXPECT_EQ (dual.detail.detailBoostDb[1], dual.detail.detailBoostDb[0]);
    EXPECT_NEAR (dual.detail.detailBoostDb[0], 9.2f, 0.01f);
}

TEST (DetailStage, RampingOutGlidesBothChannelsToNoLift)
{
    Harness h;
    h.setEnvelopeDb (-31.0f, -31.0f);
    h.run (10.0f, 5 * 48000);
    const bool armedBefore = h.detail.detailArmed[0];
    for (int i = 0; i < 48000; ++i)
        h.detail.rampOut();
    EXPECT_NEAR (h.detail.detailBoostDb[0], 0.0f, 1.0e-6f);
    EXPECT_NEAR (h.detail.detailBoostDb[1], 0.0f, 1.0e-6f);
    EXPECT_NEAR (h.detail.detailGain[0], 1.0f, 1.0e-6f);
    EXPECT_EQ (h.detail.detailArmed[0], armedBefore);
}
