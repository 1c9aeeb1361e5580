#pragma once

#include "engine/EngineMath.h"
#include "engine/LevelDetector.h"
#include "engine/ReleaseEnvelope.h"
#include "engine/simd/Lanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quor
{
/** Per-block memory of the programme for the program-dependent release. */
struct ReleaseTracker
{
    float fast = 0.0f;
    float slow = 0.0f;
    float transient = 0.0f;
    float fastCoef = 0.0f;
    float slowCoef = 0.0f;
    float transientUpCoef = 0.0f;
    float transientDownCoef = 0.0f;
    int holdLeft = 0;

    void prepare (double sampleRate) noexcept;
    void restart (float level) noexcept;
};

/** Timing of the program-dependent release for one block. */
struct ReleaseTiming
{
    float attackCoef = 1.0f;
    float releaseCoef = 1.0f;
    float finalCoef = 1.0f;
    int holdSamples = 0;
};

/** Levels and gains of the last block that steer the program-dependent release. */
struct ReleaseStatistics
{
    float levelL = 0.0f, levelR = 0.0f, levelLinked = 0.0f;
    float gainDbL = 0.0f, gainDbR = 0.0f, gainDbLinked = 0.0f;
};

/** Program-dependent release timing for one block from its level and deepest gain change (dB). */
ReleaseTiming computeReleaseTiming (int timingType, float level, float gainDb, double sampleRate,
                                    ReleaseTracker& tracker) noexcept;

/** Timing type of the program-dependent release by compressor type. */
int releaseTimingTypeFor (int type) noexcept;

/** The timing of one sample of the program-dependent release envelope. */
struct AutoReleaseStep
{
    float attackCoef = 1.0f;
    float releaseCoef = 1.0f; // phase 1
    float finalCoef = 1.0f; // phase 3; phase 2 releases at a quarter of its speed
    int holdSamples = 0; // held after an attack
    int ratioHoldSamples = 0; // longest second hold; counts only on an attack
    float steadiness = 0.0f; // near 1 for a steady signal, near 0 for a transient
    float releaseMs = 100.0f; // the user's release time, of which the phases take their shares
    float fastestCoef = 0.0f; // no phase releases faster than this (the user's release time)
};

// The program-dependent release's envelope, per sample; inline, since in "2A" it sits on the chain
// from one sample's gain to the next one's detector input.
namespace autoReleaseDetail
{
    inline float lerp (float from, float to, float amount) noexcept { return from + (to - from) * amount; }

    inline int roundToInt (float x) noexcept { return static_cast<int> (std::round (x)); }

    // How peaky the detector value is against its RMS: 0 for a flat signal, 1 at a crest of 4.
    inline float crestOf (float value, float rms) noexcept
    {
        const float ratio = rms <= 1.0e-9f ? 1.0f : std::abs (value) / rms;
        return (juce::jlimit (1.0f, 4.0f, ratio) - 1.0f) / 3.0f;
    }

    // Near 1 for a steady signal (fast and slow followers agree), near 0 for a transient.
    inline float steadinessOf (float slow, float rise) noexcept
    {
        return slow / (slow + std::max (rise, 1.0e-12f) + 1.0e-20f);
    }
} // namespace autoReleaseDetail

/** The program-dependent release: per block, attack, release and final times and a hold from the last
    block's levels and gains; per sample, holds after an attack and three release phases, shaped by the
    programme's crest and steadiness. It moves the detector's envelope in place of the standard release. */
class AutoRelease
{
public:
    /** Clears every state and sets the coefficients for the sample rate. */
    void prepare (double newSampleRate) noexcept;

    /** Once per block while on: the timings from the last block's statistics. */
    void computeBlockTimings (int type) noexcept;

    /** The last block's levels and gains, which the next block's timings follow. */
    void setStatistics (const ReleaseStatistics& s) noexcept { statistics = s; }
    void clearStatistics() noexcept { statistics = {}; }

    /** At a dual-mono switch: the holds shortened to 50 ms and the trackers restarted at the envelopes
        as they now stand. */
    void handOver (float envelopeL, float envelopeR, float linkedEnvelope) noexcept;

    /** One sample of the envelope: L and R, or the linked one, towards the levels. */
    QUOR_ALWAYS_INLINE void update (const DetectedLevels& detected, const DetectorSample& s, bool stereo, bool linked,
                                    ReleaseEnvelope& envelope) noexcept;

    /** One sample of one channel's envelope towards `level`. */
    QUOR_ALWAYS_INLINE void updateAutoReleaseEnvelope (int channel, float level, float& envelope,
                                                       const AutoReleaseStep& step, ReleasePhases& phases) noexcept;

    const ReleaseTracker& tracker (int index) const noexcept { return trackers[index]; }
    int holdLeft (int channel) const noexcept { return holdCounter[channel]; }
    int secondHoldLeft (int channel) const noexcept { return secondHoldCounter[channel]; }

    /** The slow and fast level followers of a channel. */
    struct Followers
    {
        float slow, fast;
    };
    Followers followersOf (int channel) const noexcept { return { slowFollower[channel], fastFollower[channel] }; }

private:
    // t60Coef of the release floor, remembered while the release time stands.
    float releaseFloor (float ms) noexcept
    {
        return floorCoef.of (ms, [this] (float t) noexcept { return t60Coef (sampleRate, t); });
    }

    // Level followers (40 ms and 8 ms) that tell steady tones from transients.
    float slowCoef = 0.0f;
    float fastCoef = 0.0f;
    float slowFollower[2] { 0.0f, 0.0f };
    float fastFollower[2] { 0.0f, 0.0f };

    ReleaseTracker trackers[3]; // L, R, linked
    ReleaseTiming timings[3]; // L, R, linked
    float smoothedTiming[9] { 1, 1, 1, 1, 1, 1, 1, 1, 1 }; // attack, release, final of L, R, linked
    float timingSmoothMs = 10.0f;
    float timingSmoothCoef = 0.0f;
    ReleaseStatistics statistics;

    int holdCounter[2] { 0, 0 };
    int secondHoldCounter[2] { 0, 0 };

    float holdMinMs = 4.0f;
    float holdMaxMs = 8.0f;
    float phase2FloorLow = 0.35f;
    float phase2FloorHigh = 0.45f;

    Memo<float> floorCoef;

    double sampleRate = 44100.0;
};

//==============================================================================
inline QUOR_ALWAYS_INLINE void AutoRelease::updateAutoReleaseEnvelope (int channel, float x, float& env,
                                                                       const AutoReleaseStep& step,
                                                                       ReleasePhases& phases) noexcept
{
    int& hold = holdCounter[channel];
    int& secondHold = secondHoldCounter[channel];
    if (x > env)
    {
        const float k = 0.1f + 1.8f * (x - env);
        env = x + (env - x) * (1.0f - k * (1.0f - step.attackCoef));
        const int eighth = step.holdSamples / 8;
        secondHold = eighth < 1 ? 1 : std::min (step.ratioHoldSamples, eighth);
        hold = step.holdSamples;
        phases.attack (channel);
        return;
    }

    if (hold > 0)
    {
        --hold;
        return;
    }
    if (secondHold > 0)
    {
        --secondHold;
        return;
    }

    if (phases.phaseOf (channel) == 0)
        phases.startReleasePhases (channel, step.releaseMs, phases.share1Of (channel), phases.share2Of (channel));

    const float floorShare = juce::jlimit (
        0.0f, 0.999f,
        autoReleaseDetail::lerp (phase2FloorLow, phase2FloorHigh, juce::jlimit (0.0f, 1.0f, step.steadiness)));
    const float fc = step.finalCoef;
    float r = step.releaseCoef;
    if (phases.phaseOf (channel) == 2)
        r = 1.0f - 0.25f * (1.0f - floorShare) * (1.0f - fc);
    else if (phases.phaseOf (channel) == 3)
        r = 1.0f - (1.0f - floorShare) * (1.0f - fc);

    // No phase releases faster than the user's release time allows.
    env = x + (env - x) * std::max (step.fastestCoef, r);
    phases.advance (channel);
}

inline QUOR_ALWAYS_INLINE void AutoRelease::update (const DetectedLevels& detected, const DetectorSample& s,
                                                    bool stereo, bool linked, ReleaseEnvelope& envelope) noexcept
{
    const float* const levels = detected.level;
    const float* const rms = detected.rms;
    const float vL = detected.input[0], vR = detected.input[1];
    const float magnitude[2] { std::abs (vL), std::abs (stereo ? vR : vL) };
    for (int ch = 0; ch < 2; ++ch)
    {
        slowFollower[ch] = magnitude[ch] + (slowFollower[ch] - magnitude[ch]) * slowCoef;
        fastFollower[ch] = magnitude[ch] + (fastFollower[ch] - magnitude[ch]) * fastCoef;
    }

    const float relMs = s.releaseMs;
    const float h = releaseFloor (juce::jlimit (10.0f, 1500.0f, relMs));
    ReleasePhases& phases = envelope.releasePhases();

    // One envelope: its timing slot, phase channel, level and envelope, with the crest and steadiness seen.
    const auto update = [this, relMs, h, &phases] (int slot, int channel, float x, float& env, float crest, float rho)
                            QUOR_ALWAYS_INLINE
    {
        const float share1 = juce::jlimit (0.05f, 0.6f, 0.25f + 0.1f * crest);
        const float share2 = juce::jlimit (0.05f, 0.5f, 0.1f + 0.25f * crest);
        phases.setShares (channel, share1, share2);

        const float kSlow = rho > 0.6f ? juce::jlimit (0.0f, 1.0f, (rho - 0.6f) / 0.4f) * 0.35f * 0.88f : 0.0f;
        const float kFast = rho < 0.4f ? juce::jlimit (0.0f, 1.0f, (0.4f - rho) / 0.4f) * 0.2f : 0.0f;

        const auto& timing = timings[slot];
        float* smoothed = smoothedTiming + 3 * slot;
        const float targets[3] { timing.attackCoef * (1.0f - 0.25f * crest), timing.releaseCoef * (1.0f - 0.4f * crest),
                                 timing.finalCoef };
        for (int i = 0; i < 3; ++i)
            smoothed[i] = targets[i] + (smoothed[i] - targets[i]) * timingSmoothCoef;

        AutoReleaseStep step;
        step.attackCoef = smoothed[0];
        // Transients release faster in the first phase, steady tones slower in the last.
        step.releaseCoef = smoothed[1] + (0.001f - smoothed[1]) * kFast;
        step.finalCoef = smoothed[2] + (1.0f - smoothed[2]) * kSlow;
        step.holdSamples = timing.holdSamples;
        // The ratio hold only counts on an attack.
        if (x > env)
        {
            const float holdMs = holdMinMs + (holdMaxMs - holdMinMs) * juce::jlimit (0.0f, 1.0f, rho);
            step.ratioHoldSamples = autoReleaseDetail::roundToInt (holdMs * static_cast<float> (sampleRate) * 0.001f);
        }
        step.steadiness = rho;
        step.releaseMs = relMs;
        step.fastestCoef = h;

        updateAutoReleaseEnvelope (channel, x, env, step, phases);
        env = std::max (env, 1.0e-9f);
    };

    float* const value = envelope.values();
    if (linked)
    {
        float& linkedValue = envelope.linkedRef();
        const float crest = std::max (autoReleaseDetail::crestOf (vL, rms[0]), autoReleaseDetail::crestOf (vR, rms[1]));
        const float slow = std::max (slowFollower[0], slowFollower[1]);
        const float rise = std::max (fastFollower[0] - slowFollower[0], fastFollower[1] - slowFollower[1]);
        update (2, 0, std::max (levels[0], levels[1]), linkedValue, crest,
                autoReleaseDetail::steadinessOf (slow, rise));
        phases.setShares (1, phases.share1Of (0), phases.share2Of (0));
        value[0] = value[1] = linkedValue;
        return;
    }

    const int channels = stereo ? 2 : 1;
    const float values[2] { vL, vR };
    for (int ch = 0; ch < channels; ++ch)
        update (ch, ch, levels[ch], value[ch], autoReleaseDetail::crestOf (values[ch], rms[ch]),
                autoReleaseDetail::steadinessOf (slowFollower[ch], fastFollower[ch] - slowFollower[ch]));
    if (! stereo)
        value[1] = value[0];
}
} // namespace quor
