/*
 * Tests DetectorAndGainComputer, which turns left and right input levels into envelopes and gains,
 * along with its ReleasePhases helper. The Harness prepares a detector at 48 kHz with a type,
 * channel mode and detector blend. It fills one DetectorSample with threshold, knee and release,
 * and feeds constant levels through processSample. The tests measure attack times per type and
 * blend, the release time to -60 dB and linked, dual-mono and mono handling. They also cover the
 * delayed dual-mono switch driven by setDualMono and advanceDualMono, and the release phase
 * lengths.
 */
#include "engine/DetectorAndGainComputer.h"

#include <gtest/gtest.h>

using namespace quor;

namespace
{
constexpr double rate = 48000.0;

struct Harness
{
    DetectorAndGainComputer detector;
    DetectorSample sample;

    // prepare comes before prepareBlock; the detector blend goes both into the per-sample settings
    // and into prepareBlock.
    explicit Harness (int type = type3A, bool dualMono = false, float detectorBlend = 1.0f)
    {
        detector.prepare (rate, dualMono);
        sample.detectorBlend = detectorBlend;
        sample.kneeHardness = 1.0f;
        sample.thresholdDb = -18.0f;
        sample.releaseMs = 100.0f;
        detector.prepareBlock (type, 100.0f, 100.0f, detectorBlend);
    }

    void run (float vL, float vR, int samples, bool stereo = true)
    {
        float gains[2];
        for (int i = 0; i < samples; ++i)
            detector.processSample (vL, vR, sample, stereo, false, gains);
    }

    // Samples until the L envelope first reaches `fraction` of `level` while fed a constant level.
    int samplesToReach (float level, float fraction)
    {
        float gains[2];
        // Counting from 1 makes the result include the sample that reached the target; -1 means
        // the target was not reached within one second.
        for (int i = 1; i < 48000; ++i)
        {
            detector.processSample (level, level, sample, true, false, gains);
            if (detector.envelopeOf (0) >= fraction * level)
                return i;
        }
        return -1;
    }
};

// E.g. 480 samples give 10 ms at 48 kHz.
float msOf (int samples) { return static_cast<float> (samples * 1000.0 / rate); }
} // namespace

TEST (DetectorEnvelope, AttackFollowsTypeAndDetectorBlend)
{
    // Time for the envelope to reach 90 % of a full-scale step, peak detector and RMS detector.
    const auto attackMs = [] (int type, float blend)
    {
        Harness h (type, false, blend);
        return msOf (h.samplesToReach (1.0f, 0.9f));
    };

    // Blend 1 is the peak detector, as the comment above says; the four types must come out in the
    // order 3A, 1B, 2A, 0C.
    const float peak3A = attackMs (type3A, 1.0f), peak1B = attackMs (type1B, 1.0f);
    const float peak2A = attackMs (type2A, 1.0f), peak0C = attackMs (type0C, 1.0f);
    SCOPED_TRACE (testing::Message() << "3A " << peak3A << " 1B " << peak1B << " 2A " << peak2A << " 0C " << peak0C);
    EXPECT_LT (peak3A, peak1B);
    EXPECT_LT (peak1B, peak2A);
    EXPECT_LT (peak2A, peak0C);
    EXPECT_LT (peak3A, 15.0f);
    EXPECT_GT (peak0C, 60.0f);

    // The peak detector halves the attack time of every type but "0C".
    for (int type : { type3A, type2A, type1B })
        EXPECT_LT (attackMs (type, 1.0f), 0.8f * attackMs (type, 0.0f)) << "type " << type;
    // For 0C the block attack coefficient must be the same for the RMS and the peak blend.
    Harness rms0C (type0C, false, 0.0f), peak0CHarness (type0C, false, 1.0f);
    EXPECT_FLOAT_EQ (rms0C.detector.releaseEnvelope().blockAttackCoef(),
                     peak0CHarness.detector.releaseEnvelope().blockAttackCoef());
}

TEST (DetectorEnvelope, LargeJumpsAttackFasterThanSmallOnes)
{
    Harness big (type2A), small (type2A);
    // Same type, a step to full scale against a step to 0.05, each timed to half its own level;
    // the big step must take less than half the time.
    const float bigMs = msOf (big.samplesToReach (1.0f, 0.5f));
    const float smallMs = msOf (small.samplesToReach (0.05f, 0.5f));
    EXPECT_LT (bigMs * 2.0f, smallMs);
}

