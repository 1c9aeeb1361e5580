/*
 * Tests the per-block drift model and how the processor feeds it to the engine. An AnalogDrift may
 * be seeded, is then prepared with a rate and block size, and is asked once per block for a
 * DriftRecord. The record holds eight per-side factors, an output factor, a release-time factor
 * and a threshold offset in dB. The model-only tests cover neutrality at drive 0, linking, ranges,
 * a zero block size, re-preparation and driftRatioToDb's clamp. The processor tests run a whole
 * QuorAudioProcessor and compare its output bit for bit with the engine driven directly.
 */
#include "engine/AnalogDrift.h"
#include "parameters/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace ids = quor::ParamIds;

using quor::AnalogDrift;
using quor::DriftRecord;

namespace
{
// The record in the order of its fields: the factors of input gain, drive, detector and
// transformer (L, R each), of the output and of the release time, then the threshold offset.
std::array<float, 11> valuesOf (const DriftRecord& r)
{
    // Tests index this array by position: 0..7 are the stage factors (even for L, odd for R), 8 is
    // the output, 9 the release time and 10 the offset in dB.
    return { r.inputGain[0],   r.inputGain[1],   r.drive[0], r.drive[1],    r.detector[0],      r.detector[1],
             r.transformer[0], r.transformer[1], r.output,   r.releaseTime, r.thresholdOffsetDb };
}
} // namespace

TEST (AnalogDrift, DriveZeroIsExactlyNeutral)
{
    for (bool dualMono : { false, true })
    {
        AnalogDrift drift;
        drift.prepare (48000.0, 128);
        for (int block = 0; block < 50; ++block)
        {
            const auto record = valuesOf (drift.nextBlock (dualMono, 0.0f));
            // Indices 0..9 multiply, so neutral is exactly 1; index 10 is an offset in dB, so
            // neutral is exactly 0.
            for (int i = 0; i < 10; ++i)
                ASSERT_EQ (record[(size_t) i], 1.0f) << "factor " << i << " block " << block;
            ASSERT_EQ (record[10], 0.0f);
        }
    }
}

TEST (AnalogDrift, LinkedElementsAreEqual)
{
    AnalogDrift drift;
    // A fixed seed makes the 200 blocks the same on every run.
    drift.setSeedForTesting (42);
    drift.prepare (44100.0, 64);
    for (int block = 0; block < 200; ++block)
    {
        const auto record = valuesOf (drift.nextBlock (false, 1.0f));
        for (int i = 1; i < 8; ++i)
            ASSERT_EQ (record[(size_t) i], record[0]);
        // The tolerance works out to 0.001501, so a linked factor never strays more than about
        // 0.15 % from unity.
        ASSERT_NEAR (record[0], 1.0f, 5 * 0.0003f + 1e-6f);
        ASSERT_LE (std::abs (record[10]), 0.02f);
    }
}

TEST (AnalogDrift, DualMonoAtFullDriveStaysInRangeAndDiffers)
{
    AnalogDrift drift;
    drift.setSeedForTesting (7);
    drift.prepare (48000.0, 32);
    // Must turn true at least once in 500 blocks, showing that the sides actually drift apart and
    // not merely may do so.
    bool differed = false;
    for (int block = 0; block < 500; ++block)
    {
        const auto record = valuesOf (drift.nextBlock (true, 1.0f));
        for (int i = 0; i < 8; ++i)
        {
            ASSERT_GE (record[(size_t) i], 0.985f);
            ASSERT_LE (record[(size_t) i], 1.015f);
        }
        // Every left factor equals record[0] and every right factor equals record[1]: dual mono
        // splits the sides but keeps the four stages of a side together.
        for (int i = 0; i < 8; i += 2)
        {
            ASSERT_EQ (record[(size_t) i], record[0]);
            ASSERT_EQ (record[(size_t) i + 1], record[1]);
        }
        differed = differed || record[0] != record[1];
        ASSERT_LE (std::abs (record[10]), 0.02f);
    }
    EXPECT_TRUE (differed);
}

