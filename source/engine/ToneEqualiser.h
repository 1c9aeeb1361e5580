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

    /** True when the bank that a sample mix outside a crossfade selects passes audio unchanged. */
    bool isPassThrough (const SampleMix& m) const noexcept
    {
        return ! m.crossfading && bankPassThrough[m.useBankB ? 1 : 0];
    }

    /** Both channels. */
    StereoPair process (StereoPair y, const SampleMix& m) noexcept
    {
        if (m.crossfading)
        {
            const auto a = runChain (toneBankA, bankPassThrough[0], y);
            const auto b = runChain (toneBankB, bankPassThrough[1], y);
            return StereoPair::both (1.0f - m.mix) * a + StereoPair::both (m.mix) * b;
        }
        return m.useBankB ? runChain (toneBankB, bankPassThrough[1], y) : runChain (toneBankA, bankPassThrough[0], y);
    }

    /** A run of samples in place through the bank that a standing mix selects, the same samples as
        `process` gives one by one. A mono run passes the same pointer twice. */
    void processStanding (float* left, float* right, int numSamples, const SampleMix& m) noexcept;

    /** One channel on its own. */
    float processSample (int channel, float x, const SampleMix& m) noexcept
    {
        const auto chain = [channel, x] (StereoBiquad (&bank)[numBands], bool passThrough)
        {
            if (passThrough)
                return x;
            float v = x;
            for (int band : { 1, 2, 3, 0 })
                v = bank[band].processSample (channel, v);
            return v;
        };
        if (m.crossfading)
            return (1.0f - m.mix) * chain (toneBankA, bankPassThrough[0])
                   + m.mix * chain (toneBankB, bankPassThrough[1]);
        return m.useBankB ? chain (toneBankB, bankPassThrough[1]) : chain (toneBankA, bankPassThrough[0]);
    }

    StereoBiquad toneBankA[numBands];
    StereoBiquad toneBankB[numBands];
    juce::SmoothedValue<float> toneBankMix;
    bool bankAActive = true;
    bool toneEqPending = false;
    float pendingTilt = 0.0f, pendingClarity = 0.0f, pendingDepth = 0.0f;
    float lastTilt = std::numeric_limits<float>::quiet_NaN();
    float lastClarity = std::numeric_limits<float>::quiet_NaN();
    float lastDepth = std::numeric_limits<float>::quiet_NaN();

private:
    static StereoPair runChain (StereoBiquad (&bank)[numBands], bool passThrough, StereoPair y) noexcept
    {
        // A flat bank is an exact identity whose memories stay at zero: skipping it changes nothing.
        if (passThrough)
            return y;
        return bank[0].process (bank[3].process (bank[2].process (bank[1].process (y))));
    }

    /** Sets and clears a bank; returns whether it passes audio through unchanged. */
    static bool setBank (StereoBiquad (&bank)[numBands], const BandCoefficients& coefficients);

    bool bankPassThrough[2] { false, false }; // A, B

    double sampleRate = 44100.0;
};
} // namespace quor
