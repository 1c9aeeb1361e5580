#pragma once

#include "engine/DetailStage.h"
#include "engine/DetectorAndGainComputer.h"
#include "engine/DriftRecord.h"
#include "engine/ModeEqualiser.h"
#include "engine/SidechainFilter.h"
#include "engine/ToneEqualiser.h"
#include "parameters/ParameterTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quor
{
/** What a compression pass hands on to the meters and the automatic gain. */
struct CompressionStatistics
{
    float minGainDb[2] { 0.0f, 0.0f }; // lowest gain of the gain computer per channel, dB
    double reductionSumDb[3] { 0.0, 0.0, 0.0 }; // sums of the gain reduction of L, R and the larger of both
};

/** The settings the compression path glides to, as the engine takes them in once per block. */
struct CompressionSettings
{
    float inputGain = 1.0f; // linear
    float thresholdDb = defaultValueOf (Param::threshold);
    float releaseMs = 100.0f;
    float sidechainCutoffHz = 10.0f;
    bool sidechainOn = false;
    float detail = 0.0f;
    float drive = 0.0f;
    bool detectorPeak = true;
    bool kneeHard = false;
    bool trafoOn = true;
};

/** Per-sample compression path: input gain, transformer input, drive, detector, gain, detail,
    transformer output and the tone equaliser. Acts on the wet signal only. */
class CompressionPath
{
public:
    /** Ramp lengths of the smoothers for the sample rate; the smoothers keep their values. */
    void prepareSmoothers (double newSampleRate);

    /** Drive filter design and the stage states that `prepare` clears. */
    void prepareStages();

    /** Once per block: the settings the smoothers glide to. */
    void setTargets (const CompressionSettings& s) noexcept;

    /** The smoothers at the settings at once, without a glide. */
    void snapTo (const CompressionSettings& s) noexcept;

    /** The offset from the threshold setting to the threshold the gain computer works at: the
        drift's, and for "2A" 2 dB lower. */
    static float thresholdOffsetDb (int type, const DriftRecord& drift) noexcept
    {
        return drift.thresholdOffsetDb - (type == type2A ? 2.0f : 0.0f);
    }

    /** Block start: activity of the per-sample stages and the per-block coefficients. */
    void prepareBlock (int numSamples, int type, bool autoRelease);

    /** Runs the pass in place; `right` is null for a mono block. */
    CompressionStatistics process (float* left, float* right, int numSamples, const DriftRecord& drift) noexcept;

    /** Transformer input stage (asymmetric polynomial without offset, never above the input's size). */
    float transformerIn (float x, float drive, float amount, float driftFactor) const noexcept;

    /** Transformer output stage before its level correction. */
    static float transformerSoft (float y, float drive, float amount) noexcept;

    /** Waveshaper of the drive stage, before its gain and low peak. */
    static float driveShape (float x, float drive, float driftFactor) noexcept;

    /** The same stages for both channels at once, or for four samples of one channel. */
    template <typename Lanes>
    static Lanes driveShape (Lanes x, float drive, Lanes driftFactor) noexcept;

    /** Constants of the transformer input stage for a drive amount. */
    template <typename Lanes>
    struct TrafoShape
    {
        Lanes c, square, cube, cs; // bias, square and cubic terms, polynomial at the bias
    };
    template <typename Lanes = StereoPair>
    TrafoShape<Lanes> trafoShape (float drive) const noexcept
    {
        const float shape = 0.5f + 0.5f * drive;
        const float c = shape * trafoBias;
        const float cube = shape * trafoCube;
        return { Lanes::broadcast (c), Lanes::broadcast (trafoSquare), Lanes::broadcast (cube),
                 Lanes::broadcast (c + trafoSquare * c * c + cube * c * c * c) };
    }
    template <typename Lanes>
    static Lanes transformerIn (Lanes x, const TrafoShape<Lanes>& s, Lanes amount, Lanes driftFactor) noexcept;

    /** Constants of the transformer output stage for a drive and transformer amount. */
    template <typename Lanes>
    struct TrafoSoftShape
    {
        Lanes z, oneMinusZ, amount;
    };
    template <typename Lanes = StereoPair>
    static TrafoSoftShape<Lanes> trafoSoftShape (float drive, float amount) noexcept
    {
        const float z = 0.15f + 0.45f * drive;
        return { Lanes::broadcast (z), Lanes::broadcast (1.0f - z), Lanes::broadcast (amount) };
    }
    template <typename Lanes>
    static Lanes transformerSoft (Lanes y, const TrafoSoftShape<Lanes>& s) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> inputGainSmoothed { 1.0f };
    juce::SmoothedValue<float> thresholdSmoothed { defaultValueOf (Param::threshold) };
    juce::SmoothedValue<float> releaseSmoothed { 100.0f };
    juce::SmoothedValue<float> scHpfHzSmoothed { 10.0f };
    juce::SmoothedValue<float> scHpfOnSmoothed { 0.0f };
    juce::SmoothedValue<float> detectorPeakSmoothed { 1.0f };
    juce::SmoothedValue<float> kneeHardnessSmoothed { 1.0f };
    juce::SmoothedValue<float> trafoSmoothed { 1.0f };
    juce::SmoothedValue<float> detailSmoothed { 0.0f };
    juce::SmoothedValue<float> driveSmoothed { 0.0f };

    SidechainFilter sidechain;
    DetectorAndGainComputer detector;
    ModeEqualiser modeEqualiser;
    ToneEqualiser toneEqualiser;
    DetailStage detail;
    StereoBiquad driveLowPeak;

    float releaseSlow = 500.0f;
    float releaseSlowMs = 40.0f;
    float releaseSlowCoef = 0.0f;

    float trafoBias = 0.01f;
    float trafoSquare = -0.02f;
    float trafoCube = 0.0075f;

    // Activity of the per-sample stages in the current block.
    bool driveActive = false;
    bool trafoActive = false;
    bool sidechainActive = false;
    bool detailActive = false;

protected:
    /** Runs the plain per-sample forms that the faster ones stand in for. Only a test's subclass
        sets it. */
    bool plainFormsForTesting = false;

private:
    /** Hands each smoother its value of `s` through `set`: the one list for gliding and snapping. */
    template <typename Set>
    void applySettings (const CompressionSettings& s, Set&& set) noexcept;

    static constexpr int subBlockSize = 256;

    struct Accumulators
    {
        float minDb[3] { 0.0f, 0.0f, 0.0f }; // L, R, the smaller of both
        double reductionSum[3] { 0.0, 0.0, 0.0 };
        float maxLevel[3] { 0.0f, 0.0f, 0.0f }; // L, R, the larger of both
    };

    template <bool stereo>
    CompressionStatistics run (float* left, float* right, int numSamples, const DriftRecord& drift) noexcept;

    /** After the detector's step on sample i: the gains of its envelope for "2A", which feeds them
        back (and returns them), and the levels that the program-dependent release reads. */
    QUOR_ALWAYS_INLINE StereoPair noteDetectorStep (int i, float thresholdDb, float hardness, bool feedback,
                                                    bool autoRelease, Accumulators& acc) noexcept
    {
        StereoPair fedBack;
        if (feedback)
        {
            // Gains in locals first: the next sample's detector input waits on them.
            float gains[2], changes[2];
            detector.gainsOf (detector.envelopeOf (0), detector.envelopeOf (1), thresholdDb, hardness, gains, changes);
            gainAt[0][i] = gains[0];
            gainAt[1][i] = gains[1];
            detector.setLastGains (gains[0], gains[1]);
            changeAt[0][i] = changes[0];
            changeAt[1][i] = changes[1];
            fedBack = StereoPair (gains[0], gains[1]);
        }
        if (autoRelease)
        {
            const float levelL = detector.lastLevelOf (0), levelR = detector.lastLevelOf (1);
            acc.maxLevel[0] = std::max (acc.maxLevel[0], levelL);
            acc.maxLevel[1] = std::max (acc.maxLevel[1], levelR);
            acc.maxLevel[2] = std::max (acc.maxLevel[2], std::max (levelL, levelR));
        }
        return fedBack;
    }

    template <bool stereo, bool steady>
    void runSubBlock (float* const* channels, int numSamples, const DriftRecord& drift, Accumulators& acc) noexcept;

    /** The steady sub-block in passes: the stages without memory four samples of a channel at a
        time, the recursions sample by sample. The same samples as runSubBlock's steady form. */
    template <bool stereo>
    void runSteadyInPasses (float* const* channels, int numSamples, const DriftRecord& drift,
                            Accumulators& acc) noexcept;

    /** Adds the gain changes (dB) of a run to the statistics. `shared`: one envelope for both
        channels, whose statistics then repeat the left's sum for sum. */
    static void accumulateStatistics (Accumulators& acc, const float* changesL, const float* changesR, int n,
                                      bool shared, bool autoRelease) noexcept;

    /** Tells the detail stage of a dual-mono switch in the detector. */
    void handOverDetail (DetectorAndGainComputer::DualMonoChange change) noexcept
    {
        if (change == DetectorAndGainComputer::DualMonoChange::toIndependent)
            detail.switchedToIndependent();
        else
            detail.switchedToLinked();
    }

    // The drive's level factor, taken again only when the drive moved.
    void updateDriveGain (float drive) noexcept
    {
        if (drive > 1.0e-6f && driveGainInput.moved (drive))
            driveGain = dbToGain (1.5f * drive);
    }

    void updateTrafoOutGain (float drive, float amount) noexcept
    {
        if (! trafoOutGainInputs.moved (drive, amount))
            return;
        const float z = 0.15f + 0.45f * drive;
        trafoOutGain = (1.0f + (dbToGain (-0.3f * z) - 1.0f) * amount) * dbToGain (0.7f * amount);
    }

    // Per-sample values handed from the first loop of a sub-block to the second.
    float thresholdAt[subBlockSize] {};
    float hardnessAt[subBlockSize] {};
    float trafoAt[subBlockSize] {};
    float driveAt[subBlockSize] {};
    float envelopeAt[2][subBlockSize] {};
    float gainAt[2][subBlockSize] {};
    float changeAt[2][subBlockSize] {};
    float detailGainAt[2][subBlockSize] {};
    float detailAmountAt[subBlockSize] {};

    double sampleRate = 44100.0;
    int blockType = type3A;
    bool blockAutoRelease = false;

    // Level factors that only change with drive and transformer amounts.
    InputMemo<1> driveGainInput;
    float driveGain = 1.0f;
    InputMemo<2> trafoOutGainInputs;
    float trafoOutGain = 1.0f;
};

//==============================================================================
inline float CompressionPath::transformerIn (float x, float drive, float amount, float driftFactor) const noexcept
{
    const float shape = 0.5f + 0.5f * drive;
    const float u = x * driftFactor;
    const float c = shape * trafoBias;
    const float cube = shape * trafoCube;
    const auto poly = [this, cube] (float v) { return v + trafoSquare * v * v + cube * v * v * v; };
    const float limit = std::abs (u) + 1.0e-6f;
    const float y = juce::jlimit (-limit, limit, poly (u + c) - poly (c));
    return x + (y - x) * amount;
}

inline float CompressionPath::transformerSoft (float y, float drive, float amount) noexcept
{
    const float z = 0.15f + 0.45f * drive;
    const float biased = y + 0.005f;
    // Offset of the fraction at y = 0, so that silence stays silent.
    const float soft = biased / (std::abs (biased) + 1.0f) - 0.0049751238f;
    return y + ((z * soft + (1.0f - z) * y) - y) * amount;
}

inline float CompressionPath::driveShape (float x, float drive, float driftFactor) noexcept
{
    const float p = (1.0f + 5.25f * drive * drive) * driftFactor;
    const float s = p * x;
    const float s2 = s * s;
    const float w = s * (s2 + 50.0f) / (16.0f * s2 + 50.0f) / (p + 1.0e-9f);
    return x + (w - x) * (drive * drive);
}

// The lane forms repeat the scalar ones operation for operation, so both give the same samples.
template <typename Lanes>
inline Lanes CompressionPath::transformerIn (Lanes x, const TrafoShape<Lanes>& s, Lanes amount,
                                             Lanes driftFactor) noexcept
{
    const Lanes u = x * driftFactor;
    const Lanes w = u + s.c;
    const Lanes limit = abs (u) + Lanes::broadcast (1.0e-6f);
    const Lanes lower = Lanes() - limit;
    const Lanes v = (w + s.square * w * w + s.cube * w * w * w) - s.cs;
    // The same choice as jlimit (lower, limit, v).
    const Lanes y = min (max (v, lower), limit);
    return x + (y - x) * amount;
}

template <typename Lanes>
inline Lanes CompressionPath::transformerSoft (Lanes y, const TrafoSoftShape<Lanes>& s) noexcept
{
    const Lanes biased = y + Lanes::broadcast (0.005f);
    const Lanes soft = biased / (abs (biased) + Lanes::broadcast (1.0f)) - Lanes::broadcast (0.0049751238f);
    return y + ((s.z * soft + s.oneMinusZ * y) - y) * s.amount;
}

template <typename Lanes>
inline Lanes CompressionPath::driveShape (Lanes x, float drive, Lanes driftFactor) noexcept
{
    const auto k = [] (float c) noexcept { return Lanes::broadcast (c); };
    const Lanes p = k (1.0f + 5.25f * drive * drive) * driftFactor;
    const Lanes s = p * x;
    const Lanes s2 = s * s;
    const Lanes w = s * (s2 + k (50.0f)) / (k (16.0f) * s2 + k (50.0f)) / (p + k (1.0e-9f));
    return x + (w - x) * k (drive * drive);
}
} // namespace quor
