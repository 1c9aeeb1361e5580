#include "TestSeed.h"
#include "engine/EngineMath.h"

#include <gtest/gtest.h>

#include <random>

using namespace quor;

namespace
{
// Plain forms of the approximations, written straight from their definitions.
double referencePadeExp (double c)
{
    return (1680 + 840 * c + 180 * c * c + 20 * c * c * c + c * c * c * c)
           / (1680 - 840 * c + 180 * c * c - 20 * c * c * c + c * c * c * c);
}

double referenceFastLog2 (double x)
{
    int e = 0;
    const double m = std::frexp (x, &e);
    const double u = m - 1.0;
    const double num = u * (7560 + 15120 * u + 9870 * u * u + 2310 * u * u * u + 137 * u * u * u * u);
    const double den = 7560 + 18900 * u + 16800 * u * u + 6300 * u * u * u + 900 * u * u * u * u + 30 * std::pow (u, 5);
    return num / den * 1.442695 + e;
}
} // namespace

TEST (EngineMath, PadeExpMatchesItsDefinitionAndTracksExp)
{
    for (double c = -3.0; c <= 0.0; c += 0.001)
    {
        EXPECT_NEAR (padeExp (static_cast<float> (c)), referencePadeExp (c), 2.0e-6 * referencePadeExp (c) + 1.0e-7);
        if (c > -0.5)
            EXPECT_NEAR (padeExp (static_cast<float> (c)), std::exp (c), 1.0e-6);
    }
}

TEST (EngineMath, TimeCoefficientsReachTheirTargets)
{
    for (double rate : { 8000.0, 44100.0, 48000.0, 192000.0 })
        for (float ms : { 1.0f, 10.0f, 100.0f, 1500.0f })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << ms << " ms");
            const double samples = ms * 0.001 * rate;
            // After the given time a one-pole has fallen to 1/e (timeCoef) or by 60 dB (t60Coef).
            // Long times at high rates sit at the edge of float resolution: about 1 % there.
            EXPECT_NEAR (std::pow (static_cast<double> (timeCoef (rate, ms)), samples), std::exp (-1.0), 6.0e-3);
            EXPECT_NEAR (20.0 * std::log10 (std::pow (static_cast<double> (t60Coef (rate, ms)), samples)), -60.0, 0.3);
        }
    // The floors: 50 microseconds for timeCoef, one sample for t60Coef.
    EXPECT_EQ (timeCoef (48000.0, 0.0f), timeCoef (48000.0, 0.05f));
    EXPECT_EQ (t60Coef (48000.0, 0.0f), padeExp (-6.9077553749f));
}

// The bit-level mantissa split must give exactly what frexp gives; compared on seeded input.
TEST (EngineMath, FastLog2MatchesThePlainFormOnSeededInput)
{
    const auto seed = test::testSeed();
    std::mt19937 rng (seed);
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    std::uniform_real_distribution<float> exponent (-60.0f, 30.0f);
    for (int i = 0; i < 20000; ++i)
    {
        const float x = std::pow (2.0f, exponent (rng));
        ASSERT_NEAR (fastLog2 (x), referenceFastLog2 (x), 2.0e-5 * std::max (1.0, std::abs (referenceFastLog2 (x))))
            << "x " << x;
        ASSERT_NEAR (fastLog2 (x), std::log2 (x),
                     1.0e-4 * std::max (1.0, std::abs (std::log2 (static_cast<double> (x)))));
    }
    // Subnormals and zero go through the library split.
    EXPECT_NEAR (fastLog2 (1.0e-40f), referenceFastLog2 (1.0e-40f), 1.0e-3);
    EXPECT_EQ (fastLog2 (1.0f), 0.0f);
    EXPECT_EQ (fastDb (0.0f), fastDb (1.0e-20f));
    EXPECT_NEAR (fastDb (0.5f), -6.0206f, 1.0e-4f);
}

TEST (EngineMath, GainFloorNeverReachesZero)
{
    EXPECT_FLOAT_EQ (dbToGainFloor (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (dbToGainFloor (-20.0f), 0.1f);
    EXPECT_FLOAT_EQ (dbToGainFloor (-130.0f), 1.0e-6f);
    EXPECT_FLOAT_EQ (dbToGainFloor (-100.0f), 1.0e-6f);
    EXPECT_FLOAT_EQ (dbToGainFloor (std::nanf ("")), 1.0e-6f);
    EXPECT_TRUE (isSwitchOn (0.51f));
    EXPECT_FALSE (isSwitchOn (0.5f));
}