TEST (AnalogDrift, ZeroBlockSizeCountsAsOne)
{
    // Same seed for both drifts, one prepared with blocks of 1 and one with 0; equal records in
    // every block show that 0 is taken as 1.
    AnalogDrift one, zero;
    one.setSeedForTesting (3);
    zero.setSeedForTesting (3);
    one.prepare (48000.0, 1);
    zero.prepare (48000.0, 0);
    for (int block = 0; block < 20; ++block)
        EXPECT_EQ (valuesOf (one.nextBlock (true, 1.0f)), valuesOf (zero.nextBlock (true, 1.0f)));
}

// Preparing again, at another rate or block size or with another seed, gives what a drift prepared
// afresh gives: nothing worked out for the last preparation carries over.
TEST (AnalogDrift, PreparingAgainGivesWhatAFreshDriftGives)
{
    // Each row changes one thing from the first preparation (44100 Hz, 64, seed 11): the rate, the
    // block size or the seed.
    const struct
    {
        double rate;
        int blockSize;
        juce::int64 seed;
    } again[] { { 96000.0, 64, 11 }, { 44100.0, 256, 11 }, { 44100.0, 64, 12 } };

    for (const auto& a : again)
    {
        SCOPED_TRACE (testing::Message() << a.rate << " Hz, blocks of " << a.blockSize << ", seed " << a.seed);
        AnalogDrift reused, fresh;
        reused.setSeedForTesting (11);
        reused.prepare (44100.0, 64);
        // Thirty blocks move the reused drift's state on, so anything left over from them would
        // show after preparing again.
        for (int block = 0; block < 30; ++block)
            reused.nextBlock (true, 1.0f);

        reused.setSeedForTesting (a.seed);
        reused.prepare (a.rate, a.blockSize);
        fresh.setSeedForTesting (a.seed);
        fresh.prepare (a.rate, a.blockSize);
        for (int block = 0; block < 30; ++block)
            ASSERT_EQ (valuesOf (reused.nextBlock (true, 1.0f)), valuesOf (fresh.nextBlock (true, 1.0f)))
                << "block " << block;
    }
}

TEST (AnalogDrift, RatioToDb)
{
    // The rows show 20·log10 of the ratio clamped to ±0.02 dB. For example, 1.001 gives about
    // 0.0087 dB and passes unchanged, 2 and infinity clamp to +0.02, 0.1 clamps to -0.02, and NaN
    // and negative ratios also come out as -0.02.
    const struct
    {
        float ratio, db;
    } rows[] = {
        { 1.0f, 0.0f },
        { 1.001f, 20.0f * std::log10 (1.001f) },
        { 2.0f, 0.02f },
        { 0.1f, -0.02f },
        { std::nanf (""), -0.02f },
        { INFINITY, 0.02f },
        { -1.0f, -0.02f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.ratio);
        EXPECT_FLOAT_EQ (quor::driftRatioToDb (r.ratio), r.db);
    }
}

namespace
{
constexpr double rate = 48000.0;
// The programme is 80 of these blocks, so every run slices it evenly.
constexpr int blockSize = 256;

// A processor with every drift-fed stage and the program-dependent stages switched on.
struct DriftedProcessor
{
    QuorAudioProcessor processor;
    juce::MidiBuffer midi;

    DriftedProcessor (float drive, bool dualMono)
    {
        set (ids::drive, drive);
        set (ids::dualMono, dualMono ? 1.0f : 0.0f);

        // The automatic stages, so that their glides are drifted too.
        set (ids::autoRelease, 1.0f);
        set (ids::autoGainOn, 1.0f);

        // Deep reduction and the detail lift.
        set (ids::threshold, -30.0f);
        set (ids::detail, 4.0f);
    }

    // Stores into the atomic the processor reads; no parameter listener is told of the change.
    void set (const char* id, float value) { processor.apvts.getRawParameterValue (id)->store (value); }

    void prepare (juce::int64 seed)
    {
        // The seed goes in before prepareToPlay, which prepares the processor's drift.
        processor.getDriftForTesting().setSeedForTesting (seed);
        processor.prepareToPlay (rate, blockSize);
    }

