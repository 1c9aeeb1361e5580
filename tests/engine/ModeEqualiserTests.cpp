/*
 * Checks the per-type peaking filter: its gain at each type's centre and its fall-off on either
 * side, how the centre is bounded when it would not fit below Nyquist, and its stability at low
 * rates. Responses are computed from the coefficients through test::responseDb rather than from
 * processed audio.
 */
#include "engine/ModeEqualiser.h"

#include "FilterResponse.h"

#include <gtest/gtest.h>

using namespace quor;

TEST (ModeEqualiser, PeakPerCompressorType)
{
    const struct
    {
        int type;
        double centre, gainDb;
    } rows[] = {
        { 0, 4500.0, 2.0 },
        { 1, 3000.0, 1.5 },
        { 2, 6500.0, 1.0 },
        { 3, 3800.0, 1.2 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << "type " << r.type);
        ModeEqualiser eq;
        eq.updateModeEq (r.type, 48000.0);
        const auto c = eq.modeEq.getCoefficients();
        EXPECT_NEAR (test::responseDb (c, r.centre, 48000.0), r.gainDb, 1.0e-3);
        // The peak must fall off at half and at one and a half times the centre, and at 50 Hz the
        // filter must be flat within 0.01 dB.
        EXPECT_LT (test::responseDb (c, r.centre * 0.5, 48000.0), r.gainDb);
        EXPECT_LT (test::responseDb (c, r.centre * 1.5, 48000.0), r.gainDb);
        EXPECT_NEAR (test::responseDb (c, 50.0, 48000.0), 0.0, 0.01);
    }
}

TEST (ModeEqualiser, CentreIsBoundedBelowNyquistOnlyWhereItWouldNotFit)
{
    // The bound is 0.49 x rate: 3920 Hz at 8 kHz and 5402.25 Hz at 11.025 kHz; centres already
    // under it, such as 3800 Hz at 8 kHz, pass unchanged.
    const struct
    {
        int type;
        double rate;
        float expected;
    } rows[] = {
        { 0, 8000.0, 3920.0f }, // 4500 Hz over Nyquist
        { 2, 11025.0, 5402.25f }, // 6500 Hz over Nyquist
        { 2, 8000.0, 3920.0f },   { 1, 8000.0, 3000.0f }, // fits: unchanged
        { 3, 8000.0, 3800.0f },   { 0, 11025.0, 4500.0f }, { 2, 22050.0, 6500.0f }, { 0, 44100.0, 4500.0f },
    };
    for (const auto& r : rows)
    {
        const auto design = ModeEqualiser::designFor (r.type);
        EXPECT_FLOAT_EQ (ModeEqualiser::boundedCentreHz (design.centreHz, r.rate), r.expected)
            << "type " << r.type << " at " << r.rate;
    }
}

// Designed at its table centre, the "3A" peak at 8 kHz and the "1B" peak at 11.025 kHz lie above
// Nyquist, where the filter is unstable and the detector turns to NaN.
TEST (ModeEqualiser, PeakAboveNyquistStaysStableAndFinite)
{
    for (double rate : { 8000.0, 9000.0, 11025.0, 12000.0 })
        for (int type = 0; type < 4; ++type)
        {
            SCOPED_TRACE (testing::Message() << "type " << type << " at " << rate);
            ModeEqualiser eq;
            eq.updateModeEq (type, rate);
            EXPECT_TRUE (test::isStable (eq.modeEq.getCoefficients()));
            // A fixed seed makes the second of full-scale noise identical on every run; finite
            // output below 10 shows the filter neither diverges nor rings far above the input.
            juce::Random random (42);
            float peak = 0.0f;
            for (int i = 0; i < static_cast<int> (rate); ++i)
                peak = std::max (peak, std::abs (eq.processSample (0, random.nextFloat() * 2.0f - 1.0f)));
            EXPECT_TRUE (std::isfinite (peak));
            EXPECT_LT (peak, 10.0f);
        }
}
