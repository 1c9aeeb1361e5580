/*
 * Designs the clarity, depth and tilt shelves into one of two biquad banks and moves between the
 * banks with a 25 ms smoothed mix. setToneEq designs the idle bank at once, or stores the request
 * while a crossfade runs. designPendingIfIdle designs a stored request once the mix settles.
 * processStanding runs one settled bank over a block, with the four bands pipelined across two
 * four-lane registers.
 */
#include "engine/ToneEqualiser.h"

#include "engine/EngineMath.h"
#include "engine/simd/ChainedFilters.h"

namespace quor
{
namespace
{
    // A setting at or below -100 dB gives the shelf a gain of exactly zero.
    float shelfGain (float db) noexcept { return db > -100.0f ? dbToGain (db) : 0.0f; }

    bool unchanged (float last, float value) noexcept
    {
        // The NaN start values fail isfinite, so the first request is always designed.
        return std::isfinite (last) && std::abs (last - value) <= 1.0e-6f;
    }
} // namespace

ToneEqualiser::BandCoefficients ToneEqualiser::bandCoefficients (double sampleRate, float tilt, float clarity,
                                                                 float depth) noexcept
{
    using C = juce::IIRCoefficients;
    // Tilt is split evenly around 550 Hz. For example, a tilt of 4 dB gives a -2 dB low shelf and
    // a +2 dB high shelf.
    return { C::makeHighShelf (sampleRate, 3000.0, 0.5, shelfGain (clarity)),
             C::makeLowShelf (sampleRate, 110.0, 0.707, shelfGain (depth)),
             C::makeLowShelf (sampleRate, 550.0, 0.55, shelfGain (-0.5f * tilt)),
             C::makeHighShelf (sampleRate, 550.0, 0.55, shelfGain (0.5f * tilt)) };
}

void ToneEqualiser::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    toneBankMix.reset (sampleRate, 0.025);
    toneBankMix.setCurrentAndTargetValue (0.0f);
}

bool ToneEqualiser::setBank (StereoBiquad (&bank)[numBands], const BandCoefficients& coefficients)
{
    bool passThrough = true;
    for (int band = 0; band < numBands; ++band)
    {
        bank[band].setCoefficients (coefficients[(size_t) band]);
        // Only the idle bank is redesigned, and its mix weight starts at zero, so clearing its
        // memories is not heard directly.
        bank[band].reset();
        // A bank counts as pass-through only when all four of its bands are.
        passThrough = passThrough && bank[band].isPassThrough();
    }
    return passThrough;
}

void ToneEqualiser::setToneEq (float tilt, float clarity, float depth)
{
    if (unchanged (lastTilt, tilt) && unchanged (lastClarity, clarity) && unchanged (lastDepth, depth))
        return;

    lastTilt = tilt;
    lastClarity = clarity;
    lastDepth = depth;

    // Redesigning during a crossfade would reset a bank that is still audible.
    if (! toneBankMix.isSmoothing())
    {
        // An older waiting request must not be designed after this newer one.
        toneEqPending = false;
        designToneEq (tilt, clarity, depth);
        return;
    }

    pendingTilt = tilt;
    pendingClarity = clarity;
    pendingDepth = depth;
    toneEqPending = true;
}

void ToneEqualiser::designToneEq (float tilt, float clarity, float depth)
{
    const auto coefficients = bandCoefficients (sampleRate, tilt, clarity, depth);
    // While A is active the mix rests at 0, so B is designed and the mix ramps to 1. The other
    // branch does the reverse.
    if (bankAActive)
    {
        bankPassThrough[1] = setBank (toneBankB, coefficients);
        toneBankMix.setTargetValue (1.0f);
        bankAActive = false;
    }
    else
    {
        bankPassThrough[0] = setBank (toneBankA, coefficients);
        toneBankMix.setTargetValue (0.0f);
        bankAActive = true;
    }
}

void ToneEqualiser::designToneEqNow (float tilt, float clarity, float depth)
{
    const auto coefficients = bandCoefficients (sampleRate, tilt, clarity, depth);
    bankPassThrough[0] = setBank (toneBankA, coefficients);
    bankPassThrough[1] = setBank (toneBankB, coefficients);
    bankAActive = true;
    toneEqPending = false;
    // Both banks hold the same design, so the mix jumps to A without a fade.
    toneBankMix.setCurrentAndTargetValue (0.0f);
}

void ToneEqualiser::designPendingIfIdle()
{
    if (toneEqPending && ! toneBankMix.isSmoothing())
    {
        toneEqPending = false;
        designToneEq (pendingTilt, pendingClarity, pendingDepth);
    }
}

// The four bands run in series (1, 2, 3, 0). Here each band works on its own sample of a pipeline:
// band 1 on sample i, band 2 on i - 1, band 3 on i - 2 and band 0 on i - 3, two bands to a register.
// Every band still sees its samples in order, so the result is the per-sample one.
void ToneEqualiser::processStanding (float* left, float* right, int numSamples, const SampleMix& m) noexcept
{
    using P = StereoPair;
    auto& bank = m.useBankB ? toneBankB : toneBankA;
    const bool passThrough = bankPassThrough[m.useBankB ? 1 : 0];
    if (passThrough)
        return;

    const auto write = [left, right] (int i, P y) noexcept
    {
        // When one pointer serves both channels, the left value is written last and is the one
        // kept.
        right[i] = y.right();
        left[i] = y.left();
    };
    // Four samples are needed to fill the pipeline, so shorter runs go through the plain chain.
    if (numSamples < 4)
    {
        for (int i = 0; i < numSamples; ++i)
            write (i, runChain (bank, false, P (left[i], right[i])));
        return;
    }

    // Filling the pipeline: samples 0 to 2 enter.
    P o1 = bank[1].process (P (left[0], right[0]));
    P o2 = bank[2].process (o1);
    o1 = bank[1].process (P (left[1], right[1]));
    P o3 = bank[3].process (o2);
    o2 = bank[2].process (o1);
    o1 = bank[1].process (P (left[2], right[2]));

    {
        // At i = 3, band 1 takes sample 3, band 2 takes band 1's output for sample 2, band 3 takes
        // band 2's output for sample 1, and band 0 finishes sample 0.
        simd::ChainedBiquads front (bank[1], bank[2]), back (bank[3], bank[0]);
        for (int i = 3; i < numSamples; ++i)
        {
            const auto frontOut = front.process (simd::joinPairs (P (left[i], right[i]), o1));
            const auto backOut = back.process (simd::joinPairs (o2, o3));
            o1 = simd::lowerPair (frontOut);
            o2 = simd::upperPair (frontOut);
            o3 = simd::lowerPair (backOut);
            write (i - 3, simd::upperPair (backOut));
        }
        // The chained filters work on copies of the memories, so these must be written back before
        // the draining steps use the banks.
        front.store();
        back.store();
    }

    // Draining it: the last three samples leave.
    const int n = numSamples;
    write (n - 3, bank[0].process (o3));
    o3 = bank[3].process (o2);
    o2 = bank[2].process (o1);
    write (n - 2, bank[0].process (o3));
    o3 = bank[3].process (o2);
    write (n - 1, bank[0].process (o3));
}
} // namespace quor
