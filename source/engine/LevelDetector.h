#pragma once

#include "engine/GainComputer.h"
#include "engine/simd/Lanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quor
{
/** What the level detector made of one sample. */
struct DetectedLevels
{
    float input[2]; // the detector values, L and R
    float level[2]; // the levels the envelope follows
    float rms[2]; // the RMS, which the program-dependent release reads
};

/** The detector's level: a two-stage RMS and a peak follower blended by the detector setting, and for
    "0C" under the program-dependent release a slower follower of its own. The RMS and the "0C" times
    glide with the release time. */
class LevelDetector
{
public:
    /** Clears the followers and sets the coefficients for the sample rate. */
    void prepare (double newSampleRate) noexcept;

    /** Once per block: the type and the gliding times with their coefficients. */
    void prepareBlock (int type, float releaseTargetMs, float releaseCurrentMs) noexcept;

    /** Levels of one sample. `blend` is 0 for RMS, 1 for peak. In mono only L is computed and R
        copies it. */
    QUOR_ALWAYS_INLINE DetectedLevels detect (float vL, float vR, float blend, bool stereo, bool autoRelease) noexcept;

    /** Times and coefficients as they stand, for the tests of their glide. */
    float zeroCTimeMs() const noexcept { return t1Ms; }
    float zeroCCoefficient() const noexcept { return zeroCCoef; }
    float rmsTimeMs() const noexcept { return t2Ms; }
    float rmsCoefficient (int channel) const noexcept { return rmsCoef[channel]; }

    /** The followers' states of a channel. */
    struct States
    {
        float rmsFirst, rmsSecond, peak;
    };
    States statesOf (int channel) const noexcept
    {
        return { rmsFirst[channel], rmsSecond[channel], peakFollower[channel] };
    }

private:
    void followTimes() noexcept;

    float t1Ms = 1.0f;
    float t1SmoothCoef = 0.0f;
    float zeroCFollower[2] { 0.0f, 0.0f };
    float zeroCCoef = 0.0f;
    InputMemo<1> zeroCTime; // the t1Ms that zeroCCoef was made for

    alignas (8) float rmsFirst[2] { 0.0f, 0.0f }; // first stage, L and R
    alignas (8) float rmsSecond[2] { 0.0f, 0.0f }; // second stage, L and R
    float t2Ms = 8.0f;
    InputMemo<1> rmsTime; // the t2Ms that rmsCoef was made for
    float t2SmoothCoef = 0.0f;
    float rmsCoef[2] { 0.0f, 0.0f };
    alignas (8) float peakFollower[2] { 0.0f, 0.0f };
    float peakCoef = 0.0f;

    int blockType = type3A;
    double sampleRate = 44100.0;
};

//==============================================================================
inline QUOR_ALWAYS_INLINE DetectedLevels LevelDetector::detect (float vL, float vR, float dp, bool stereo,
                                                                bool autoRelease) noexcept
{
    DetectedLevels detected { { vL, vR }, {}, {} };
    float* const levels = detected.level;
    float* const rms = detected.rms;

    // A pure peak detector does not need the root; the RMS states keep running all the same.
    const bool needRms = dp != 1.0f || autoRelease;
    const float c = rmsCoef[0];
    const int count = stereo ? 2 : 1;
    if (stereo)
    {
        // Both channels at once, step for step as the left channel alone below.
        using P = StereoPair;
        const P v (vL, vR), coef = P::both (c);
        const P square = v * v;
        const P first = square + (loadPair (rmsFirst) - square) * coef;
        storePair (rmsFirst, first);
        const P second = first + (loadPair (rmsSecond) - first) * coef + P::both (1.0e-20f);
        storePair (rmsSecond, second);
        const P root = needRms ? sqrt (second) : P();
        const P magnitude = abs (v);
        const P peak = magnitude + (loadPair (peakFollower) - magnitude) * P::both (peakCoef);
        storePair (peakFollower, peak);
        const P level = min (max (P::both (1.0f - dp) * root + P::both (dp) * peak, P()), P::both (10.0f));
        rms[0] = root.left();
        rms[1] = root.right();
        levels[0] = level.left();
        levels[1] = level.right();
    }
    else
    {
        const float square = vL * vL;
        rmsFirst[0] = square + (rmsFirst[0] - square) * c;
        rmsSecond[0] = rmsFirst[0] + (rmsSecond[0] - rmsFirst[0]) * c + 1.0e-20f;
        rms[0] = rms[1] = needRms ? std::sqrt (rmsSecond[0]) : 0.0f;
        const float magnitude = std::abs (vL);
        peakFollower[0] = magnitude + (peakFollower[0] - magnitude) * peakCoef;
        const float blend = (1.0f - dp) * rms[0] + dp * peakFollower[0];
        levels[0] = levels[1] = std::min (std::max (blend, 0.0f), 10.0f);
    }

    if (autoRelease && blockType == type0C)
    {
        for (int ch = 0; ch < count; ++ch)
        {
            const float a = std::abs (ch == 0 ? vL : vR);
            zeroCFollower[ch] = a + (zeroCFollower[ch] - a) * zeroCCoef;
            levels[ch] = juce::jlimit (0.0f, 10.0f, zeroCFollower[ch] + (levels[ch] - zeroCFollower[ch]) * dp);
        }
        if (! stereo)
            levels[1] = levels[0];
    }
    return detected;
}
} // namespace quor
