#pragma once

#include "engine/EngineMath.h"

#include <juce_core/juce_core.h>

namespace quor
{
/** Lifts quiet passages while the detector envelope lies below the threshold, less the more the
    compressor already reduces, with slow and rate-limited changes. */
class DetailStage
{
public:
    /** Clears the lift: no boost, armed, unity gain. */
    void reset() noexcept;

    /** Once per block while detail is active: the one-pole and rate-limit coefficients. */
    void prepareBlock (double sampleRate, float releaseTargetMs) noexcept;

    /** One sample with amount above 0.01. `envelope` and `gainDb` are the detector's per channel. */
    void process (float amount, const float envelope[2], const float gainDb[2], float thresholdDb, bool stereo,
                  bool linked) noexcept;

    /** One sample with amount at or below 0.01: both channels glide to no lift. */
    void rampOut() noexcept;

    /** A run of samples, the same as `process` for each sample whose amount lies above 0.01 and
        `rampOut` for the others; every sample's detailGain goes to gains[0] and gains[1]. The
        envelopes and gain changes are per channel, as for `process`. */
    void processBlock (const float* amounts, const float* const envelopes[2], const float* const gainDb[2],
                       float thresholdDb, bool stereo, bool linked, float* const gains[2], int n) noexcept;

    /** Carries the lift across a switch between linked and dual-mono stereo. */
    void switchedToIndependent() noexcept;
    void switchedToLinked() noexcept;

    float detailGain[2] { 1.0f, 1.0f };
    float detailBoostDb[2] { 0.0f, 0.0f };
    bool detailArmed[2] { true, true };

    float riseCoef = 0.0f;
    float fallCoef = 0.0f;
    float disarmedCoef = 0.0f;
    float riseLimitDb = 0.0f;
    float fallLimitArmedDb = 0.0f;
    float fallLimitDisarmedDb = 0.0f;

private:
    InputMemo<2, double> preparedFor; // sample rate and release target

    void step (int channel, float target, float coef, float fallLimit) noexcept
    {
        detailBoostDb[channel] = nextBoost (detailBoostDb[channel], target, coef, fallLimit, riseLimitDb);
    }

    static float nextBoost (float boost, float target, float coef, float fallLimit, float riseLimit) noexcept
    {
        float y = target + (boost - target) * coef;
        const float floorDb = boost - fallLimit;
        if (y < floorDb)
            y = floorDb;
        else
            y = std::min (y, boost + riseLimit);
        return std::max (y, 0.0f);
    }

    /** One channel over a run: boosts from the targets where the amount lies above 0.01, the
        glide to no lift elsewhere, then the gains. */
    void runChannel (int channel, const float* amounts, const float* levelsDb, const float* targetsArmed,
                     const float* targetsDisarmed, float thresholdDb, float* gains, int n) noexcept;

    // The boost's gain, computed again only when the boost moved: it rests for long stretches.
    using BoostGain = Memo<float>;
    static QUOR_ALWAYS_INLINE float gainOf (float boostDb, BoostGain& memo) noexcept
    {
        return memo.of (boostDb, [] (float db) { return dbToGainRounded (db); });
    }

    float gainOfBoost (int channel) noexcept { return gainOf (detailBoostDb[channel], boostGain[channel]); }

    BoostGain boostGain[2];
};
} // namespace quor