    // Runs the input through processBlock, block by block.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
    {
        juce::AudioBuffer<float> out (input);
        for (int start = 0; start < out.getNumSamples(); start += blockSize)
        {
            // The view aliases out's channel pointers at offset start, so processBlock writes
            // straight into out.
            juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), out.getNumChannels(), start, blockSize);
            processor.processBlock (view, midi);
        }
        return out;
    }
};

juce::AudioBuffer<float> programme (unsigned seed)
{
    // Printed so that a failing run can be repeated with the same input.
    std::printf ("random input seed %u\n", seed);
    std::mt19937 rng (seed);
    std::normal_distribution<float> noise (0.0f, 0.25f);
    juce::AudioBuffer<float> b (2, blockSize * 80);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, noise (rng) * (i % 4096 < 2048 ? 1.0f : 0.1f));
    return b;
}

bool same (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Compares bytes, so the match is bit for bit; channel and sample counts are taken from a.
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples())
            != 0)
            return false;
    return true;
}
} // namespace

// With drive at 0 the processor's output is the engine's output with no drift at all, bit for bit.
TEST (AnalogDriftInProcessor, DriveZeroIsExactlyNeutral)
{
    const auto input = programme (11u);
    for (bool dualMono : { false, true })
    {
        SCOPED_TRACE (dualMono ? "dual mono" : "linked");
        // Two identical processors: one goes through processBlock, and the other's engine is
        // called directly, with no drift handed to it.
        DriftedProcessor viaProcessor (0.0f, dualMono), engineOnly (0.0f, dualMono);
        viaProcessor.prepare (5);
        engineOnly.prepare (5);

        const auto out = viaProcessor.run (input);
        // At drive 0 the processor leaves the engine holding a record equal to a
        // default-constructed one.
        EXPECT_EQ (valuesOf (viaProcessor.processor.engine->getDrift()), valuesOf (DriftRecord {}));

        juce::AudioBuffer<float> direct (input);
        for (int start = 0; start < direct.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> view (direct.getArrayOfWritePointers(), 2, start, blockSize);
            engineOnly.processor.engine->process (view, engineOnly.midi);
        }
        EXPECT_TRUE (same (out, direct));
    }
}

// The seam makes the drift, and so the output with drive above 0, exactly repeatable: the
// processor hands the engine exactly the records of a drift model seeded alike.
TEST (AnalogDriftInProcessor, SeededDriftGivesExactOutput)
{
    const auto input = programme (12u);
    for (bool dualMono : { false, true })
    {
        SCOPED_TRACE (dualMono ? "dual mono" : "linked");
        // first and twin share a seed and must match, other must differ, and byHand replays the
        // drift records by hand.
        DriftedProcessor first (1.0f, dualMono), twin (1.0f, dualMono), other (1.0f, dualMono), byHand (1.0f, dualMono);
        first.prepare (1234);
        twin.prepare (1234);
        other.prepare (4321);
        byHand.prepare (1234);

        const auto out = first.run (input);
        EXPECT_TRUE (same (out, twin.run (input)));
        EXPECT_FALSE (same (out, other.run (input)));

        AnalogDrift drift;
        drift.setSeedForTesting (1234);
        drift.prepare (rate, blockSize);
        juce::AudioBuffer<float> manual (input);
        for (int start = 0; start < manual.getNumSamples(); start += blockSize)
        {
            // One record per block is set before processing, as the processor is expected to do.
            byHand.processor.engine->setDrift (drift.nextBlock (dualMono, 1.0f));
            juce::AudioBuffer<float> view (manual.getArrayOfWritePointers(), 2, start, blockSize);
            byHand.processor.engine->process (view, byHand.midi);
        }
        EXPECT_TRUE (same (out, manual));

        // Preparing again reseeds alike, so a second activation drifts as the first did.
        first.prepare (1234);
        AnalogDrift fresh;
        fresh.setSeedForTesting (1234);
        fresh.prepare (rate, blockSize);
        for (int block = 0; block < 20; ++block)
            ASSERT_EQ (valuesOf (first.processor.getDriftForTesting().nextBlock (dualMono, 1.0f)),
                       valuesOf (fresh.nextBlock (dualMono, 1.0f)));
    }
}
