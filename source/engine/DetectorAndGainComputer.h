#pragma once

#include "engine/AutoRelease.h"
#include "engine/Biquad.h"
#include "engine/DualMonoSwitch.h"
#include "engine/EngineMath.h"
#include "engine/FastLog2Four.h"
#include "engine/GainComputer.h"
#include "engine/StereoPair.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <limits>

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

    /** Forgets the last block's levels and gains, so that the program-dependent release starts afresh. */
    void clearReleaseStatistics() noexcept { releaseStatistics = {}; }

    /** Brings the dual-mono state to the switch at once. */
    void snapDualMono (bool dualMonoOn) noexcept { dualMono.snap (dualMonoOn); }

    /** Once per block: the dual-mono setting; a change waits for its ramp (see advanceDualMono). */
    void setDualMono (bool dualMonoOn) noexcept { dualMono.setTarget (dualMonoOn); }

    /** Whether the channels are detected on their own rather than linked. */
    bool isDualMonoApplied() const noexcept { return dualMono.isApplied(); }

    /** Whether a dual-mono switch waits for its ramp. */
    bool isDualMonoPending() const noexcept { return dualMono.isPending(); }

    /** No dual-mono switch can happen within the block. */
    bool isDualMonoSteady() const noexcept { return dualMono.isSteady(); }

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
    DualMonoSwitch dualMono;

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
} // namespace quor

#include "engine/AutoReleaseEnvelope.h"
#include "engine/DetectorEnvelope.h"
