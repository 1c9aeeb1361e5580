/*
 * Tests the equaliser in two ways: the static shelf design against known decibel responses, and
 * the runtime switching between two filter banks. At runtime a new setting is designed into the
 * bank that is faded out, then a smoothed mix crossfades to it over 25 ms. The helpers drive each
 * block in the engine's order: store the request, design it only if no crossfade is running, then
 * advance the mix and filter one sample at a time. The checks read the equaliser's bank, mix and
 * pending-request members directly.
 */
#include "engine/ToneEqualiser.h"

#include "FilterResponse.h"

#include <gtest/gtest.h>

using namespace quor;
using quor::test::responseDb;

namespace
{
// The same rate serves both prepare() and the response evaluation, so the measured decibels match
// the designed filters.
constexpr double rate = 48000.0;
// 1200 samples at 48 kHz is 0.025 s; the ramp tests count exactly this many nextMix() calls for
// one crossfade.
constexpr int rampSamples = 1200; // 25 ms

// Cascaded biquads multiply magnitudes, so their decibel responses add: a band at +3 dB and one at
// -3 dB give 0 dB.
double chainDb (const ToneEqualiser::BandCoefficients& bands, double frequency)
{
    double db = 0.0;
    for (const auto& band : bands)
        db += responseDb (band, frequency, rate);
    return db;
}

double activeChainDb (ToneEqualiser& eq, double frequency)
{
    // A mix at or above 0.5 reports bank B, so mid-crossfade this measures the louder bank. At mix
    // 1 bank B is fully audible.
    auto& bank = eq.toneBankMix.getCurrentValue() >= 0.5f ? eq.toneBankB : eq.toneBankA;
    double db = 0.0;
    for (auto& band : bank)
        db += responseDb (band.getCoefficients(), frequency, rate);
    return db;
}

// One block as the engine's intake and per-sample loop drive the equaliser.
void runBlock (ToneEqualiser& eq, float tilt, float clarity, float depth, int samples)
{
    eq.setToneEq (tilt, clarity, depth);
    // A request arriving mid-crossfade stays pending here; only nextMix() moves the crossfade
    // forward.
    eq.designPendingIfIdle();
    for (int i = 0; i < samples; ++i)
    {
        const auto mix = eq.nextMix();
        // Silence on channel 0 is enough because these checks look only at coefficients and mix
        // state.
        eq.processSample (0, 0.0f, mix);
    }
}

bool sameCoefficients (const juce::IIRCoefficients& a, const juce::IIRCoefficients& b)
{
    // Compares every stored coefficient exactly, so any redesign that changes a value counts as a
    // change.
    return std::equal (std::begin (a.coefficients), std::end (a.coefficients), std::begin (b.coefficients));
}
} // namespace

