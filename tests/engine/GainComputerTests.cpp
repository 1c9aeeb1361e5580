/*
 * Checks the compressor's static gain curve against hand-worked dB values, covering the clipping
 * and lessening of very deep reduction and the bounds that hold for any envelope. Each case goes
 * through gainDb, which turns a dB level into a linear envelope and turns the returned linear gain
 * back into dB.
 */
#include "engine/GainComputer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quor;

namespace
{
// Hard knee is passed as a knee value of 1 and soft knee as 0; a level of -12 dB becomes an
// envelope of about 0.251.
float gainDb (float levelDb, float thresholdDb, int type, bool hardKnee)
{
    const float envelope = std::pow (10.0f, levelDb / 20.0f);
    return 20.0f * std::log10 (computeGain (envelope, thresholdDb, type, hardKnee ? 1.0f : 0.0f));
}
} // namespace

// Expected values worked out by hand from the gain curve: ratio base + 1 per 8 dB over, knee width
// (0.35 x -threshold + 2.5) dB, limit -48 dB, lessening of up to 15 %.
TEST (GainComputer, SteadyStateGainChangePerTypeThresholdAndKnee)
{
    // For the soft 3A rows at -18 dB, the knee is 0.35 x 18 + 2.5 = 8.8 dB wide, so it starts 4.4
    // dB below threshold at -22.4 dB, which is why that row expects no change; at threshold 0 the
    // knee narrows to 2.5 dB.
    const struct
    {
        const char* name;
        int type;
        float thresholdDb;
        bool hard;
        float levelDb;
        float expectedDb;
    } rows[] = {
        { "3A hard, 6 dB over", type3A, -18.0f, true, -12.0f, -4.7109f },
        { "3A hard, 18 dB over", type3A, -18.0f, true, 0.0f, -13.1897f },
        { "3A hard, at threshold", type3A, -18.0f, true, -18.0f, 0.0f },
        { "3A soft, at threshold", type3A, -18.0f, false, -18.0f, -0.8723f },
        { "3A soft, inside knee", type3A, -18.0f, false, -15.0f, -2.4684f },
        { "3A soft, knee start", type3A, -18.0f, false, -22.4f, 0.0f },
        { "3A soft, above knee", type3A, -18.0f, false, -13.0f, -3.9421f },
        { "3A hard, far below", type3A, -18.0f, true, -30.0f, 0.0f },
        { "2A hard, 6 dB over", type2A, -18.0f, true, -12.0f, -4.3777f },
        { "2A soft, deep threshold", type2A, -30.0f, false, -6.0f, -17.2615f },
        { "1B hard, 18 dB over", type1B, -18.0f, true, 0.0f, -13.0333f },
        { "1B soft, at threshold", type1B, -10.0f, false, -10.0f, -0.5799f },
        { "0C hard, 6 dB over", type0C, -18.0f, true, -12.0f, -4.5125f },
        { "0C hard, 40 dB over", type0C, -40.0f, true, 0.0f, -30.2222f },
        { "0C soft, below threshold", type0C, -25.0f, false, -27.0f, -0.4361f },
        { "3A soft, threshold 0", type3A, 0.0f, false, 0.0f, -0.2494f },
        { "3A hard, threshold 0, 3 dB over", type3A, 0.0f, true, 3.0f, -2.3822f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        // The 2e-3 dB tolerance absorbs float rounding in the pow and log10 round trip.
        EXPECT_NEAR (gainDb (r.levelDb, r.thresholdDb, r.type, r.hard), r.expectedDb, 2.0e-3f);
    }
}

TEST (GainComputer, DeepReductionIsClippedAndLessened)
{
    // 60 dB over -40: ratio 12.5, change clipped to -48 dB, lessened by 15 % to -40.8 dB.
    for (int type = 0; type < 4; ++type)
        EXPECT_NEAR (gainDb (20.0f, -40.0f, type, true), -40.8f, 1.0e-3f) << "type " << type;
    // An envelope of zero or below gives exactly unity gain.
    EXPECT_EQ (computeGain (0.0f, -18.0f, type3A, 0.0f), 1.0f);
    EXPECT_EQ (computeGain (-1.0f, -18.0f, type3A, 0.0f), 1.0f);
}

TEST (GainComputer, NeverAboveUnityNorBelowFloorForAnyInput)
{
    // 10^(-40.8/20), about 0.0091, is the lowest gain the clip and the lessening allow; the 0.9999
    // factor leaves room for float rounding across zero, tiny and huge envelopes and knee values
    // between soft and hard.
    const float floorGain = std::pow (10.0f, -40.8f / 20.0f);
    for (float env : { 0.0f, 1.0e-9f, 1.0e-3f, 0.5f, 1.0f, 10.0f, 1.0e6f })
        for (float thr : { -40.0f, -18.0f, 0.0f })
            for (int type = 0; type < 4; ++type)
                for (float k : { 0.0f, 0.5f, 1.0f })
                {
                    const float g = computeGain (env, thr, type, k);
                    EXPECT_LE (g, 1.0f);
                    EXPECT_GE (g, floorGain * 0.9999f);
                }
}
