// The detector's per-sample level detection and standard envelope, inline: they sit on the chain from
// one sample to the next. Included at the end of DetectorAndGainComputer.h.
#pragma once

#include "engine/DetectorAndGainComputer.h"

namespace quor
{
forcedinline void DetectorAndGainComputer::detectLevels (float vL, float vR, float dp, bool stereo, bool autoRelease,
                                                         float levels[2], float rms[2]) noexcept
{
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
}

inline void DetectorAndGainComputer::releaseWithPhases (int channel, float level, float coef, float relMs) noexcept
{
    if (releasePhase[channel] == 0)
        startReleasePhases (channel, relMs, 0.3f, 0.2f);

    envelope[channel] = level + (envelope[channel] - level) * coef;

    // The phases leave the standard release alone; they carry over when auto release is switched on.
    advanceReleasePhase (channel);
}

forcedinline void DetectorAndGainComputer::advanceReleasePhase (int channel) noexcept
{
    if (releasePhase[channel] != 1 && releasePhase[channel] != 2)
        return;
    if (--phaseCountdown[channel] > 0)
        return;
    if (releasePhase[channel] == 1)
    {
        releasePhase[channel] = 2;
        phaseCountdown[channel] = phase2Length[channel];
    }
    else
    {
        releasePhase[channel] = 3;
    }
}

// The proximity's release coefficient with the same steps as the plain form but shorter dependency
// chains: the logarithm's polynomials in pairs of powers, a multiplication for the division by 6, and
// one float division for the release time's length in samples. The coefficient itself comes from the
// same padeExp, so it lands on the plain form's value but for a rare difference in the last bit. This
// matters because the coefficient sits on the envelope's sample-to-sample chain.
forcedinline float DetectorAndGainComputer::quickProximityCoef (float sum, const DetectorSample& s) noexcept
{
    if (s.releaseMs != quickReleaseMs)
    {
        quickReleaseMs = s.releaseMs;
        quickReleaseInBounds = s.releaseMs * 0.85f >= 10.01f && s.releaseMs <= 1500.0f;
        constexpr double ln1000 = 6.9077553749;
        quickReleaseExponent = static_cast<float> (-ln1000 / (static_cast<double> (s.releaseMs) * sampleRate * 0.001));
    }

    const float x = std::max (sum, 1.0e-20f);
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    const auto exponentField = static_cast<int> ((bits >> 23) & 0xffu);
    if (! quickReleaseInBounds || exponentField == 0 || exponentField == 0xff)
        return proximityCoef (sum, s);

    const std::uint32_t mantissaBits = (bits & 0x807fffffu) | (126u << 23);
    float m;
    std::memcpy (&m, &mantissaBits, sizeof (m));
    const float u = m - 1.0f;
    const float u2 = u * u;
    const float num = u * ((7560.0f + 15120.0f * u) + u2 * ((9870.0f + 2310.0f * u) + 137.0f * u2));
    const float den = (7560.0f + 18900.0f * u) + u2 * ((16800.0f + 6300.0f * u) + u2 * (900.0f + 30.0f * u));

    // 1 - 0.15 p with p = 1 - |dB - threshold| / 6 clamped to [0, 1], its constants folded together:
    // 0.85 + min (|a log2 - b|, 0.15), where the exponent's share of a log2 - b comes off the chain.
    constexpr float a = 0.15f * 6.0206f / 6.0f;
    const float offset = a * static_cast<float> (exponentField - 126) - 0.025f * s.thresholdDb;
    const float q = 0.85f + std::min (std::abs (num / den * (a * 1.442695f) + offset), 0.15f);
    return padeExp (quickReleaseExponent / q);
}

template <bool quick>
forcedinline void DetectorAndGainComputer::updateStandardEnvelopes (const float levels[2], float attack,
                                                                    const DetectorSample& s, bool stereo,
                                                                    bool linked) noexcept
{
    const auto attackStep = [attack] (float env, float level) noexcept QUOR_INLINE_LAMBDA
    {
        // Large jumps attack faster than the nominal time.
        const float k = 0.1f + 1.8f * (level - env);
        return level + (env - level) * (1.0f - (1.0f - attack) * k);
    };

    // Release of L, up to 15 % faster while the envelope is within 6 dB of the threshold.
    const auto releaseCoefL = [this, &s]() noexcept QUOR_INLINE_LAMBDA
    {
        if (s.thresholdDb != cachedProximityThresholdDb)
        {
            cachedProximityThresholdDb = s.thresholdDb;
            proximityLow = std::pow (10.0f, (s.thresholdDb - 6.01f) / 20.0f);
            proximityHigh = std::pow (10.0f, (s.thresholdDb + 6.01f) / 20.0f);
        }
        const float sum = envelope[0] + 1.0e-20f;
        if (sum < proximityLow || sum > proximityHigh)
            return releaseCoef (0, juce::jlimit (10.0f, 1500.0f, s.releaseMs)); // no proximity: p is 0
        if constexpr (quick)
            return quickProximityCoef (sum, s);
        return proximityCoef (sum, s);
    };

    if (linked)
    {
        const float level = std::max (levels[0], levels[1]);
        if (level > envelope[0])
            envelope[0] = attackStep (envelope[0], level);
        else
            envelope[0] = level + (envelope[0] - level) * releaseCoefL();
        envelope[0] = std::max (envelope[0], 1.0e-9f);
        envelope[1] = envelope[0];
        linkedEnvelope = envelope[0];
        return;
    }

    if (levels[0] > envelope[0])
    {
        envelope[0] = attackStep (envelope[0], levels[0]);
        releasePhase[0] = 0;
        phaseCountdown[0] = 0;
    }
    else
    {
        releaseWithPhases (0, levels[0], releaseCoefL(), s.releaseMs);
    }
    envelope[0] = std::max (envelope[0], 1.0e-9f);

    if (stereo)
    {
        if (levels[1] > envelope[1])
        {
            envelope[1] = attackStep (envelope[1], levels[1]);
            releasePhase[1] = 0;
            phaseCountdown[1] = 0;
        }
        else
        {
            // R releases at the plain release time, without the threshold proximity.
            releaseWithPhases (1, levels[1], releaseCoef (1, juce::jlimit (10.0f, 1500.0f, s.releaseMs)), s.releaseMs);
        }
        envelope[1] = std::max (envelope[1], 1.0e-9f);
    }
    else
    {
        envelope[1] = envelope[0];
    }
}

inline void DetectorAndGainComputer::processSample (float vL, float vR, const DetectorSample& s, bool stereo,
                                                    bool autoRelease, float gains[2]) noexcept
{
    updateEnvelope (vL, vR, s, stereo, autoRelease);
    gainsOf (envelope[0], envelope[1], s.thresholdDb, s.kneeHardness, gains);
    lastGain[0] = gains[0];
    lastGain[1] = gains[1];
}

template <bool quick>
forcedinline void DetectorAndGainComputer::updateEnvelope (float vL, float vR, const DetectorSample& s, bool stereo,
                                                           bool autoRelease) noexcept
{
    float levels[2];
    float rms[2];
    detectLevels (vL, vR, s.detectorBlend, stereo, autoRelease, levels, rms);
    lastLevel[0] = levels[0];
    lastLevel[1] = levels[1];

    const bool linked = stereo && ! dualMono.isApplied();

    if (autoRelease)
    {
        // The program-dependent release brings its own attack time.
        updateAutoReleaseEnvelopes (levels, rms, vL, vR, s, stereo, linked);
        return;
    }

    const float attack =
        s.detectorBlendRamping ? timeCoef (sampleRate, attackTimeMs (blockType, s.detectorBlend)) : attackCoef;
    updateStandardEnvelopes<quick> (levels, attack, s, stereo, linked);
}
} // namespace quor
