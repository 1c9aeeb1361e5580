/*
 * Checks the drift model's per-block record through prepare and repeated nextBlock calls, which
 * take a dual-mono flag and a drive amount, sometimes after fixing the random seed. The tests pin
 * a neutral record at zero drive, equal first eight entries when linked, and paired entries kept
 * within a fixed band under dual mono. They also check that a block size of zero behaves like one,
 * and how driftRatioToDb maps ratios, including non-finite and negative ones, into plus or minus
 * 0.02 dB.
 */
#include "engine/AnalogDrift.h"

#include <gtest/gtest.h>

#include <cmath>

using quor::AnalogDrift;

TEST (AnalogDrift, DriveZeroIsExactlyNeutral)
{
    for (bool dualMono : { false, true })
    {
        AnalogDrift drift;
        drift.prepare (48000.0, 128);
        for (int block = 0; block < 50; ++block)
        {
            // At drive 0 the first ten entries must be exactly 1 and entry 11 exactly 0, in both
            // modes and on every block.
            const auto record = drift.nextBlock (dualMono, 0.0f);
            for (int i = 0; i < 10; ++i)
                ASSERT_EQ (record[(size_t) i], 1.0f) << "element " << i << " block " << block;
            ASSERT_EQ (record[11], 0.0f);
        }
    }
}

TEST (AnalogDrift, LinkedElementsAreEqual)
{
    AnalogDrift drift;
    drift.setSeedForTesting (42);
    drift.prepare (44100.0, 64);
    for (int block = 0; block < 200; ++block)
    {
        const auto record = drift.nextBlock (false, 1.0f);
        for (int i = 1; i < 8; ++i)
            ASSERT_EQ (record[(size_t) i], record[0]);
        // Linked drift may stray from unity by at most 5 × 0.0003 plus 1e-6, about 0.0015.
        ASSERT_NEAR (record[0], 1.0f, 5 * 0.0003f + 1e-6f);
        ASSERT_LE (std::abs (record[11]), 0.02f);
    }
}

TEST (AnalogDrift, DualMonoAtFullDriveStaysInRangeAndDiffers)
{
    AnalogDrift drift;
    drift.setSeedForTesting (7);
    drift.prepare (48000.0, 32);
    bool differed = false;
    for (int block = 0; block < 500; ++block)
    {
        const auto record = drift.nextBlock (true, 1.0f);
        for (int i = 0; i < 8; ++i)
        {
            ASSERT_GE (record[(size_t) i], 0.985f);
            ASSERT_LE (record[(size_t) i], 1.015f);
        }
        for (int i = 0; i < 8; i += 2)
        {
            // Under dual mono, even entries follow entry 0 and odd entries follow entry 1, so the
            // record carries two values; the flag below requires them to differ at least once in
            // 500 blocks.
            ASSERT_EQ (record[(size_t) i], record[0]);
            ASSERT_EQ (record[(size_t) i + 1], record[1]);
        }
        differed = differed || record[0] != record[1];
        ASSERT_LE (std::abs (record[11]), 0.02f);
    }
    EXPECT_TRUE (differed);
}

TEST (AnalogDrift, ZeroBlockSizeCountsAsOne)
{
    AnalogDrift one, zero;
    one.setSeedForTesting (3);
    zero.setSeedForTesting (3);
    one.prepare (48000.0, 1);
    zero.prepare (48000.0, 0);
    for (int block = 0; block < 20; ++block)
        EXPECT_EQ (one.nextBlock (true, 1.0f), zero.nextBlock (true, 1.0f));
}

TEST (AnalogDrift, RatioToDb)
{
    const struct { float ratio, db; } rows[] = {
        { 1.0f, 0.0f }, { 1.001f, 20.0f * std::log10 (1.001f) }, { 2.0f, 0.02f }, { 0.1f, -0.02f },
        { std::nanf (""), -0.02f }, { INFINITY, 0.02f }, { -1.0f, -0.02f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.ratio);
        EXPECT_FLOAT_EQ (quor::driftRatioToDb (r.ratio), r.db);
    }
}
