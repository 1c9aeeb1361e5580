#pragma once

#include "engine/EngineMath.h"
#include "engine/GainComputer.h"
#include "engine/simd/Lanes.h"
#include "parameters/ParameterTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <cstring>

namespace quor
{
/** Attack time of the standard envelope in ms for a compressor type and detector blend. */
inline float attackTimeMs (int type, float detectorBlend) noexcept
{
    switch (type)
    {
        case type2A:
            return 18.0f * (1.0f - 0.5f * detectorBlend);
        case type1B:
            return 6.0f * (1.0f - 0.5f * detectorBlend);
        case type0C:
            return 30.0f;
        default:
            return 3.0f * (1.0f - 0.5f * detectorBlend);
    }
}

/** What the detector needs for one sample besides the detector values. */
struct DetectorSample
{
    float detectorBlend = 1.0f; // 0 = RMS, 1 = peak
    bool detectorBlendRamping = false;
    float kneeHardness = 1.0f;
    float thresholdDb = defaultValueOf (Param::threshold); // effective threshold, drift and type offset included
    float releaseMs = 100.0f; // smoothed release time with the release drift
};

/** The phases of a release, per channel: 0 while attacking, then phase 1 and phase 2 for lengths in
    shares of the release time, then phase 3 until the next attack. */
class ReleasePhases
{
public:
    /** Every channel back in phase 0 with the standard shares. */
    void prepare (double newSampleRate) noexcept;

    /** Starts phase 1 of a channel; the shares are limited and scaled to at most 0.9 together. */
    void startReleasePhases (int channel, float releaseMs, float share1, float share2) noexcept;

    /** An attack: the channel is back in phase 0. */
    void attack (int channel) noexcept
    {
        releasePhase[channel] = 0;
        phaseCountdown[channel] = 0;
    }

    /** Counts the first and second phases down and moves on to the next. */
    QUOR_ALWAYS_INLINE void advance (int channel) noexcept
    {
        if (releasePhase[channel] != 1 && releasePhase[channel] != 2)
            return;
        if (--phaseCountdown[channel] > 0)
            return;
        if (releasePhase[channel] == 1)
        {
            releasePhase[channel] = 2;
            phaseCountdown[channel] = length2[channel];
        }
        else
        {
            releasePhase[channel] = 3;
        }
    }

    int phaseOf (int channel) const noexcept { return releasePhase[channel]; }
    int phase1Length (int channel) const noexcept { return length1[channel]; }
    int phase2Length (int channel) const noexcept { return length2[channel]; }
    int samplesLeft (int channel) const noexcept { return phaseCountdown[channel]; }

    /** Shares the program-dependent release chose for the next start of a channel. */
    float share1Of (int channel) const noexcept { return phase1Share[channel]; }
    float share2Of (int channel) const noexcept { return phase2Share[channel]; }
    void setShares (int channel, float first, float second) noexcept
    {
        phase1Share[channel] = first;
        phase2Share[channel] = second;
    }

private:
    std::uint8_t releasePhase[2] { 0, 0 };
    int phaseCountdown[2] { 0, 0 };
    int length1[2] { 0, 0 };
    int length2[2] { 0, 0 };
    float phase1Share[2] { 0.3f, 0.3f };
    float phase2Share[2] { 0.2f, 0.2f };
    double sampleRate = 44100.0;
};

/** The detector's envelope, L, R and linked, with its release phases; and the standard attack and
    release that move it while the program-dependent release is off. */
class ReleaseEnvelope
{
public:
    /** Clears the envelope and its phases for the sample rate. */
    void prepare (double newSampleRate) noexcept;

    /** Once per block: the type and the attack coefficient of its standing detector blend. */
    void prepareBlock (int type, float detectorBlend) noexcept
    {
        blockType = type;
        attackCoef = timeCoef (sampleRate, attackTimeMs (type, detectorBlend));
    }

    /** The attack coefficient of a sample: the block's, or the blend's own while the blend ramps. */
    QUOR_ALWAYS_INLINE float attackOf (const DetectorSample& s) const noexcept
    {
        return s.detectorBlendRamping ? timeCoef (sampleRate, attackTimeMs (blockType, s.detectorBlend)) : attackCoef;
    }

    /** One sample of the standard attack and release towards the levels. `quick` takes the release
        coefficient near the threshold on a shorter chain (see quickProximityCoef). */
    template <bool quick>
    QUOR_ALWAYS_INLINE void update (const float levels[2], float attack, const DetectorSample& s, bool stereo,
                                    bool linked) noexcept;

    float valueOf (int channel) const noexcept { return value[channel]; }
    float linkedValue() const noexcept { return linked; }
    float blockAttackCoef() const noexcept { return attackCoef; }
    const ReleasePhases& releasePhases() const noexcept { return phases; }

    /** The envelope and its phases for the program-dependent release and the dual-mono hand-over,
        which move the same envelope. */
    float* values() noexcept { return value; }
    float& linkedRef() noexcept { return linked; }
    ReleasePhases& releasePhases() noexcept { return phases; }

private:
    inline void releaseWithPhases (int channel, float level, float coef, float relMs) noexcept;

