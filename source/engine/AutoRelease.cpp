/*
 * Computes, once per block, the attack, release, final and hold timings of the program-dependent
 * release for the L, R and linked envelopes, from the previous block's levels and gain changes
 * stored by setStatistics. Each slot keeps a ReleaseTracker whose fast and slow followers step
 * once per computeReleaseTiming call. Their gap gives a rise measure and the gain gives a depth,
 * and one of four timing types turns both into times and then coefficients. prepare must run first
 * so the rate and tracker coefficients are set; handOver caps running holds and restarts the
 * trackers.
 */
#include "engine/AutoRelease.h"

namespace quor
{
using autoReleaseDetail::lerp;
using autoReleaseDetail::roundToInt;

void ReleaseTracker::prepare (double sampleRate) noexcept
{
    // Zero followers and no pending hold, so the first blocks see no rise and the transient memory
    // starts empty.
    fast = slow = transient = 0.0f;
    holdLeft = 0;
    // Each coefficient is a one-pole decay for its time constant (5, 80, 18 and 120 ms) at this
    // sample rate; restart leaves them untouched.
    fastCoef = padeExp (static_cast<float> (-1.0 / (sampleRate * 0.005)));
    slowCoef = padeExp (static_cast<float> (-1.0 / (sampleRate * 0.08)));
    transientUpCoef = padeExp (static_cast<float> (-1.0 / (sampleRate * 0.018)));
    transientDownCoef = padeExp (static_cast<float> (-1.0 / (sampleRate * 0.12)));
}

void ReleaseTracker::restart (float level) noexcept
{
    // Both followers start equal, so their gap, and with it the rise measure, is zero right after
    // a restart.
    fast = slow = level;
    transient = 0.0f;
    holdLeft = 0;
}

ReleaseTiming computeReleaseTiming (int timingType, float level, float gainDb, double sampleRate,
                                    ReleaseTracker& tracker) noexcept
{
    // One-pole steps of the fast and slow followers towards the level.
    tracker.fast = level + (tracker.fast - level) * tracker.fastCoef;
    tracker.slow = level + (tracker.slow - level) * tracker.slowCoef;
    // Example: fast 0.30 and slow 0.20 give 6 × 0.10 = 0.6; a falling level gives 0, and a gap of
    // 1/6 or more gives 1.
    float l = juce::jlimit (0.0f, 1.0f, 6.0f * (tracker.fast - tracker.slow)); // how much the level is rising

    if (timingType == 0)
    {
        // Timing type 0 only: the rise measure is itself smoothed, rising with the 18 ms
        // coefficient and falling with the 120 ms one, so a brief rise lingers; the result is kept
        // for the next block.
        l = l + (tracker.transient - l) * (l > tracker.transient ? tracker.transientUpCoef : tracker.transientDownCoef);
        tracker.transient = l;
    }

    // Example: -6 dB gives m = 0.5; a positive gain gives 0.
    const float m = juce::jlimit (0.0f, 1.0f, -gainDb / 12.0f); // depth of the reduction, full at 12 dB
    const float o = 1.0f - l;

    // These defaults stand only for an unknown timing type, which matches no case below.
    float attackMs = 8.0f, releaseMs = 30.0f, finalMs = 300.0f, holdMs = 0.0f;
    switch (timingType)
    {
        case 0:
        {
            // Example for l = 0 (o = 1) and m = 0.5: base = lerp (360, 2600, 0.5) = 1480 ms, so
            // release 266.4 ms, final 3848 ms and hold 24 ms.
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

            // q ramps from 0 at 8 dB of reduction to 1 at 14 dB; -11 dB gives q = 0.5.
            const float q = juce::jlimit (0.0f, 1.0f, (juce::jlimit (0.0f, 24.0f, -gainDb) - 8.0f) / 6.0f);
            const float base = 140.0f + q * ((1.0f + 0.55f * m) * 900.0f - 140.0f);
            attackMs = 16.0f - 8.0f * l;
            releaseMs = std::max (0.25f * base, 10.0f);
            finalMs = std::min (2.0f * base, 3500.0f);
            // The extra 30 ms applies while holdLeft is still above zero.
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
    // Example: 24 ms at 48 kHz gives 1152 samples; negative results clamp to 0.
    timing.holdSamples = std::max (roundToInt (static_cast<float> (holdMs * sampleRate * 0.001)), 0);
    return timing;
}

int releaseTimingTypeFor (int type) noexcept
{
    // Compressor types 0 to 3 map onto timing types 1, 0, 2, 3; out-of-range types clamp to the
    // nearest end.
    constexpr int timingTypes[4] { 1, 0, 2, 3 };
    return timingTypes[juce::jlimit (0, 3, type)];
}

void AutoRelease::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    floorCoef.input.forget();
    for (int ch = 0; ch < 2; ++ch)
    {
        holdCounter[ch] = 0;
        secondHoldCounter[ch] = 0;
        slowFollower[ch] = 0.0f;
        fastFollower[ch] = 0.0f;
    }
    // Coefficients of the 40 ms and 8 ms per-sample followers that tell steady tones from
    // transients.
    slowCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.04)));
    fastCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.008)));
    for (auto& tracker : trackers)
        tracker.prepare (sampleRate);

    timingSmoothCoef = static_cast<float> (std::exp (-1.0 / (timingSmoothMs / 1000.0 * sampleRate)));
    // A coefficient of 1 holds an envelope still; smoothing starts there and glides towards the
    // first block's targets.
    for (auto& value : smoothedTiming)
        value = 1.0f;
    for (auto& timing : timings)
        timing = {};
    statistics = {};
}

void AutoRelease::computeBlockTimings (int type) noexcept
{
    const int timingType = releaseTimingTypeFor (type);
    const auto& st = statistics;
    // Each slot has its own tracker, so the three calls do not affect one another.
    timings[2] = computeReleaseTiming (timingType, st.levelLinked, st.gainDbLinked, sampleRate, trackers[2]);
    timings[0] = computeReleaseTiming (timingType, st.levelL, st.gainDbL, sampleRate, trackers[0]);
    timings[1] = computeReleaseTiming (timingType, st.levelR, st.gainDbR, sampleRate, trackers[1]);
}

void AutoRelease::handOver (float envelopeL, float envelopeR, float linkedEnvelope) noexcept
{
    // Example: at 48 kHz running holds are capped at 2400 samples; shorter ones stay as they are.
    const int holdLimit = static_cast<int> (std::round (static_cast<float> (sampleRate) * 0.05f));
    holdCounter[0] = std::min (holdCounter[0], holdLimit);
    holdCounter[1] = std::min (holdCounter[1], holdLimit);
    trackers[0].restart (envelopeL);
    trackers[1].restart (envelopeR);
    trackers[2].restart (linkedEnvelope);
    // The next block's timings then start from zero level and zero gain change.
    statistics = {};
}
} // namespace quor
