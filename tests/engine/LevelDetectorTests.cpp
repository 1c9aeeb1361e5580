#include "engine/LevelDetector.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quor;

// The detector's times glide and then stand, and their coefficients are taken again only when a
// time moves: after every block they are still those of the current times and rate.
TEST (DetectorTimes, CoefficientsFollowTheGlidingTimesAndANewRate)
{
    const auto coefOf = [] (double sampleRate, float ms)
    { return static_cast<float> (std::exp (-1.0 / (sampleRate * ms / 1000.0))); };
    const struct
    {
        double rate;
        float targetMs, currentMs;
        int blocks;
    } steps[] {
        { 48000.0, 100.0f, 100.0f, 400 }, // glide, then stand
        { 48000.0, 1500.0f, 900.0f, 400 }, // both times up to their ceilings
        { 48000.0, 10.0f, 10.0f, 400 }, // and down
        { 48000.0, 1.0f, 1.0f, 400 }, // below the knob's range, where the first time moves too
        { 96000.0, 1.0f, 1.0f, 3 }, // prepared again at another rate
        { 44100.0, 300.0f, 200.0f, 50 },
    };

    LevelDetector detector;
    double preparedRate = 0.0;
    for (const auto& s : steps)
    {
        if (s.rate != preparedRate)
            detector.prepare (preparedRate = s.rate);
        for (int block = 0; block < s.blocks; ++block)
        {
            detector.prepareBlock (type3A, s.targetMs, s.currentMs);
            SCOPED_TRACE (testing::Message() << s.rate << " Hz, " << s.targetMs << " ms, block " << block);
            ASSERT_EQ (detector.zeroCCoefficient(), coefOf (s.rate, detector.zeroCTimeMs()));
            ASSERT_EQ (detector.rmsCoefficient (0), coefOf (s.rate, detector.rmsTimeMs()));
            ASSERT_EQ (detector.rmsCoefficient (1), detector.rmsCoefficient (0));
        }
    }
}
