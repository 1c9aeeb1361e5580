/*
 * Runs the program-dependent release envelope of DetectorAndGainComputer once per sample.
 * updateAutoReleaseEnvelopes steps two level followers, then for the linked envelope or for each
 * channel derives crest and steadiness. From these it sets the release phase shares and smooths
 * the block's attack, release and final coefficients towards crest-scaled targets before calling
 * updateAutoReleaseEnvelope. That function either attacks and arms two holds, counts a hold down,
 * or releases through phases 1 to 3 via startReleasePhases and advanceReleasePhase, never faster
 * than the floor coefficient h.
 */
#pragma once

#include "engine/DetectorAndGainComputer.h"

namespace quor
{
//==============================================================================
// The program-dependent release's envelope, per sample; inline, since in "2A" it sits on the chain
// from one sample's gain to the next one's detector input.
namespace autoReleaseDetail
{
    inline float lerp (float from, float to, float amount) noexcept { return from + (to - from) * amount; }

    inline int roundToInt (float x) noexcept { return static_cast<int> (std::round (x)); }

    // How peaky the detector value is against its RMS: 0 for a flat signal, 1 at a crest of 4.
    inline float crestOf (float value, float rms) noexcept
    {
        // Example: a value of 0.6 over an RMS of 0.2 is a ratio of 3 and gives 2/3; a near-silent
        // RMS counts as ratio 1 and gives 0.
        const float ratio = rms <= 1.0e-9f ? 1.0f : std::abs (value) / rms;
        return (juce::jlimit (1.0f, 4.0f, ratio) - 1.0f) / 3.0f;
    }

