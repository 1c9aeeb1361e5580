// The program-dependent release of the detector: per-block timing from the last block's levels and
// gains, holds after an attack and three release phases.
#include "engine/DetectorAndGainComputer.h"

namespace quor
{
namespace
{
    float lerp (float from, float to, float amount) noexcept { return from + (to - from) * amount; }

    int roundToInt (float x) noexcept { return static_cast<int> (std::round (x)); }

    // How peaky the detector value is against its RMS: 0 for a flat signal, 1 at a crest of 4.
    float crestOf (float value, float rms) noexcept
    {
        const float ratio = rms <= 1.0e-9f ? 1.0f : std::abs (value) / rms;
        return (juce::jlimit (1.0f, 4.0f, ratio) - 1.0f) / 3.0f;
    }

    // Near 1 for a steady signal (fast and slow followers agree), near 0 for a transient.
    float steadinessOf (float slow, float rise) noexcept
    {
        return slow / (slow + std::max (rise, 1.0e-12f) + 1.0e-20f);
    }
} // namespace

ReleaseTiming DetectorAndGainComputer::computeReleaseTiming (int timingType, float level, float gainDb,
                                                             double sampleRate, ReleaseTracker& tracker) noexcept
{
    tracker.fast = level + (tracker.fast - level) * tracker.fastCoef;
    tracker.slow = level + (tracker.slow - level) * tracker.slowCoef;
    float l = juce::jlimit (0.0f, 1.0f, 6.0f * (tracker.fast - tracker.slow)); // how much the level is rising

    if (timingType == 0)
    {
        l = l + (tracker.transient - l) * (l > tracker.transient ? tracker.transientUpCoef : tracker.transientDownCoef);
        tracker.transient = l;
    }

    const float m = juce::jlimit (0.0f, 1.0f, -gainDb / 12.0f); // depth of the reduction, full at 12 dB
    const float o = 1.0f - l;

    float attackMs = 8.0f, releaseMs = 30.0f, finalMs = 300.0f, holdMs = 0.0f;
    switch (timingType)
    {
        case 0:
        {
            const float base = lerp (120.0f + 240.0f * o, 650.0f + 1950.0f * o, m);
            attackMs = 28.0f - 16.0f * l;
            releaseMs = std::max (0.18f * base, 25.0f);
            finalMs = std::min (2.6f * base, 5000.0f);
            holdMs = 10.0f + 14.0f * o;
            break;
        }
        case 1:
        {
            const float base = lerp (260.0f - 100.0f * l, 520.0f + 880.0f * o, m);
            attackMs = 10.0f - 6.5f * l;
            releaseMs = std::max (0.25f * base, 8.0f);
            finalMs = std::min (2.0f * base, 3500.0f);
            holdMs = 3.0f + 6.0f * l;
            break;
        }
        case 2:
        {
            const float base = lerp (340.0f - 140.0f * l, 750.0f + 950.0f * o, m) * (1.0f + 0.2f * m);
            attackMs = 22.0f - 16.0f * l;
            releaseMs = std::max (0.25f * base, 10.0f);
            finalMs = std::min (2.0f * base, 3500.0f);
            holdMs = 4.0f + 10.0f * o;
            break;
        }
        case 3:
        {
            // A rising level keeps the longer hold going for a while (counted in blocks).
            if (tracker.fast > tracker.slow)
                tracker.holdLeft = roundToInt (static_cast<float> (sampleRate * 0.04));
            else
                tracker.holdLeft = std::max (tracker.holdLeft - 1, 0);

            const float q = juce::jlimit (0.0f, 1.0f, (juce::jlimit (0.0f, 24.0f, -gainDb) - 8.0f) / 6.0f);
            const float base = 140.0f + q * ((1.0f + 0.55f * m) * 900.0f - 140.0f);
            attackMs = 16.0f - 8.0f * l;
            releaseMs = std::max (0.25f * base, 10.0f);
            finalMs = std::min (2.0f * base, 3500.0f);
            holdMs = static_cast<float> (roundToInt (6.0f + 10.0f * o) + (tracker.holdLeft > 0 ? 30 : 0));
            break;
        }
        default:
            break;
    }

    ReleaseTiming timing;
    timing.attackCoef = timeCoef (sampleRate, attackMs);
    timing.releaseCoef = timeCoef (sampleRate, releaseMs);
    timing.finalCoef = timeCoef (sampleRate, finalMs);
    timing.holdSamples = std::max (roundToInt (static_cast<float> (holdMs * sampleRate * 0.001)), 0);
    return timing;
}

void DetectorAndGainComputer::updateAutoReleaseEnvelope (int channel, float x, float& env, float a, float b, float fc,
                                                         int holdSamples, int& hold, int& secondHold, int ratioHold,
                                                         float rho, float relMs, float h) noexcept
{
    if (x > env)
    {
        const float k = 0.1f + 1.8f * (x - env);
        env = x + (env - x) * (1.0f - k * (1.0f - a));
        const int eighth = holdSamples / 8;
        secondHold = eighth < 1 ? 1 : std::min (ratioHold, eighth);
        hold = holdSamples;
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

    if (releasePhase[channel] == 0)
        startReleasePhases (channel, relMs, phase1Share[channel], phase2Share[channel]);

    const float floorShare =
        juce::jlimit (0.0f, 0.999f, lerp (phase2FloorLow, phase2FloorHigh, juce::jlimit (0.0f, 1.0f, rho)));
    float r = b;
    if (releasePhase[channel] == 2)
        r = 1.0f - 0.25f * (1.0f - floorShare) * (1.0f - fc);
    else if (releasePhase[channel] == 3)
        r = 1.0f - (1.0f - floorShare) * (1.0f - fc);

    // No phase releases faster than the user's release time allows.
    env = x + (env - x) * std::max (h, r);
    advanceReleasePhase (channel);
}

void DetectorAndGainComputer::updateAutoReleaseEnvelopes (const float levels[2], const float rms[2], float vL, float vR,
                                                          const DetectorSample& s, bool stereo, bool linked) noexcept
{
    const float magnitude[2] { std::abs (vL), std::abs (stereo ? vR : vL) };
    for (int ch = 0; ch < 2; ++ch)
    {
        slowFollower[ch] = magnitude[ch] + (slowFollower[ch] - magnitude[ch]) * autoReleaseSlowCoef;
        fastFollower[ch] = magnitude[ch] + (fastFollower[ch] - magnitude[ch]) * autoReleaseFastCoef;
    }

    const float relMs = s.releaseMs;
    const float h = autoReleaseFloor (juce::jlimit (10.0f, 1500.0f, relMs));

    // One envelope: its timing slot, phase channel, level and envelope, with the crest and steadiness seen.
    const auto update = [this, relMs, h] (int slot, int channel, float x, float& env, float crest, float rho)
    {
        const float share1 = juce::jlimit (0.05f, 0.6f, 0.25f + 0.1f * crest);
        const float share2 = juce::jlimit (0.05f, 0.5f, 0.1f + 0.25f * crest);
        phase1Share[channel] = share1;
        phase2Share[channel] = share2;

        const float kSlow = rho > 0.6f ? juce::jlimit (0.0f, 1.0f, (rho - 0.6f) / 0.4f) * 0.35f * 0.88f : 0.0f;
        const float kFast = rho < 0.4f ? juce::jlimit (0.0f, 1.0f, (0.4f - rho) / 0.4f) * 0.2f : 0.0f;

        const auto& timing = releaseTimings[slot];
        float* smoothed = smoothedTiming + 3 * slot;
        const float targets[3] { timing.attackCoef * (1.0f - 0.25f * crest), timing.releaseCoef * (1.0f - 0.4f * crest),
                                 timing.finalCoef };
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
            ratioHold = roundToInt (holdMs * static_cast<float> (sampleRate) * 0.001f);
        }

        updateAutoReleaseEnvelope (channel, x, env, smoothed[0], b, fc, timing.holdSamples, holdCounter[channel],
                                   secondHoldCounter[channel], ratioHold, rho, relMs, h);
        env = std::max (env, 1.0e-9f);
    };

    if (linked)
    {
        const float crest = std::max (crestOf (vL, rms[0]), crestOf (vR, rms[1]));
        const float slow = std::max (slowFollower[0], slowFollower[1]);
        const float rise = std::max (fastFollower[0] - slowFollower[0], fastFollower[1] - slowFollower[1]);
        update (2, 0, std::max (levels[0], levels[1]), linkedEnvelope, crest, steadinessOf (slow, rise));
        phase1Share[1] = phase1Share[0];
        phase2Share[1] = phase2Share[0];
        envelope[0] = envelope[1] = linkedEnvelope;
        return;
    }

    const int channels = stereo ? 2 : 1;
    const float values[2] { vL, vR };
    for (int ch = 0; ch < channels; ++ch)
        update (ch, ch, levels[ch], envelope[ch], crestOf (values[ch], rms[ch]),
                steadinessOf (slowFollower[ch], fastFollower[ch] - slowFollower[ch]));
    if (! stereo)
        envelope[1] = envelope[0];
}
} // namespace quor
