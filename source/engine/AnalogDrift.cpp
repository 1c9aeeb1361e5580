/*
 * Slow random drift of gains, release time and threshold, changed once per block. prepare seeds
 * the shared random source and draws each walker's time constant. nextBlock then sizes every
 * walker from the drive, steps them through stepWalker and packs their values into a DriftRecord.
 * Both channels' gains follow walker 0, or walkers 1 and 2 in dual mono; the output follows walker
 * 3, the release follows walker 5, and the threshold offset is derived from walker 3.
 */
#include "engine/AnalogDrift.h"

#include <cmath>

namespace quor
{
void AnalogDrift::prepare (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = juce::jmax (1, newBlockSize);
    if (hasFixedSeed)
        random.setSeed (fixedSeed);
    else
        random.setSeedRandomly();

    static constexpr float base[6] = { 6.0f, 4.0f, 4.0f, 3.0f, 6.0f, 8.0f };
    static constexpr float spread[6] = { 4.0f, 4.0f, 4.0f, 3.0f, 6.0f, 4.0f };
    for (size_t i = 0; i < walkers.size(); ++i)
    {
        auto& w = walkers[i];
        // Time constants are never below 1 ms; walker 0, for instance, lands in 6 to 10 ms.
        w.timeMs = juce::jmax (1.0f, base[i] + spread[i] * random.nextFloat());
        w.value = 1.0f;
        w.target = 1.0f;
        w.holdBlocks = 0;
    }
}

void AnalogDrift::stepWalker (Walker& w, juce::Random& rng, int blockSize, double sampleRate) noexcept
{
    if (w.holdBlocks <= 0)
    {
        w.target = 1.0f + (2.0f * rng.nextFloat() - 1.0f) * w.amount;
        // The new target is held for 0, 1 or 2 more blocks before another is drawn.
        w.holdBlocks = rng.nextInt (3);
    }
    else
    {
        --w.holdBlocks;
    }

    if (blockSize != w.coefBlockSize || w.timeMs != w.coefTimeMs || sampleRate != w.coefSampleRate)
    {
        w.coefBlockSize = blockSize;
        w.coefTimeMs = w.timeMs;
        w.coefSampleRate = sampleRate;
        // For example, 512 samples with 6 ms at 48 kHz (288 samples) give exp(-1.78), about 0.17,
        // so one block closes about 83 % of the gap.
        w.coef = std::exp (-(double) blockSize / juce::jmax (w.timeMs * 0.001 * sampleRate, 1.0));
    }
    w.value = w.value + (w.target - w.value) * (float) (1.0 - w.coef);
    w.value = juce::jlimit (1.0f - 5.0f * w.amount, 1.0f + 5.0f * w.amount, w.value);
}

DriftRecord AnalogDrift::nextBlock (bool dualMono, float drive) noexcept
{
    DriftRecord record;

    // At full drive in dual mono the amount is 0.003, so walker 0's targets stay within 1 ± 0.003.
    const auto a = juce::jlimit (0.0f, 1.0f, drive) * (dualMono ? 0.003f : 0.0003f);
    static constexpr float share[6] = { 1.0f, 1.0f, 1.0f, 0.8f, 0.6f, 0.5f };
    for (size_t i = 0; i < walkers.size(); ++i)
        walkers[i].amount = juce::jmax (0.0f, share[i] * a);

    // The draws come in a fixed order from one source, so a fixed seed repeats the same drift.
    // Walkers 1 and 2 move only in dual mono and otherwise keep their values.
    for (auto i : { 0, 3, 4, 5 })
        stepWalker (walkers[(size_t) i], random, blockSize, sampleRate);
    if (dualMono)
    {
        stepWalker (walkers[1], random, blockSize, sampleRate);
        stepWalker (walkers[2], random, blockSize, sampleRate);
    }

    const auto left = dualMono ? walkers[1].value : walkers[0].value;
    const auto right = dualMono ? walkers[2].value : walkers[0].value;
    for (auto* channels : { record.inputGain, record.drive, record.detector, record.transformer })
    {
        channels[0] = left;
        channels[1] = right;
    }
    record.output = walkers[3].value;
    // A walker at rest (no drive) stays at exactly 1, whose power is 1: no library call per block then.
    record.releaseTime = walkers[5].value == 1.0f ? 1.0f : std::pow (walkers[5].value, 0.3f);

    random.nextFloat(); // a draw whose value nothing uses; it keeps the sequence of draws
    const auto w3 = walkers[3].value;
    // A random choice takes either walker 3's ratio or its mirror around 1, so the offset can go
    // either way.
    record.thresholdOffsetDb = driftRatioToDb (random.nextBool() ? w3 : 2.0f - w3);
    return record;
}

float driftRatioToDb (float ratio) noexcept
{
    if (std::isnan (ratio))
        return -0.02f;
    const auto r = juce::jlimit (0.5f, 2.0f, ratio);
    if (r == 1.0f)
        return 0.0f; // the resting ratio, without a logarithm
    // For example, a ratio of 1.0003 gives about 0.0026 dB, well inside the ±0.02 dB limit.
    const auto d = juce::jmax (20.0f * std::log10 (r), -100.0f);
    return juce::jlimit (-0.02f, 0.02f, d);
}
} // namespace quor