    // Near 1 for a steady signal (fast and slow followers agree), near 0 for a transient.
    inline float steadinessOf (float slow, float rise) noexcept
    {
        // Example: slow 0.5 with rise 0.5 gives 0.5; a falling level clamps rise near zero and
        // gives about 1, while slow 0 gives 0. The tiny constants keep the division defined when
        // both are zero.
        return slow / (slow + std::max (rise, 1.0e-12f) + 1.0e-20f);
    }
} // namespace autoReleaseDetail

forcedinline void DetectorAndGainComputer::updateAutoReleaseEnvelope (int channel, float x, float& env, float a,
                                                                      float b, float fc, int holdSamples, int& hold,
                                                                      int& secondHold, int ratioHold, float rho,
                                                                      float relMs, float h) noexcept
{
    if (x > env)
    {
        // The attack speeds up with the gap: a gap of 0.5 gives k = 1 and the plain coefficient a,
        // while a tiny gap gives about a tenth of its speed.
        const float k = 0.1f + 1.8f * (x - env);
        env = x + (env - x) * (1.0f - k * (1.0f - a));
        const int eighth = holdSamples / 8;
        // The second hold is an eighth of the main hold, capped by the ratio hold, and at least
        // one sample; example: 1152 hold samples give at most 144.
        secondHold = eighth < 1 ? 1 : std::min (ratioHold, eighth);
        hold = holdSamples;
        // Resetting the phase makes the next release start over at phase 1.
        releasePhase[channel] = 0;
        phaseCountdown[channel] = 0;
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

    // Phase 0 means no release since the last attack, so the phases start with the shares set for
    // this sample.
    if (releasePhase[channel] == 0)
        startReleasePhases (channel, relMs, phase1Share[channel], phase2Share[channel]);

    // floorShare moves from phase2FloorLow for a transient to phase2FloorHigh for a steady signal.
    const float floorShare = juce::jlimit (
        0.0f, 0.999f, autoReleaseDetail::lerp (phase2FloorLow, phase2FloorHigh, juce::jlimit (0.0f, 1.0f, rho)));
    float r = b;
    // Phases 2 and 3 derive from the final coefficient: with fc = 0.999 and floorShare 0.4, phase
    // 3 gives 0.9994 and phase 2 gives 0.99985; phase 1 keeps b.
    if (releasePhase[channel] == 2)
        r = 1.0f - 0.25f * (1.0f - floorShare) * (1.0f - fc);
    else if (releasePhase[channel] == 3)
        r = 1.0f - (1.0f - floorShare) * (1.0f - fc);

    // No phase releases faster than the user's release time allows.
    env = x + (env - x) * std::max (h, r);
    advanceReleasePhase (channel);
}

forcedinline void DetectorAndGainComputer::updateAutoReleaseEnvelopes (const float levels[2], const float rms[2],
                                                                       float vL, float vR, const DetectorSample& s,
                                                                       bool stereo, bool linked) noexcept
{
    // In mono the right follower tracks the left input.
    const float magnitude[2] { std::abs (vL), std::abs (stereo ? vR : vL) };
    for (int ch = 0; ch < 2; ++ch)
    {
        slowFollower[ch] = magnitude[ch] + (slowFollower[ch] - magnitude[ch]) * autoReleaseSlowCoef;
        fastFollower[ch] = magnitude[ch] + (fastFollower[ch] - magnitude[ch]) * autoReleaseFastCoef;
    }

    const float relMs = s.releaseMs;
    // The user's release time is clamped to 10 to 1500 ms before its floor coefficient is looked
    // up.
    const float h = autoReleaseFloor (juce::jlimit (10.0f, 1500.0f, relMs));

    // One envelope: its timing slot, phase channel, level and envelope, with the crest and steadiness seen.
    const auto update = [this, relMs, h] (int slot, int channel, float x, float& env, float crest, float rho)
                            QUOR_INLINE_LAMBDA
    {
        // Example: crest 0 gives shares 0.25 and 0.1; crest 1 gives 0.35 and 0.35.
        const float share1 = juce::jlimit (0.05f, 0.6f, 0.25f + 0.1f * crest);
        const float share2 = juce::jlimit (0.05f, 0.5f, 0.1f + 0.25f * crest);
        phase1Share[channel] = share1;
        phase2Share[channel] = share2;

        // kSlow rises from 0 at steadiness 0.6 to 0.308 at 1; kFast rises from 0 at 0.4 to 0.2 at
        // 0.
        const float kSlow = rho > 0.6f ? juce::jlimit (0.0f, 1.0f, (rho - 0.6f) / 0.4f) * 0.35f * 0.88f : 0.0f;
        const float kFast = rho < 0.4f ? juce::jlimit (0.0f, 1.0f, (0.4f - rho) / 0.4f) * 0.2f : 0.0f;

        const auto& timing = releaseTimings[slot];
        float* smoothed = smoothedTiming + 3 * slot;
        // A peaky signal lowers the attack and release coefficients, making them faster: at crest
        // 1 they scale by 0.75 and 0.6.
        const float targets[3] { timing.attackCoef * (1.0f - 0.25f * crest), timing.releaseCoef * (1.0f - 0.4f * crest),
                                 timing.finalCoef };
        // A per-sample one-pole glide, so new block timings do not jump at a block boundary.
        for (int i = 0; i < 3; ++i)
            smoothed[i] = targets[i] + (smoothed[i] - targets[i]) * timingSmoothCoef;

        // Transients release faster in the first phase, steady tones slower in the last.
        const float b = smoothed[1] + (0.001f - smoothed[1]) * kFast;
        const float fc = smoothed[2] + (1.0f - smoothed[2]) * kSlow;
        // The ratio hold only counts on an attack.
        int ratioHold = 0;
        if (x > env)
        {
            const float holdMs = holdMinMs + (holdMaxMs - holdMinMs) * juce::jlimit (0.0f, 1.0f, rho);
            // The ratio hold grows from holdMinMs for a transient to holdMaxMs for a steady
            // signal, converted to samples.
            ratioHold = autoReleaseDetail::roundToInt (holdMs * static_cast<float> (sampleRate) * 0.001f);
        }

        updateAutoReleaseEnvelope (channel, x, env, smoothed[0], b, fc, timing.holdSamples, holdCounter[channel],
                                   secondHoldCounter[channel], ratioHold, rho, relMs, h);
        // Keeps the envelope strictly positive.
        env = std::max (env, 1.0e-9f);
    };

    if (linked)
    {
        // Linked: the peakier crest, larger slow follower and larger rise of the two channels
        // steer one envelope driven by the louder level.
        const float crest = std::max (autoReleaseDetail::crestOf (vL, rms[0]), autoReleaseDetail::crestOf (vR, rms[1]));
        const float slow = std::max (slowFollower[0], slowFollower[1]);
        const float rise = std::max (fastFollower[0] - slowFollower[0], fastFollower[1] - slowFollower[1]);
        update (2, 0, std::max (levels[0], levels[1]), linkedEnvelope, crest,
                autoReleaseDetail::steadinessOf (slow, rise));
        // Channel 1's phase shares copy channel 0's so both phase slots agree.
        phase1Share[1] = phase1Share[0];
        phase2Share[1] = phase2Share[0];
        envelope[0] = envelope[1] = linkedEnvelope;
        return;
    }

    const int channels = stereo ? 2 : 1;
    const float values[2] { vL, vR };
    // Mono runs only channel 0 and then copies it to channel 1.
    for (int ch = 0; ch < channels; ++ch)
        update (ch, ch, levels[ch], envelope[ch], autoReleaseDetail::crestOf (values[ch], rms[ch]),
                autoReleaseDetail::steadinessOf (slowFollower[ch], fastFollower[ch] - slowFollower[ch]));
    if (! stereo)
        envelope[1] = envelope[0];
}
} // namespace quor
