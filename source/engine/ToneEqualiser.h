#pragma once

#include "engine/Biquad.h"

#include <array>
#include <limits>

namespace quor
{
/** Depth, tilt and clarity shelves of the compression path. Two coefficient banks are crossfaded
    over 25 ms whenever a setting changes, so that no running filter ever jumps its coefficients. */
class ToneEqualiser
{
public:
    static constexpr int numBands = 4;
    using BandCoefficients = std::array<juce::IIRCoefficients, numBands>;

    /** Band designs: 0 clarity shelf, 1 depth shelf, 2 and 3 the two halves of the tilt. */
    static BandCoefficients bandCoefficients (double sampleRate, float tilt, float clarity, float depth) noexcept;

    /** Sets the crossfade length for the sample rate; the banks stay as they are. */
    void prepare (double newSampleRate);

    /** A redesign request: designed at once when no crossfade runs, else kept until it ends. */
    void setToneEq (float tilt, float clarity, float depth);

    /** Designs the idle bank and starts the crossfade to it. */
    void designToneEq (float tilt, float clarity, float depth);

    /** Designs both banks at once, without a crossfade. */
    void designToneEqNow (float tilt, float clarity, float depth);

    /** At a block start: designs a waiting request once the crossfade has ended. */
    void designPendingIfIdle();

    struct SampleMix
    {
        bool crossfading;
        bool useBankB;
        float mix;
    };

    /** Advances the crossfade by one sample; the same value serves both channels. */
    SampleMix nextMix() noexcept
    {
        if (toneBankMix.isSmoothing())
            return { true, false, toneBankMix.getNextValue() };
        return { false, toneBankMix.getCurrentValue() >= 0.5f, 0.0f };
    }

    float processSample (int channel, float x, const SampleMix& m) noexcept
    {
        if (m.crossfading)
        {
            const float a = runChain (toneBankA, bankPassThrough[0], channel, x);
            const float b = runChain (toneBankB, bankPassThrough[1], channel, x);
            return (1.0f - m.mix) * a + m.mix * b;
        }
        return m.useBankB ? runChain (toneBankB, bankPassThrough[1], channel, x)
                          : runChain (toneBankA, bankPassThrough[0], channel, x);
    }

    Biquad toneBankA[numBands][2];
    Biquad toneBankB[numBands][2];
    juce::SmoothedValue<float> toneBankMix;
    bool bankAActive = true;
    bool toneEqPending = false;
    float pendingTilt = 0.0f, pendingClarity = 0.0f, pendingDepth = 0.0f;
    float lastTilt = std::numeric_limits<float>::quiet_NaN();
    float lastClarity = std::numeric_limits<float>::quiet_NaN();
    float lastDepth = std::numeric_limits<float>::quiet_NaN();

private:
    static float runChain (Biquad (&bank)[numBands][2], bool passThrough, int channel, float x) noexcept
    {
        // A flat bank is an exact identity whose memories stay at zero: skipping it changes nothing.
        if (passThrough)
            return x;
        x = bank[1][channel].processSample (x);
        x = bank[2][channel].processSample (x);
        x = bank[3][channel].processSample (x);
        return bank[0][channel].processSample (x);
    }

    /** Sets and clears a bank; returns whether it passes audio through unchanged. */
    static bool setBank (Biquad (&bank)[numBands][2], const BandCoefficients& coefficients);

    bool bankPassThrough[2] { false, false }; // A, B

    double sampleRate = 44100.0;
};
} // namespace quor
