/*
 * Keeps the detector's times: prepare clears the followers and sets fixed coefficients for the
 * sample rate, then prepareBlock, once per block, glides the "0C" and RMS times towards targets
 * from the release times, and followTimes rebuilds a coefficient only when its time moved.
 */
#include "engine/LevelDetector.h"

namespace quor
{
void LevelDetector::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    for (int ch = 0; ch < 2; ++ch)
    {
        zeroCFollower[ch] = 0.0f;
        peakFollower[ch] = 0.0f;
        rmsFirst[ch] = rmsSecond[ch] = 0.0f;
    }

    t1Ms = 3.0f;
    t1SmoothCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.008)));
    t2Ms = 12.0f;
    t2SmoothCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.012)));
    // Forgotten so that a new sample rate rebuilds both coefficients even when the times equal the
    // ones taken last.
    zeroCTime.forget();
    rmsTime.forget();
    followTimes();
    peakCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.002)));
}

void LevelDetector::prepareBlock (int type, float releaseTargetMs, float releaseCurrentMs) noexcept
{
    blockType = type;

    const float targetT1 = juce::jlimit (1.0f, 3.0f, 0.5f * releaseTargetMs);
    t1Ms = targetT1 + (t1Ms - targetT1) * t1SmoothCoef;
    // E.g. a current release of 100 ms aims the RMS time at 12 ms; from 200 ms up the target stays
    // at 24.
    const float targetT2 = juce::jlimit (3.0f, 24.0f, 0.12f * releaseCurrentMs);
    t2Ms = targetT2 + (t2Ms - targetT2) * t2SmoothCoef;
    followTimes();
}

void LevelDetector::followTimes() noexcept
{
    // The times glide to their targets and then stand: the coefficients follow only when they move.
    if (zeroCTime.moved (t1Ms))
        zeroCCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * t1Ms / 1000.0)));
    if (rmsTime.moved (t2Ms))
        rmsCoef[0] = rmsCoef[1] = static_cast<float> (std::exp (-1.0 / (sampleRate * t2Ms / 1000.0)));
}
} // namespace quor
