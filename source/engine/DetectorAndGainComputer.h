#pragma once

#include "engine/Biquad.h"
#include "engine/EngineMath.h"
#include "engine/FastLog2Four.h"
#include "engine/StereoPair.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <limits>

namespace quor
{
/** Compressor characters, by index of the "mode" choice. */
enum CompressorType
{
    type3A = 0,
    type2A = 1,
    type1B = 2,
    type0C = 3
};

/** Gain change in dB of the static curve: program-dependent ratio, soft knee and a lessening of
    deep reductions; between -40.8 dB and 0. */
QUOR_FORCE_INLINE float computeGainChangeDb (float envelope, float thresholdDb, int type, float hardness) noexcept
{
    constexpr float baseRatio[4] { 5.0f, 3.5f, 4.5f, 4.0f };

    // 20 log10 through fastDb: within 1e-5 dB, without a library call.
    const float levelDb = std::max (fastDb (envelope + 1.0e-20f), -100.0f);
    const float over = levelDb - thresholdDb;
    const float kneeWidth = (std::max (-thresholdDb, 0.0f) * 0.35f + 2.5f) * (1.0f - hardness);

    // The ratio grows by 1 for every 8 dB above the threshold.
    const float ratio = baseRatio[type & 3] + 0.125f * std::max (over, 0.0f);
    const float slope = 1.0f - 1.0f / ratio;

    float change;
    if (kneeWidth < 1.0e-6f)
        change = over > 0.0f ? -slope * over : 0.0f;
    else if (over <= -0.5f * kneeWidth)
        change = 0.0f;
    else if (over >= 0.5f * kneeWidth)
        change = -slope * over;
    else
    {
        const float t = over + 0.5f * kneeWidth;
        change = -slope * t * t / (2.0f * kneeWidth);
    }

    if (change == 0.0f)
        return 0.0f;

    // Deep reductions are lessened by up to 15 %.
    change = std::max (change, -48.0f);
    return change * juce::jlimit (0.85f, 1.0f, 1.0f - (std::abs (change) / 12.0f) * 0.12f);
}

/** Linear gain of a gain change in dB: 10^(x/20) through fastExp2, within 1e-6 dB. */
QUOR_FORCE_INLINE float gainOfChangeDb (float changeDb) noexcept
{
    return changeDb == 0.0f ? 1.0f : fastExp2 (changeDb * 0.16609640f);
}

/** The static curve as a linear gain between 10^(-40.8/20) and 1. */
inline float computeGain (float envelope, float thresholdDb, int type, float hardness) noexcept
{
    return gainOfChangeDb (computeGainChangeDb (envelope, thresholdDb, type, hardness));
}

/** computeGainChangeDb with a shortcut below the knee: an envelope at least 0.001 dB under the
    knee's start gets no change without a logarithm. The result is the same as the curve's. */
class GainComputer
{
public:
    float gain (float envelope, float thresholdDb, int type, float hardness) noexcept
    {
        return gainOfChangeDb (changeDb (envelope, thresholdDb, type, hardness));
    }

    forcedinline float changeDb (float envelope, float thresholdDb, int type, float hardness) noexcept
    {
        updateKneeStart (thresholdDb, hardness);
        if (envelope + 1.0e-20f < unityBelow)
            return 0.0f;
        return computeGainChangeDb (envelope, thresholdDb, type, hardness);
    }

    /** changeDb and gain for `n` envelopes at one threshold and hardness: the same values as the
        per-sample calls, four samples at a time where the processor allows it. */
    void changesDb (const float* envelopes, float thresholdDb, int type, float hardness, float* changes, float* gains,
                    int n) noexcept;

private:
    void updateKneeStart (float thresholdDb, float hardness) noexcept
    {
        if (thresholdDb == cachedThresholdDb && hardness == cachedHardness)
            return;
        cachedThresholdDb = thresholdDb;
        cachedHardness = hardness;
        const float kneeWidth = (std::max (-thresholdDb, 0.0f) * 0.35f + 2.5f) * (1.0f - hardness);
        const float kneeStartDb = thresholdDb - (kneeWidth < 1.0e-6f ? 0.0f : 0.5f * kneeWidth);
        unityBelow = std::pow (10.0f, (kneeStartDb - 0.001f) / 20.0f);
    }

