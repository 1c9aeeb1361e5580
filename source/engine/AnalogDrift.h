#pragma once

#include "engine/DriftRecord.h"

#include <juce_core/juce_core.h>

#include <array>

namespace quor
{
/** Slow random drift of gains, release and threshold, sized by the drive control. */
class AnalogDrift
{
public:
    struct Walker
    {
        float value = 1.0f;
        float target = 1.0f;
        float timeMs = 6.0f;
        float amount = 0.0003f;
        int holdBlocks = 0;

        // The glide coefficient per block and what it was made for: it only changes with them.
        double coef = 0.0;
        int coefBlockSize = 0;
        float coefTimeMs = -1.0f;
        double coefSampleRate = 0.0;
    };

    /** Reseeds the random source and draws the walkers' time constants. */
    void prepare (double newSampleRate, int newBlockSize);

    /** Advances the walkers by one block and returns the drift record. */
    DriftRecord nextBlock (bool dualMono, float drive) noexcept;

    /** One block step of a walker. */
    static void stepWalker (Walker& walker, juce::Random& rng, int blockSize, double sampleRate) noexcept;

    /** Test seam: makes every later prepare seed with this value instead of randomly, and
        reseeds now. The product never calls it. */
    void setSeedForTesting (juce::int64 seed) noexcept
    {
        fixedSeed = seed;
        hasFixedSeed = true;
        random.setSeed (seed);
    }

    const Walker& getWalker (int index) const noexcept { return walkers[(size_t) index]; }

private:
    juce::Random random { 0xFEED5EED };
    double sampleRate = 44100.0;
    int blockSize = 64;
    std::array<Walker, 6> walkers {};
    juce::int64 fixedSeed = 0;
    bool hasFixedSeed = false;
};

/** dB value of a drift ratio, limited to +-0.02 dB. */
float driftRatioToDb (float ratio) noexcept;
} // namespace quor
