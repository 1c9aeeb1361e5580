/*
 * Drives one CompressionPath directly, without the engine, through a Harness prepared at 48 kHz.
 * It checks the transformer and drive shapers, the plain gain chain, when input drift applies, the
 * per-channel statistics and the feedback detector of the "2A" type. Every run call prepares the
 * block for the harness's type and then processes it in place. Because of this, a harness can be
 * run block after block with its detector and smoother state carried over.
 */
#include "engine/CompressionPath.h"

#include "TestSeed.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace quor;

namespace
{
constexpr double rate = 48000.0;

// A path prepared the way the engine prepares it, at neutral settings: transformer, drive, detail
// and sidechain off, flat tone, hard knee.
struct Harness
{
    CompressionPath path;
    DriftRecord drift;
    int type = type3A;

    // Smoothers are prepared before their values are snapped, stages are prepared after the
    // detector and filters are designed, and the mode equaliser takes the type chosen here.
    explicit Harness (int compressorType = type3A, bool trafo = false, float drive = 0.0f)
        : type (compressorType)
    {
        path.prepareSmoothers (rate);
        path.trafoSmoothed.setCurrentAndTargetValue (trafo ? 1.0f : 0.0f);
        path.driveSmoothed.setCurrentAndTargetValue (drive);
        path.kneeHardnessSmoothed.setCurrentAndTargetValue (1.0f);
        path.detector.prepare (rate, false);
        path.toneEqualiser.designToneEqNow (0.0f, 0.0f, 0.0f);
        path.sidechain.design (20.0f);
        path.prepareStages();
        path.modeEqualiser.updateModeEq (type, rate);
    }

    // A null right pointer makes this a mono block; both vectors are overwritten with the
    // processed samples.
    CompressionStatistics run (std::vector<float>& left, std::vector<float>* right)
    {
        const int n = static_cast<int> (left.size());
        path.prepareBlock (n, type, false);
        return path.process (left.data(), right != nullptr ? right->data() : nullptr, n, drift);
    }
};

std::vector<float> sine (double frequency, float amplitude, int samples)
{
    std::vector<float> v ((size_t) samples);
    for (int i = 0; i < samples; ++i)
        v[(size_t) i] =
            amplitude * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate));
    return v;
}
} // namespace

TEST (CompressionPath, TransformerInputKeepsSilenceAndNeverExceedsTheInput)
{
    Harness h;
    for (float drive : { 0.0f, 0.5f, 1.0f })
        for (float amount : { 0.0f, 0.3f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << "drive " << drive << " amount " << amount);
            // Zero input must give zero for every drive and amount. Even inputs of ±1e6 must come
            // out no larger in magnitude than they went in, within 0.01 % plus 2e-6.
            EXPECT_NEAR (h.path.transformerIn (0.0f, drive, amount, 1.0f), 0.0f, 1.0e-6f);
            for (float x : { -1.0e6f, -4.0f, -1.0f, -0.1f, 1.0e-4f, 0.3f, 1.0f, 4.0f, 1.0e6f })
                EXPECT_LE (std::abs (h.path.transformerIn (x, drive, amount, 1.0f)), std::abs (x) * 1.0001f + 2.0e-6f);
        }
    EXPECT_NEAR (CompressionPath::transformerSoft (0.0f, 0.3f, 1.0f), 0.0f, 1.0e-6f);
    EXPECT_EQ (CompressionPath::driveShape (0.0f, 1.0f, 1.0f), 0.0f);
    // An input of 1e8 must still give a finite value rather than overflow.
    EXPECT_TRUE (std::isfinite (CompressionPath::driveShape (1.0e8f, 1.0f, 1.0f)));
}

// Drive, transformer and detail off, flat tone: input gain x compressor gain x output drift.
TEST (CompressionPath, PlainPathIsInputGainTimesCompressorGainTimesOutputDrift)
{
    Harness h;
    h.drift.output = 1.001f;
    h.path.inputGainSmoothed.setCurrentAndTargetValue (2.0f);
    h.path.thresholdSmoothed.setCurrentAndTargetValue (-30.0f);
    const auto seed = test::testSeed();
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    int compressedSamples = 0;
    for (int i = 0; i < 9600; ++i)
    {
        // Each sample goes through as its own one-sample block, so lastGainOf(0) afterwards is the
        // very gain applied to it. For x = 0.25 the expected output is 0.25 × 2 × gain × 1.001.
        std::vector<float> one { dist (rng) };
        const float x = one[0];
        h.run (one, nullptr);
        const float expected = x * 2.0f * h.path.detector.lastGainOf (0) * 1.001f;
        ASSERT_NEAR (one[0], expected, 1.0e-5f * std::abs (expected) + 1.0e-7f) << "sample " << i;
        if (h.path.detector.lastGainOf (0) < 0.9f)
            ++compressedSamples;
    }
    // With input gain 2 doubling samples of up to 0.5 against a -30 dB threshold, more than 4000
    // of the 9600 samples must show a gain below 0.9, about -0.9 dB.
    EXPECT_GT (compressedSamples, 4000);
}