    float cachedThresholdDb = std::numeric_limits<float>::quiet_NaN();
    float cachedHardness = std::numeric_limits<float>::quiet_NaN();
    float unityBelow = 0.0f;
};

inline void GainComputer::changesDb (const float* envelopes, float thresholdDb, int type, float hardness,
                                     float* changes, float* gains, int n) noexcept
{
    int i = 0;
#if QUOR_STEREO_PAIR_SSE
    // computeGainChangeDb and gainOfChangeDb step for step on four lanes: the same float operations
    // in the same order, so every lane gives the scalar result bit for bit.
    constexpr float baseRatio[4] { 5.0f, 3.5f, 4.5f, 4.0f };
    const float kneeWidth = (std::max (-thresholdDb, 0.0f) * 0.35f + 2.5f) * (1.0f - hardness);
    const bool hardKnee = kneeWidth < 1.0e-6f;
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
    const __m128 threshold = _mm_set1_ps (thresholdDb), base = _mm_set1_ps (baseRatio[type & 3]);
    const __m128 halfWidth = _mm_set1_ps (0.5f * kneeWidth), negHalfWidth = _mm_set1_ps (-0.5f * kneeWidth);
    const __m128 twoWidth = _mm_set1_ps (2.0f * kneeWidth);
    const __m128 signBit = _mm_set1_ps (-0.0f);
    updateKneeStart (thresholdDb, hardness);
    const __m128 kneeStart = _mm_set1_ps (unityBelow);
    for (; i + 4 <= n; i += 4)
    {
        const __m128 sum = _mm_add_ps (_mm_loadu_ps (envelopes + i), _mm_set1_ps (1.0e-20f));
        // Four envelopes under the knee's start: no change, as changeDb's shortcut says.
        if (_mm_movemask_ps (_mm_cmplt_ps (sum, kneeStart)) == 0xf)
        {
            _mm_storeu_ps (changes + i, zero);
            _mm_storeu_ps (gains + i, one);
            continue;
        }
        // fastDb of the sum; a zero, subnormal, inf or NaN lane leaves the rest to the scalar form,
        // which takes the library's way there.
        __m128 db;
        if (! fastDbFour (sum, db))
            break;
        const auto mul = [] (__m128 a, __m128 b) { return _mm_mul_ps (a, b); };
        const auto add = [] (__m128 a, __m128 b) { return _mm_add_ps (a, b); };
        const auto k = [] (float c) { return _mm_set1_ps (c); };
        const __m128 levelDb = _mm_max_ps (db, k (-100.0f));
        const __m128 over = _mm_sub_ps (levelDb, threshold);

        const __m128 ratio = add (base, mul (k (0.125f), _mm_max_ps (over, zero)));
        const __m128 slope = _mm_sub_ps (one, _mm_div_ps (one, ratio));
        const __m128 negSlope = _mm_xor_ps (slope, signBit);
        __m128 change;
        if (hardKnee)
        {
            change = _mm_and_ps (_mm_cmpgt_ps (over, zero), mul (negSlope, over));
        }
        else
        {
            const __m128 t = add (over, halfWidth);
            const __m128 inKnee = _mm_div_ps (mul (mul (negSlope, t), t), twoWidth);
            const __m128 above = _mm_cmpge_ps (over, halfWidth);
            const __m128 below = _mm_cmple_ps (over, negHalfWidth);
            change = _mm_or_ps (_mm_and_ps (above, mul (negSlope, over)), _mm_andnot_ps (above, inKnee));
            change = _mm_andnot_ps (below, change);
        }
        const __m128 isZero = _mm_cmpeq_ps (change, zero);
        // std::max (change, -48) and jlimit (0.85, 1, v) as the scalar forms choose.
        change = _mm_max_ps (change, k (-48.0f));
        const __m128 absChange = _mm_andnot_ps (signBit, change);
        const __m128 v = _mm_sub_ps (one, mul (_mm_div_ps (absChange, k (12.0f)), k (0.12f)));
        const __m128 lessened = mul (change, _mm_max_ps (_mm_min_ps (v, one), k (0.85f)));
        const __m128 result = _mm_andnot_ps (isZero, lessened); // +0 where the curve gives no change

        // fastExp2 (change * log2(10)/20), 1 where the change is 0.
        const __m128 y = _mm_max_ps (mul (result, k (0.16609640f)), k (-126.0f));
        __m128i whole = _mm_cvttps_epi32 (y);
        const __m128 wholeFloat = _mm_cvtepi32_ps (whole);
        const __m128 above2 = _mm_cmpgt_ps (wholeFloat, y);
        whole = _mm_add_epi32 (whole, _mm_castps_si128 (above2)); // -1 where the truncation went up
        const __m128 fraction = _mm_sub_ps (y, _mm_cvtepi32_ps (whole));
        const __m128 scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (whole, _mm_set1_epi32 (127)), 23));
        const __m128 c = mul (fraction, k (0.69314718f));
        const __m128 c2 = mul (c, c);
        const __m128 even = add (add (k (1680.0f), mul (k (180.0f), c2)), mul (c2, c2));
        const __m128 odd = mul (c, add (k (840.0f), mul (k (20.0f), c2)));
        const __m128 power = mul (_mm_div_ps (add (even, odd), _mm_sub_ps (even, odd)), scale);
        const __m128 unity = _mm_cmpeq_ps (result, zero);
        const __m128 gain = _mm_or_ps (_mm_and_ps (unity, one), _mm_andnot_ps (unity, power));

