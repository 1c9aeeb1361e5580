#include "engine/ToneEqualiser.h"

namespace quor
{
namespace
{
    float shelfGain (float db) noexcept { return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f; }

    bool unchanged (float last, float value) noexcept
    {
        return std::isfinite (last) && std::abs (last - value) <= 1.0e-6f;
    }
} // namespace

ToneEqualiser::BandCoefficients ToneEqualiser::bandCoefficients (double sampleRate, float tilt, float clarity,
                                                                 float depth) noexcept
{
    using C = juce::IIRCoefficients;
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
        bank[band].reset();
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
} // namespace quor