TEST (CompressionPath, InputDriftActsOnlyWhileDriveIsActive)
{
    for (float drive : { 0.0f, 0.5f })
    {
        SCOPED_TRACE (testing::Message() << "drive " << drive);
        Harness plain (type3A, false, drive), drifted (type3A, false, drive);
        drifted.drift.inputGain[0] = 1.01f;
        auto a = sine (1000.0, 0.3f, 4800), b = a;
        plain.run (a, nullptr);
        drifted.run (b, nullptr);
        // With drive 0, an input drift of 1.01 must leave the output unchanged bit for bit; with
        // drive 0.5 it must change it.
        if (drive == 0.0f)
            EXPECT_EQ (a, b);
        else
            EXPECT_NE (a, b);
    }
}

TEST (CompressionPath, MonoBlockReportsRightStatisticsEqualToLeft)
{
    Harness h;
    auto left = sine (200.0, 0.9f, 4800);
    const auto stats = h.run (left, nullptr);
    EXPECT_LT (stats.minGainDb[0], -3.0f);
    // A null right channel gives index 1 the left's values, and index 2 matches index 0 as well.
    EXPECT_EQ (stats.minGainDb[1], stats.minGainDb[0]);
    EXPECT_EQ (stats.reductionSumDb[1], stats.reductionSumDb[0]);
    EXPECT_EQ (stats.reductionSumDb[2], stats.reductionSumDb[0]);
}

TEST (CompressionPath, StereoStatisticsFollowEachChannel)
{
    Harness h;
    h.path.detector.snapDualMono (true);
    auto left = sine (200.0, 0.9f, 4800);
    auto right = sine (200.0, 0.05f, 4800);
    const auto stats = h.run (left, &right);
    EXPECT_LT (stats.minGainDb[0], -3.0f);
    // With dual mono snapped on, the right sine at 0.05 stays uncompressed (0 dB minimum gain, no
    // reduction), while index 2 still equals the left's total.
    EXPECT_EQ (stats.minGainDb[1], 0.0f);
    EXPECT_EQ (stats.reductionSumDb[1], 0.0);
    EXPECT_EQ (stats.reductionSumDb[2], stats.reductionSumDb[0]);
}

// "2A" feeds its own gain back into the detector, so it reduces less than it would feed-forward.
TEST (CompressionPath, TypeTwoADetectorSeesTheCompressedSignal)
{
    const auto settledGainDb = [] (int type)
    {
        Harness h (type);
        h.path.thresholdSmoothed.setCurrentAndTargetValue (-30.0f);
        // 48000 samples is one second, so the gain read at the end has settled.
        auto block = sine (500.0, 0.9f, 48000);
        h.run (block, nullptr);
        return 20.0f * std::log10 (h.path.detector.lastGainOf (0));
    };
    const float feedback = settledGainDb (type2A);
    // Feed-forward reference: the "2A" curve applied to the same detector level (threshold 2 dB lower).
    Harness reference (type2A);
    auto block = sine (500.0, 0.9f, 48000);
    reference.path.thresholdSmoothed.setCurrentAndTargetValue (-30.0f);
    reference.run (block, nullptr);
    // Dividing the settled envelope by the settled gain undoes the feedback. The result estimates
    // the level the detector would see without compression, which computeGain then turns into the
    // feed-forward reduction.
    const float level = reference.path.detector.envelopeOf (0);
    const float feedForward =
        20.0f * std::log10 (computeGain (level / reference.path.detector.lastGainOf (0), -32.0f, type2A, 1.0f));
    EXPECT_LT (feedback, -5.0f);
    // Feedback must reduce by more than 5 dB, yet by at least 3 dB less than the feed-forward
    // figure.
    EXPECT_GT (feedback, feedForward + 3.0f);
}