        _mm_storeu_ps (changes + i, result);
        _mm_storeu_ps (gains + i, gain);
    }
#endif
    for (; i < n; ++i)
    {
        changes[i] = changeDb (envelopes[i], thresholdDb, type, hardness);
        gains[i] = gainOfChangeDb (changes[i]);
    }
}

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

/** What the detector needs for one sample besides the detector values. */
struct DetectorSample
{
    float detectorBlend = 1.0f; // 0 = RMS, 1 = peak
    bool detectorBlendRamping = false;
    float kneeHardness = 1.0f;
    float thresholdDb = -18.0f; // effective threshold, drift and type offset included
    float releaseMs = 100.0f; // smoothed release time with the release drift
};

/** Detector of the compressor: RMS/peak level, attack and release envelopes, linked or dual-mono
    stereo, and the gain computer. Also holds the sidechain high-pass of the detector path. */
class DetectorAndGainComputer
{
public:
    enum class DualMonoChange
    {
        none,
        toIndependent,
        toLinked
    };

    /** Clears every detector state and sets the coefficients for the sample rate. */
    void prepare (double newSampleRate, bool dualMonoOn);

    /** Brings the dual-mono state to the switch at once. */
    void snapDualMono (bool dualMonoOn) noexcept;

    /** Designs the sidechain high-pass at f (Hz) on both channels and clears their states. */
    void designSidechain (float cutoffHz);

    /** Once per block: retunes the sidechain high-pass when its cut-off moved by more than 0.1 Hz. */
    void updateSidechain (float cutoffHz);

    /** Once per block: smoothed detector times and the block's attack coefficient. */
    void prepareBlock (int type, float releaseTargetMs, float releaseCurrentMs, float detectorBlend) noexcept;

    /** Once per block while auto release is on: release timings from the last block's statistics. */
    void computeBlockReleaseTimings (int type) noexcept;

    /** Per sample, before the audio stages: applies a pending dual-mono switch once its ramp arrived. */
    DualMonoChange advanceDualMono (bool stereo) noexcept;

    /** Level detection, envelope and gain for one sample. In mono only L is computed and R copies it. */
    inline void processSample (float vL, float vR, const DetectorSample& s, bool stereo, bool autoRelease,
                               float gains[2]) noexcept;

    /** Level detection and envelope for one sample, without the gains. `quick` takes the release
        coefficient near the threshold on a shorter chain (see quickProximityCoef). */
    template <bool quick = false>
    forcedinline void updateEnvelope (float vL, float vR, const DetectorSample& s, bool stereo,
                                      bool autoRelease) noexcept;

    /** Gains of a pair of envelopes: R is computed only when its envelope differs from L's. */
    void gainsOf (float envelopeL, float envelopeR, float thresholdDb, float hardness, float gains[2]) noexcept
    {
        float changes[2];
        gainsOf (envelopeL, envelopeR, thresholdDb, hardness, gains, changes);
    }

    /** The same, with the gain changes in dB. A change stands in for fastDb of its gain: the two
        agree to within 1e-5 dB, and the change is there without another logarithm. */
    forcedinline void gainsOf (float envelopeL, float envelopeR, float thresholdDb, float hardness, float gains[2],
                               float changesDb[2]) noexcept
    {
        changesDb[0] = gainComputer.changeDb (envelopeL, thresholdDb, blockType, hardness);
        gains[0] = gainOfChangeDb (changesDb[0]);
        if (envelopeR == envelopeL)
        {
            changesDb[1] = changesDb[0];
            gains[1] = gains[0];
            return;
        }
        changesDb[1] = gainComputer.changeDb (envelopeR, thresholdDb, blockType, hardness);
        gains[1] = gainOfChangeDb (changesDb[1]);
    }

    /** Gains and changes of a run of envelopes of one channel at a standing threshold and knee. */
    void gainsOfBlock (const float* envelopes, float thresholdDb, float hardness, float* gains, float* changesDb,
                       int n) noexcept
    {
        gainComputer.changesDb (envelopes, thresholdDb, blockType, hardness, changesDb, gains, n);
    }