// Tilt is split around a pivot near 550 Hz: +6 gives -3 dB at 20 Hz and +3 dB at 20 kHz, and -12
// gives +6 dB at the low end. Clarity moves only the highs and depth only the lows.
TEST (ToneEqualiser, ShelfResponses)
{
    const struct
    {
        const char* name;
        float tilt, clarity, depth;
        double frequency, expectedDb, tolerance;
    } rows[] = {
        { "flat", 0.0f, 0.0f, 0.0f, 1000.0, 0.0, 1.0e-6 },
        { "tilt +6 low", 6.0f, 0.0f, 0.0f, 20.0, -3.0, 0.05 },
        { "tilt +6 high", 6.0f, 0.0f, 0.0f, 20000.0, 3.0, 0.1 },
        { "tilt +6 pivot", 6.0f, 0.0f, 0.0f, 550.0, 0.0, 0.05 },
        { "tilt -12 low", -12.0f, 0.0f, 0.0f, 20.0, 6.0, 0.1 },
        { "clarity +6 air", 0.0f, 6.0f, 0.0f, 20000.0, 6.0, 0.2 },
        { "clarity +6 lows untouched", 0.0f, 6.0f, 0.0f, 50.0, 0.0, 0.05 },
        { "depth +12 lows", 0.0f, 0.0f, 12.0f, 15.0, 12.0, 0.2 },
        { "depth -24 lows", 0.0f, 0.0f, -24.0f, 10.0, -24.0, 0.5 },
        { "depth +12 highs untouched", 0.0f, 0.0f, 12.0f, 5000.0, 0.0, 0.05 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        EXPECT_NEAR (chainDb (ToneEqualiser::bandCoefficients (rate, r.tilt, r.clarity, r.depth), r.frequency),
                     r.expectedDb, r.tolerance);
    }
}

TEST (ToneEqualiser, ImmediateDesignFillsBothBanksWithoutCrossfade)
{
    ToneEqualiser eq;
    eq.prepare (rate);
    eq.designToneEqNow (6.0f, 0.0f, 0.0f);
    // An immediate design sets both banks and skips the ramp, so the mix is already at rest.
    EXPECT_FALSE (eq.toneBankMix.isSmoothing());
    EXPECT_TRUE (eq.bankAActive);
    EXPECT_FALSE (eq.toneEqPending);
    EXPECT_TRUE (std::isnan (eq.lastTilt)); // the first block still crossfades to the same values
    EXPECT_NEAR (activeChainDb (eq, 20.0), -3.0, 0.05);
    // Band 2 matching in both banks shows that both were filled, not just the audible one.
    EXPECT_TRUE (sameCoefficients (eq.toneBankA[2].getCoefficients(), eq.toneBankB[2].getCoefficients()));
}

TEST (ToneEqualiser, ChangeCrossfadesOverTwentyFiveMilliseconds)
{
    ToneEqualiser eq;
    eq.prepare (rate);
    eq.designToneEqNow (0.0f, 0.0f, 0.0f);
    eq.setToneEq (0.0f, 0.0f, 0.0f); // first request after preparation crossfades to bank B
    // After exactly 1200 samples the first crossfade has ended with bank B live.
    runBlock (eq, 0.0f, 0.0f, 0.0f, rampSamples);
    EXPECT_FALSE (eq.toneBankMix.isSmoothing());
    EXPECT_FALSE (eq.bankAActive);

    // After 1199 samples the ramp is still running, and the 1200th sample ends it, with bank A
    // live again.
    runBlock (eq, 6.0f, 0.0f, 0.0f, rampSamples - 1);
    EXPECT_TRUE (eq.toneBankMix.isSmoothing());
    runBlock (eq, 6.0f, 0.0f, 0.0f, 1);
    EXPECT_FALSE (eq.toneBankMix.isSmoothing());
    EXPECT_TRUE (eq.bankAActive);
    // A +6 tilt puts +3 dB at 20 kHz.
    EXPECT_NEAR (activeChainDb (eq, 20000.0), 3.0, 0.1);

    // While the crossfade runs, a new request waits and is designed only once it has ended.
    runBlock (eq, -6.0f, 0.0f, 0.0f, 64);
    // The -6 request started a crossfade in the previous block, so this 3 dB request arrives
    // mid-fade and waits.
    runBlock (eq, 3.0f, 0.0f, 0.0f, 64);
    EXPECT_TRUE (eq.toneEqPending);
    EXPECT_FLOAT_EQ (eq.pendingTilt, 3.0f);
    // Three full ramps give the -6 fade time to finish and the pending 3 dB design time to run its
    // own fade.
    runBlock (eq, 3.0f, 0.0f, 0.0f, rampSamples);
    runBlock (eq, 3.0f, 0.0f, 0.0f, rampSamples);
    runBlock (eq, 3.0f, 0.0f, 0.0f, rampSamples);
    EXPECT_FALSE (eq.toneEqPending);
    // A +3 tilt yields half of that, +1.5 dB, at 20 kHz.
    EXPECT_NEAR (activeChainDb (eq, 20000.0), 1.5, 0.1);
}

// A continuous knob movement: every design goes to the bank that is fully faded out.
TEST (ToneEqualiser, ContinuousMovementNeverRetunesAnAudibleBank)
{
    ToneEqualiser eq;
    eq.prepare (rate);
    eq.designToneEqNow (0.0f, 0.0f, 0.0f);
    float tilt = 0.0f;
    for (int block = 0; block < 400; ++block)
    {
        // A new value arrives every 64-sample block, far faster than one 1200-sample ramp of about
        // 19 blocks.
        tilt += 0.05f;
        const auto beforeA = eq.toneBankA[3].getCoefficients();
        const auto beforeB = eq.toneBankB[3].getCoefficients();
        const float mixBefore = eq.toneBankMix.getCurrentValue();
        runBlock (eq, tilt, 0.0f, 0.0f, 64);
        // Bank A may change only when the mix was exactly 1 before the block, meaning A was fully
        // faded out; band 3 is the probe.
        if (! sameCoefficients (beforeA, eq.toneBankA[3].getCoefficients()))
            ASSERT_EQ (mixBefore, 1.0f) << "bank A retuned while audible, block " << block;
        if (! sameCoefficients (beforeB, eq.toneBankB[3].getCoefficients()))
            ASSERT_EQ (mixBefore, 0.0f) << "bank B retuned while audible, block " << block;
    }
}

// A move during a crossfade, another in the first block after it, then nothing: the last value wins.
TEST (ToneEqualiser, StalePendingRequestNoLongerOverridesTheLatestSetting)
{
    ToneEqualiser eq;
    eq.prepare (rate);
    eq.designToneEqNow (0.0f, 0.0f, 0.0f);
    runBlock (eq, 0.0f, 0.0f, 0.0f, rampSamples); // the first crossfade, to bank B
    runBlock (eq, 2.0f, 0.0f, 0.0f, 64); // starts a crossfade
    // Together with the previous 64 samples this makes exactly 1200, so the crossfade ends right
    // here with the 4 dB request still pending.
    runBlock (eq, 4.0f, 0.0f, 0.0f, rampSamples - 64); // moved during it: waits; the crossfade just ends
    ASSERT_FALSE (eq.toneBankMix.isSmoothing());
    ASSERT_TRUE (eq.toneEqPending);
    runBlock (eq, 8.0f, 0.0f, 0.0f, 64); // moved again in the first block after it
    // Twenty blocks of 256 samples, 5120 in all, leave room for more than four full crossfades.
    for (int block = 0; block < 20; ++block)
        runBlock (eq, 8.0f, 0.0f, 0.0f, 256);

    EXPECT_FALSE (eq.toneEqPending);
    EXPECT_FALSE (eq.toneBankMix.isSmoothing());
    // The chain that is finally live must match a fresh design of the last value, 8 dB, at three
    // frequencies.
    const auto expected = ToneEqualiser::bandCoefficients (rate, 8.0f, 0.0f, 0.0f);
    for (double f : { 20.0, 550.0, 20000.0 })
        EXPECT_NEAR (activeChainDb (eq, f), chainDb (expected, f), 1.0e-6) << f << " Hz";
}

TEST (ToneEqualiser, CrossfadedOutputMovesSmoothlyBetweenSettings)
{
    ToneEqualiser eq;
    eq.prepare (rate);
    eq.designToneEqNow (0.0f, 0.0f, 0.0f);
    runBlock (eq, 0.0f, 0.0f, 0.0f, rampSamples);

    // A steady 10 kHz tone while the tilt jumps from 0 to +12: the level glides over 25 ms.
    eq.setToneEq (12.0f, 0.0f, 0.0f);
    float previousPeak = 0.0f;
    // Twelve chunks of 240 samples cover 60 ms, well past the 25 ms ramp.
    for (int chunk = 0; chunk < 12; ++chunk)
    {
        float peak = 0.0f;
        for (int i = 0; i < 240; ++i)
        {
            const int n = chunk * 240 + i;
            const auto x =
                static_cast<float> (0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 10000.0 * n / rate));
            const auto mix = eq.nextMix();
            peak = std::max (peak, std::abs (eq.processSample (0, x, mix)));
        }
        // A chunk may rise at most 25 % over the one before, about 1.9 dB, so the level glides
        // rather than jumps.
        if (chunk > 0)
            EXPECT_LT (peak, previousPeak * 1.25f) << "chunk " << chunk;
        previousPeak = peak;
    }
    // At the end a +12 tilt is expected to raise the 10 kHz tone by about 6 dB over its 0.1
    // amplitude.
    EXPECT_NEAR (20.0 * std::log10 (previousPeak / 0.1), 6.0, 0.3);
}
