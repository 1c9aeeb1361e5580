#pragma once

#include "engine/AutoRelease.h"
#include "engine/DualMonoSwitch.h"
#include "engine/GainComputer.h"
#include "engine/LevelDetector.h"
#include "engine/ReleaseEnvelope.h"
#include "engine/simd/Lanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quor
{
/** Detector of the compressor: the level, the envelope with its standard or program-dependent
    release, linked or dual-mono stereo, and the gain computer. */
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

    /** Once per block: the level's gliding times and the block's attack coefficient. */
    void prepareBlock (int type, float releaseTargetMs, float releaseCurrentMs, float detectorBlend) noexcept;

    /** Once per block while auto release is on: release timings from the last block's statistics. */
    void computeBlockReleaseTimings (int type) noexcept { programRelease.computeBlockTimings (type); }

    /** The last block's levels and gains, which the program-dependent release's next timings follow. */
    void setReleaseStatistics (const ReleaseStatistics& s) noexcept { programRelease.setStatistics (s); }

    /** Forgets the last block's levels and gains, so that the program-dependent release starts afresh. */
    void clearReleaseStatistics() noexcept { programRelease.clearStatistics(); }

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

    /** Per sample, before the audio stages: applies a pending dual-mono switch once its ramp arrived. */
    DualMonoChange advanceDualMono (bool stereo) noexcept;

    /** Level detection, envelope and gain for one sample. In mono only L is computed and R copies it. */
    inline void processSample (float vL, float vR, const DetectorSample& s, bool stereo, bool autoRelease,
                               float gains[2]) noexcept;

    /** Level detection and envelope for one sample, without the gains. `quick` takes the release
        coefficient near the threshold on a shorter chain. */
    template <bool quick = false>
    QUOR_ALWAYS_INLINE void updateEnvelope (float vL, float vR, const DetectorSample& s, bool stereo,
                                            bool autoRelease) noexcept;

    /** Gains of a pair of envelopes: R is computed only when its envelope differs from L's. */
    void gainsOf (float envelopeL, float envelopeR, float thresholdDb, float hardness, float gains[2]) noexcept
    {
        float changes[2];
        gainsOf (envelopeL, envelopeR, thresholdDb, hardness, gains, changes);
    }

    /** The same, with the gain changes in dB. A change stands in for fastDb of its gain: the two
        agree to within 1e-5 dB, and the change is there without another logarithm. */
    QUOR_ALWAYS_INLINE void gainsOf (float envelopeL, float envelopeR, float thresholdDb, float hardness,
                                     float gains[2], float changesDb[2]) noexcept
    {
        gainComputer.setCurve (thresholdDb, blockType, hardness);
        changesDb[0] = gainComputer.changeDb (envelopeL);
        gains[0] = gainOfChangeDb (changesDb[0]);
        if (envelopeR == envelopeL)
        {
            changesDb[1] = changesDb[0];
            gains[1] = gains[0];
            return;
        }
        changesDb[1] = gainComputer.changeDb (envelopeR);
        gains[1] = gainOfChangeDb (changesDb[1]);
    }

    /** Gains and changes of a run of envelopes of one channel at a standing threshold and knee. */
    void gainsOfBlock (const float* envelopes, float thresholdDb, float hardness, float* gains, float* changesDb,
                       int n) noexcept
    {
        gainComputer.setCurve (thresholdDb, blockType, hardness);
        gainComputer.changesDb (envelopes, changesDb, gains, n);
    }

    /** The envelope of a channel after the last sample; L and R are equal when linked or mono. */
    float envelopeOf (int channel) const noexcept { return envelope.valueOf (channel); }
    float linkedEnvelope() const noexcept { return envelope.linkedValue(); }

    /** The level of a channel at the last sample, as the envelope followed it. */
    float lastLevelOf (int channel) const noexcept { return lastLevel[channel]; }

    /** The gains after the last sample, which "2A" feeds back into the detector input. */
    float lastGainOf (int channel) const noexcept { return lastGain[channel]; }
    const float* lastGains() const noexcept { return lastGain; }
    void setLastGains (float left, float right) noexcept
    {
        lastGain[0] = left;
        lastGain[1] = right;
    }

    const LevelDetector& levelDetector() const noexcept { return level; }
    const ReleaseEnvelope& releaseEnvelope() const noexcept { return envelope; }
    const AutoRelease& programDependentRelease() const noexcept { return programRelease; }

private:
    LevelDetector level;
    ReleaseEnvelope envelope;
    AutoRelease programRelease;
    DualMonoSwitch dualMono;
    GainComputer gainComputer;

    float lastGain[2] { 1.0f, 1.0f };
    float lastLevel[2] { 0.0f, 0.0f };
    int blockType = type3A;
};

//==============================================================================
inline void DetectorAndGainComputer::processSample (float vL, float vR, const DetectorSample& s, bool stereo,
                                                    bool autoRelease, float gains[2]) noexcept
{
    updateEnvelope (vL, vR, s, stereo, autoRelease);
    gainsOf (envelope.valueOf (0), envelope.valueOf (1), s.thresholdDb, s.kneeHardness, gains);
    lastGain[0] = gains[0];
    lastGain[1] = gains[1];
}

template <bool quick>
inline QUOR_ALWAYS_INLINE void DetectorAndGainComputer::updateEnvelope (float vL, float vR, const DetectorSample& s,
                                                                        bool stereo, bool autoRelease) noexcept
{
    const DetectedLevels detected = level.detect (vL, vR, s.detectorBlend, stereo, autoRelease);
    lastLevel[0] = detected.level[0];
    lastLevel[1] = detected.level[1];

    const bool linked = stereo && ! dualMono.isApplied();

    if (autoRelease)
    {
        // The program-dependent release brings its own attack time.
        programRelease.update (detected, s, stereo, linked, envelope);
        return;
    }

    envelope.update<quick> (detected.level, envelope.attackOf (s), s, stereo, linked);
}
} // namespace quor