    /** Starts the release phases of a channel. */
    void startReleasePhases (int channel, float relMs, float share1, float share2) noexcept;

    /** Program-dependent release timing for one block from its level and deepest gain change (dB). */
    static ReleaseTiming computeReleaseTiming (int timingType, float level, float gainDb, double sampleRate,
                                               ReleaseTracker& tracker) noexcept;

    /** One sample of the program-dependent release envelope. */
    forcedinline void updateAutoReleaseEnvelope (int channel, float x, float& env, float a, float b, float fc,
                                                 int holdSamples, int& hold, int& secondHold, int ratioHold, float rho,
                                                 float relMs, float h) noexcept;

    /** Timing type of the program-dependent release by compressor type. */
    static int timingTypeFor (int type) noexcept;

    // Sidechain high-pass of the detector path.
    StereoBiquad sidechainHpf;
    float lastScHpfHz = 0.0f;

    // Level followers of the program-dependent release (40 ms and 8 ms) and the "0C" followers.
    float autoReleaseSlowCoef = 0.0f;
    float autoReleaseFastCoef = 0.0f;
    float zeroCFollower[2] { 0.0f, 0.0f };
    float zeroCCoef = 0.0f;
    float zeroCCoefMs = -1.0f; // the t1Ms that zeroCCoef was made for

    // Smoothed detector times and the RMS/peak detector.
    float t1Ms = 1.0f;
    float t1SmoothCoef = 0.0f;
    alignas (8) float rmsFirst[2] { 0.0f, 0.0f }; // first stage, L and R
    alignas (8) float rmsSecond[2] { 0.0f, 0.0f }; // second stage, L and R
    float t2Ms = 8.0f;
    float rmsCoefMs = -1.0f; // the t2Ms that rmsCoef was made for
    float t2SmoothCoef = 0.0f;
    float rmsCoef[2] { 0.0f, 0.0f };
    alignas (8) float peakFollower[2] { 0.0f, 0.0f };
    float peakCoef = 0.0f;

    float envelope[2] { 0.0f, 0.0f };
    int holdCounter[2] { 0, 0 };
    float linkedEnvelope = 0.0f;
    ReleaseTracker releaseTrackers[3]; // L, R, linked
    bool dualMonoApplied = false;

    // Dual-mono switching: the ramp only times the switch.
    juce::SmoothedValue<float> dualMonoSmoothed;
    bool dualMonoPending = false;
    bool dualMonoTarget = false;

    // Program-dependent release.
    ReleaseTiming releaseTimings[3]; // L, R, linked
    float smoothedTiming[9] { 1, 1, 1, 1, 1, 1, 1, 1, 1 }; // attack, release, final of L, R, linked
    float timingSmoothMs = 10.0f;
    float timingSmoothCoef = 0.0f;
    ReleaseStatistics releaseStatistics;

    // Release phases, shared by the standard and the program-dependent release.
    int secondHoldCounter[2] { 0, 0 };
    std::uint8_t releasePhase[2] { 0, 0 };
    int phaseCountdown[2] { 0, 0 };
    int phase1Length[2] { 0, 0 };
    int phase2Length[2] { 0, 0 };
    float phase1Share[2] { 0.3f, 0.3f };
    float phase2Share[2] { 0.2f, 0.2f };
    float slowFollower[2] { 0.0f, 0.0f };
    float fastFollower[2] { 0.0f, 0.0f };

    float holdMinMs = 4.0f;
    float holdMaxMs = 8.0f;
    float phase2FloorLow = 0.35f;
    float phase2FloorHigh = 0.45f;

    // Attack coefficient of the block and the gains after the last sample (the "2A" detector feedback).
    float attackCoef = 0.0f;
    float lastGain[2] { 1.0f, 1.0f };
    float lastLevel[2] { 0.0f, 0.0f };
    int blockType = type3A;

private:
    forcedinline void detectLevels (float vL, float vR, float dp, bool stereo, bool autoRelease, float levels[2],
                                    float rms[2]) noexcept;
    template <bool quick>
    forcedinline void updateStandardEnvelopes (const float levels[2], float attack, const DetectorSample& s,
                                               bool stereo, bool linked) noexcept;
    /** Release coefficient of L for an envelope sum within the 6 dB window around the threshold. */
    forcedinline float proximityCoef (float sum, const DetectorSample& s) noexcept
    {
        const float p = juce::jlimit (0.0f, 1.0f, 1.0f - std::abs (fastDb (sum) - s.thresholdDb) / 6.0f);
        return releaseCoef (0, juce::jlimit (10.0f, 1500.0f, s.releaseMs * (1.0f - 0.15f * p)));
    }
    forcedinline float quickProximityCoef (float sum, const DetectorSample& s) noexcept;
    inline void releaseWithPhases (int channel, float level, float coef, float relMs) noexcept;
    /** Counts the first and second release phases down and moves on to the next. */
    forcedinline void advanceReleasePhase (int channel) noexcept;