TEST (DetectorEnvelope, ReleaseFallsSixtyDecibelsInTheReleaseTimeForEveryType)
{
    // Dual-mono R releases at the plain time; threshold far away keeps L out of the proximity speed-up.
    for (int type = 0; type < 4; ++type)
        for (float releaseMs : { 50.0f, 300.0f })
        {
            SCOPED_TRACE (testing::Message() << "type " << type << " release " << releaseMs);
            // Dual mono makes channel 1 the plainly released one, and a 0 dB threshold keeps
            // channel 0 far from it.
            Harness h (type, true);
            h.sample.releaseMs = releaseMs;
            h.sample.thresholdDb = 0.0f;
            // 100 ms at full scale charge the envelope before the release is timed.
            h.run (1.0f, 1.0f, 4800);
            const float start = h.detector.envelopeOf (1);
            int samples = 0;
            float gains[2];
            // 1e-3 of the start level is -60 dB; the loop stops after at most ten seconds.
            while (h.detector.envelopeOf (1) > start * 1.0e-3f && samples < 480000)
            {
                h.detector.processSample (0.0f, 0.0f, h.sample, true, false, gains);
                ++samples;
            }
            // The level followers add a few ms of their own before the envelope is let go.
            EXPECT_NEAR (msOf (samples), releaseMs, 0.06f * releaseMs + 3.0f);
        }
}

TEST (DetectorEnvelope, DualMonoLeftReleasesFasterNearThresholdThanRight)
{
    Harness h (type3A, true);
    h.sample.releaseMs = 400.0f;
    h.sample.thresholdDb = -20.0f;
    // 0.1 is -20 dB, so 200 ms leave both envelopes on the threshold.
    h.run (0.1f, 0.1f, 9600); // both settle at -20 dB, right on the threshold
    EXPECT_FLOAT_EQ (h.detector.envelopeOf (0), h.detector.envelopeOf (1));
    // After 50 ms of silence the left envelope must be more than 5 % below the right one.
    h.run (0.0f, 0.0f, 2400);
    EXPECT_LT (h.detector.envelopeOf (0), h.detector.envelopeOf (1) * 0.95f);
}

TEST (DetectorEnvelope, LinkedStereoFollowsTheLouderChannelOnBoth)
{
    Harness linked (type3A, false);
    linked.run (0.5f, 0.01f, 4800);
    EXPECT_FLOAT_EQ (linked.detector.envelopeOf (0), linked.detector.envelopeOf (1));
    EXPECT_FLOAT_EQ (linked.detector.linkedEnvelope(), linked.detector.envelopeOf (0));
    // Linked mode lifts the quiet right channel's envelope to follow the left's 0.5.
    EXPECT_GT (linked.detector.envelopeOf (1), 0.4f);

    Harness independent (type3A, true);
    independent.run (0.5f, 0.01f, 4800);
    EXPECT_GT (independent.detector.envelopeOf (0), 0.4f);
    EXPECT_LT (independent.detector.envelopeOf (1), 0.02f);

    float gains[2];
    // In dual mono the left input at about -6 dB is reduced, while the right at -40 dB keeps a
    // gain of exactly 1.
    independent.detector.processSample (0.5f, 0.01f, independent.sample, true, false, gains);
    EXPECT_LT (gains[0], 0.8f);
    EXPECT_EQ (gains[1], 1.0f);
}

TEST (DetectorEnvelope, MonoComputesLeftAndCopiesItToRight)
{
    Harness h;
    float gains[2];
    for (int i = 0; i < 4800; ++i)
        h.detector.processSample (0.5f, 123.0f, h.sample, false, false, gains);
    EXPECT_EQ (h.detector.envelopeOf (1), h.detector.envelopeOf (0));
    EXPECT_EQ (gains[1], gains[0]);
    EXPECT_EQ (h.detector.levelDetector().statesOf (1).rmsFirst, 0.0f);
}