    /** Release coefficient of L for an envelope sum within the 6 dB window around the threshold. */
    QUOR_ALWAYS_INLINE float proximityCoef (float sum, const DetectorSample& s) noexcept
    {
        const float p = juce::jlimit (0.0f, 1.0f, 1.0f - std::abs (fastDb (sum) - s.thresholdDb) / 6.0f);
        return releaseCoef (0, juce::jlimit (10.0f, 1500.0f, s.releaseMs * (1.0f - 0.15f * p)));
    }
    QUOR_ALWAYS_INLINE float quickProximityCoef (float sum, const DetectorSample& s) noexcept;

    // t60Coef of a release time, remembered per channel: the time only moves while it glides.
    QUOR_ALWAYS_INLINE float releaseCoef (int channel, float ms) noexcept
    {
        return releaseCoefs[channel].of (ms, [this] (float t) noexcept { return t60Coef (sampleRate, t); });
    }

    float value[2] { 0.0f, 0.0f };
    float linked = 0.0f;
    ReleasePhases phases;

    float attackCoef = 0.0f;
    int blockType = type3A;

    Memo<float> releaseCoefs[2];

    // Release time of quickProximityCoef, whether the proximity can take it outside the 10 to 1500 ms
    // bounds, and -ln(1000) over its length in samples.
    InputMemo<1> quickReleaseInput;
    bool quickReleaseInBounds = false;
    float quickReleaseExponent = 0.0f;

    // Linear bounds of the 6 dB window around the threshold, with 0.01 dB to spare for fastDb's error.
    InputMemo<1> proximityThreshold;
    float proximityLow = 0.0f, proximityHigh = 0.0f;

    double sampleRate = 44100.0;
};

//==============================================================================
inline void ReleaseEnvelope::releaseWithPhases (int channel, float level, float coef, float relMs) noexcept
{
    if (phases.phaseOf (channel) == 0)
        phases.startReleasePhases (channel, relMs, 0.3f, 0.2f);

    value[channel] = level + (value[channel] - level) * coef;

    // The phases leave the standard release alone; they carry over when auto release is switched on.
    phases.advance (channel);
}

// The proximity's release coefficient with the same steps as the plain form but shorter dependency
// chains: the logarithm's polynomials in pairs of powers, a multiplication for the division by 6, and
// one float division for the release time's length in samples. The coefficient itself comes from the
// same padeExp, so it lands on the plain form's value but for a rare difference in the last bit. This
// matters because the coefficient sits on the envelope's sample-to-sample chain.
inline QUOR_ALWAYS_INLINE float ReleaseEnvelope::quickProximityCoef (float sum, const DetectorSample& s) noexcept
{
    if (quickReleaseInput.moved (s.releaseMs))
    {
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
inline QUOR_ALWAYS_INLINE void ReleaseEnvelope::update (const float levels[2], float attack, const DetectorSample& s,
                                                        bool stereo, bool isLinked) noexcept
{
    const auto attackStep = [attack] (float env, float level) noexcept QUOR_ALWAYS_INLINE
    {
        // Large jumps attack faster than the nominal time.
        const float k = 0.1f + 1.8f * (level - env);
        return level + (env - level) * (1.0f - (1.0f - attack) * k);
    };

    // Release of L, up to 15 % faster while the envelope is within 6 dB of the threshold.
    const auto releaseCoefL = [this, &s]() noexcept QUOR_ALWAYS_INLINE
    {
        if (proximityThreshold.moved (s.thresholdDb))
        {
            proximityLow = dbToGain (s.thresholdDb - 6.01f);
            proximityHigh = dbToGain (s.thresholdDb + 6.01f);
        }
        const float sum = value[0] + 1.0e-20f;
        if (sum < proximityLow || sum > proximityHigh)
            return releaseCoef (0, juce::jlimit (10.0f, 1500.0f, s.releaseMs)); // no proximity: p is 0
        if constexpr (quick)
            return quickProximityCoef (sum, s);
        return proximityCoef (sum, s);
    };

    if (isLinked)
    {
        const float level = std::max (levels[0], levels[1]);
        if (level > value[0])
            value[0] = attackStep (value[0], level);
        else
            value[0] = level + (value[0] - level) * releaseCoefL();
        value[0] = std::max (value[0], 1.0e-9f);
        value[1] = value[0];
        linked = value[0];
        return;
    }

    if (levels[0] > value[0])
    {
        value[0] = attackStep (value[0], levels[0]);
        phases.attack (0);
    }
    else
    {
        releaseWithPhases (0, levels[0], releaseCoefL(), s.releaseMs);
    }
    value[0] = std::max (value[0], 1.0e-9f);

    if (stereo)
    {
        if (levels[1] > value[1])
        {
            value[1] = attackStep (value[1], levels[1]);
            phases.attack (1);
        }
        else
        {
            // R releases at the plain release time, without the threshold proximity.
            releaseWithPhases (1, levels[1], releaseCoef (1, juce::jlimit (10.0f, 1500.0f, s.releaseMs)), s.releaseMs);
        }
        value[1] = std::max (value[1], 1.0e-9f);
    }
    else
    {
        value[1] = value[0];
    }
}
} // namespace quor