    // t60Coef of a release time, remembered per channel: the time only moves while it glides.
    forcedinline float releaseCoef (int channel, float ms) noexcept
    {
        if (ms != cachedReleaseMs[channel])
        {
            cachedReleaseMs[channel] = ms;
            cachedReleaseCoef[channel] = t60Coef (sampleRate, ms);
        }
        return cachedReleaseCoef[channel];
    }

    float cachedReleaseMs[2] { -1.0f, -1.0f };
    float cachedReleaseCoef[2] { 1.0f, 1.0f };

    // Release time of quickProximityCoef, whether the proximity can take it outside the 10 to 1500 ms
    // bounds, and -ln(1000) over its length in samples.
    float quickReleaseMs = -1.0f;
    bool quickReleaseInBounds = false;
    float quickReleaseExponent = 0.0f;

    // Linear bounds of the 6 dB window around the threshold, with 0.01 dB to spare for fastDb's error.
    float cachedProximityThresholdDb = std::numeric_limits<float>::quiet_NaN();
    float proximityLow = 0.0f, proximityHigh = 0.0f;

    GainComputer gainComputer;
    forcedinline void updateAutoReleaseEnvelopes (const float levels[2], const float rms[2], float vL, float vR,
                                                  const DetectorSample& s, bool stereo, bool linked) noexcept;

    // t60Coef of the program-dependent release's floor, remembered while the release time stands.
    float autoReleaseFloor (float ms) noexcept
    {
        if (ms != cachedFloorMs)
        {
            cachedFloorMs = ms;
            cachedFloorCoef = t60Coef (sampleRate, ms);
        }
        return cachedFloorCoef;
    }

    float cachedFloorMs = -1.0f;
    float cachedFloorCoef = 1.0f;

    double sampleRate = 44100.0;
};

//==============================================================================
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

    const bool linked = stereo && ! dualMonoApplied;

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
        const float ratio = rms <= 1.0e-9f ? 1.0f : std::abs (value) / rms;
        return (juce::jlimit (1.0f, 4.0f, ratio) - 1.0f) / 3.0f;
    }

    // Near 1 for a steady signal (fast and slow followers agree), near 0 for a transient.
    inline float steadinessOf (float slow, float rise) noexcept
    {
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

    const float floorShare = juce::jlimit (
        0.0f, 0.999f, autoReleaseDetail::lerp (phase2FloorLow, phase2FloorHigh, juce::jlimit (0.0f, 1.0f, rho)));
    float r = b;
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
                            QUOR_INLINE_LAMBDA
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
            ratioHold = autoReleaseDetail::roundToInt (holdMs * static_cast<float> (sampleRate) * 0.001f);
        }

        updateAutoReleaseEnvelope (channel, x, env, smoothed[0], b, fc, timing.holdSamples, holdCounter[channel],
                                   secondHoldCounter[channel], ratioHold, rho, relMs, h);
        env = std::max (env, 1.0e-9f);
    };

    if (linked)
    {
        const float crest = std::max (autoReleaseDetail::crestOf (vL, rms[0]), autoReleaseDetail::crestOf (vR, rms[1]));
        const float slow = std::max (slowFollower[0], slowFollower[1]);
        const float rise = std::max (fastFollower[0] - slowFollower[0], fastFollower[1] - slowFollower[1]);
        update (2, 0, std::max (levels[0], levels[1]), linkedEnvelope, crest,
                autoReleaseDetail::steadinessOf (slow, rise));
        phase1Share[1] = phase1Share[0];
        phase2Share[1] = phase2Share[0];
        envelope[0] = envelope[1] = linkedEnvelope;
        return;
    }

    const int channels = stereo ? 2 : 1;
    const float values[2] { vL, vR };
    for (int ch = 0; ch < channels; ++ch)
        update (ch, ch, levels[ch], envelope[ch], autoReleaseDetail::crestOf (values[ch], rms[ch]),
                autoReleaseDetail::steadinessOf (slowFollower[ch], fastFollower[ch] - slowFollower[ch]));
    if (! stereo)
        envelope[1] = envelope[0];
}
} // namespace quor