// The switch waits for its 10 ms ramp and then takes over the envelopes as they stand.
TEST (DetectorDualMono, SwitchTakesEffectAfterTenMilliseconds)
{
    const struct
    {
        const char* name;
        bool from;
    } rows[] = { { "to dual mono", false }, { "to linked", true } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        Harness h (type3A, r.from);
        h.run (0.5f, 0.05f, 4800);
        h.detector.setDualMono (! r.from);

        int samples = 0;
        // Counts the calls that return none, stopping after 100 ms if the change never comes.
        while (h.detector.advanceDualMono (true) == DetectorAndGainComputer::DualMonoChange::none && samples < 4800)
            ++samples;
        // The +1 counts the call that applied the change; 480 samples are 10 ms at 48 kHz, within
        // one sample.
        EXPECT_NEAR (samples + 1, 480, 1);
        EXPECT_EQ (h.detector.isDualMonoApplied(), ! r.from);
        EXPECT_FALSE (h.detector.isDualMonoPending());

        const float l = h.detector.envelopeOf (0), rgt = h.detector.envelopeOf (1);
        // Once applied, trackers 0 and 1 hold the left and right envelopes and tracker 2 holds the
        // louder of the two.
        EXPECT_EQ (h.detector.programDependentRelease().tracker (0).fast, l);
        EXPECT_EQ (h.detector.programDependentRelease().tracker (1).slow, rgt);
        EXPECT_EQ (h.detector.programDependentRelease().tracker (2).fast, std::max (l, rgt));
        EXPECT_EQ (h.detector.linkedEnvelope(), std::max (l, rgt));
        EXPECT_EQ (l, rgt); // joined at the louder one, or (from linked) both still the linked envelope
        h.run (0.5f, 0.05f, 4800);
        if (r.from)
            EXPECT_EQ (h.detector.envelopeOf (0), h.detector.envelopeOf (1));
        else
            EXPECT_LT (h.detector.envelopeOf (1), 0.5f * h.detector.envelopeOf (0));
    }
}

TEST (DetectorDualMono, ReturningBeforeTheRampArrivesNeverApplies)
{
    Harness h (type3A, false);
    // 200 calls are about 4 ms, short of the 480-sample ramp.
    h.detector.setDualMono (true);
    for (int i = 0; i < 200; ++i)
        h.detector.advanceDualMono (true);
    h.detector.setDualMono (false);
    // After the request is taken back, no change may be reported for 100 ms; dual mono is never
    // applied, yet it still reads as pending.
    for (int i = 0; i < 4800; ++i)
        EXPECT_EQ (h.detector.advanceDualMono (true), DetectorAndGainComputer::DualMonoChange::none);
    EXPECT_FALSE (h.detector.isDualMonoApplied());
    EXPECT_TRUE (h.detector.isDualMonoPending());
}

TEST (DetectorReleasePhases, ShortReleaseStillGivesOneSamplePhases)
{
    ReleasePhases phases;
    phases.prepare (rate);
    // A 0.001 ms release rounds to less than one sample, yet each phase must last at least one
    // sample and the envelope starts in phase 1.
    phases.startReleasePhases (0, 0.001f, 0.3f, 0.2f);
    EXPECT_GE (phases.phase1Length (0), 1);
    EXPECT_GE (phases.phase2Length (0), 1);
    EXPECT_EQ (phases.phaseOf (0), 1);

    // 100 ms with shares 0.3 and 0.2: 30 ms and 20 ms.
    phases.startReleasePhases (1, 100.0f, 0.3f, 0.2f);
    // 30 ms at 48 kHz is 1440 samples and 20 ms is 960; samplesLeft starts at the phase-1 length.
    EXPECT_EQ (phases.phase1Length (1), 1440);
    EXPECT_EQ (phases.phase2Length (1), 960);
    EXPECT_EQ (phases.samplesLeft (1), 1440);
}

TEST (DetectorReleasePhases, StandardReleaseWalksThroughThePhasesWithoutChangingTheRelease)
{
    // The counts below, 1440 and 960, match 30 % and 20 % of the Harness's 100 ms release.
    Harness h (type3A, true);
    h.run (0.5f, 0.5f, 2400);
    EXPECT_EQ (h.detector.releaseEnvelope().releasePhases().phaseOf (0), 0);
    // The first silent sample moves channel 0 from phase 0 into phase 1.
    h.run (0.0f, 0.0f, 1);
    EXPECT_EQ (h.detector.releaseEnvelope().releasePhases().phaseOf (0), 1);
    h.run (0.0f, 0.0f, 1440);
    EXPECT_EQ (h.detector.releaseEnvelope().releasePhases().phaseOf (0), 2);
    h.run (0.0f, 0.0f, 960);
    EXPECT_EQ (h.detector.releaseEnvelope().releasePhases().phaseOf (0), 3);
}
