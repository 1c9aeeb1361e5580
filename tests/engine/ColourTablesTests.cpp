/*
 * Checks the shared looping wave tables returned by ColourTables::get(). It pins spot values in
 * tables 0 and 1, checks the shape every table must have, and checks how next() steps a 32-bit
 * phase through 2048 points with linear interpolation and wrap-around.
 */
#include "engine/ColourTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace quor;

TEST (ColourTables, CheckValuesOfTheTwoTablesThatPlay)
{
    const auto& tables = ColourTables::get();
    const struct
    {
        int table, index;
        float value;
    } rows[] = {
        { 0, 0, -0.737828f }, { 0, 1, -0.743060f }, { 0, 1024, 0.348593f },  { 0, 2047, -0.731326f },
        { 1, 0, -0.640596f }, { 1, 1, -0.643743f }, { 1, 1024, -0.378248f }, { 1, 2047, -0.634094f },
    };
    for (const auto& r : rows)
        EXPECT_NEAR (tables.table (r.table)[(size_t) r.index], r.value, 1.0e-6f)
            << "table " << r.table << " index " << r.index;
}

TEST (ColourTables, EveryTableIsASmoothZeroMeanWalkWithUnitPeak)
{
    const auto& tables = ColourTables::get();
    for (int t = 0; t < ColourTables::numTables; ++t)
    {
        SCOPED_TRACE (testing::Message() << "table " << t);
        const auto& table = tables.table (t);
        // Each table must peak at exactly 1.0 and bottom out between -0.88 and -0.79.
        const auto [lowest, highest] = std::minmax_element (table.begin(), table.end());
        EXPECT_EQ (*highest, 1.0f);
        EXPECT_GE (*lowest, -0.88f);
        EXPECT_LE (*lowest, -0.79f);

        const double mean = std::accumulate (table.begin(), table.end(), 0.0) / table.size();
        EXPECT_NEAR (mean, 0.0, 1.0e-5);

        int crossings = 0;
        float largestStep = 0.0f;
        for (size_t i = 0; i < table.size(); ++i)
        {
            // The index after the last point wraps to 0, so sign changes and step sizes are
            // counted all the way around the loop, the seam included.
            const float a = table[i], b = table[(i + 1) % table.size()];
            crossings += (a < 0.0f) != (b < 0.0f) ? 1 : 0;
            largestStep = std::max (largestStep, std::abs (b - a));
        }
        EXPECT_GE (crossings, 8);
        EXPECT_LE (crossings, 28);
        EXPECT_LT (largestStep, 0.06f); // smooth: no jumps, the wrap from the end to the start included
        EXPECT_LT (std::abs (table.back() - table.front()), 0.02f);
    }
}

TEST (ColourTables, ReadingInterpolatesAndWrapsThePhase)
{
    const auto& tables = ColourTables::get();
    const auto& t0 = tables.table (0);

    std::uint32_t phase = 0;
    // The phase is advanced before the read: from 0, an increment of 2^21 (one point's width)
    // lands exactly on point 1. A further 2^20 puts it at 1.5 points, which reads as the mean of
    // points 1 and 2.
    EXPECT_FLOAT_EQ (tables.next (phase, 1u << 21, 0), t0[1]);
    EXPECT_EQ (phase, 1u << 21);
    EXPECT_FLOAT_EQ (tables.next (phase, 1u << 20, 0), 0.5f * (t0[1] + t0[2]));

    phase = 0xffffffffu - (1u << 20) + 1u; // halfway between the last and the first point
    // An increment of 0 reads without moving, so this checks the interpolation across the seam
    // between point 2047 and point 0.
    EXPECT_FLOAT_EQ (tables.next (phase, 0u, 0), 0.5f * (t0[2047] + t0[0]));
    phase = 0xffffffffu;
    // 0xffffffff plus 619 overflows to 618, so the phase wraps modulo 2^32 rather than saturating.
    tables.next (phase, 619u, 0);
    EXPECT_EQ (phase, 618u);
    EXPECT_EQ (&tables.table (5), &tables.table (1)); // table index taken modulo four
}
