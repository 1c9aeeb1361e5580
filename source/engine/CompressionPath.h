#pragma once

#include "engine/DetailStage.h"
#include "engine/DetectorAndGainComputer.h"
#include "engine/ModeEqualiser.h"
#include "engine/ToneEqualiser.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quor
{
/** What a compression pass hands on to the meters and the automatic gain. */
struct CompressionStatistics
{
    float minGainDb[2] { 0.0f, 0.0f }; // lowest gain of the gain computer per channel, dB
    double reductionSumDb[3] { 0.0, 0.0, 0.0 }; // sums of the gain reduction of L, R and the larger of both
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

    /** Block start: activity of the per-sample stages and the per-block coefficients. */
    void prepareBlock (int numSamples, int type, bool autoRelease);

    /** Runs the pass in place; `right` is null for a mono block. */
    CompressionStatistics process (float* left, float* right, int numSamples, const float* drift) noexcept;

    /** Transformer input stage (asymmetric polynomial without offset, never above the input's size). */
    float transformerIn (float x, float drive, float amount, float driftFactor) const noexcept;

    /** Transformer output stage before its level correction. */
    static float transformerSoft (float y, float drive, float amount) noexcept;

    /** Waveshaper of the drive stage, before its gain and low peak. */
    static float driveShape (float x, float drive, float driftFactor) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> inputGainSmoothed { 1.0f };
    juce::SmoothedValue<float> thresholdSmoothed { -18.0f };
    juce::SmoothedValue<float> releaseSmoothed { 100.0f };
    juce::SmoothedValue<float> scHpfHzSmoothed { 10.0f };
    juce::SmoothedValue<float> scHpfOnSmoothed { 0.0f };
    juce::SmoothedValue<float> detectorPeakSmoothed { 1.0f };
    juce::SmoothedValue<float> kneeHardnessSmoothed { 1.0f };
    juce::SmoothedValue<float> trafoSmoothed { 1.0f };
    juce::SmoothedValue<float> detailSmoothed { 0.0f };
    juce::SmoothedValue<float> driveSmoothed { 0.0f };

    DetectorAndGainComputer detector;
    ModeEqualiser modeEqualiser;
    ToneEqualiser toneEqualiser;
    DetailStage detail;
    juce::IIRFilter driveLowPeak[2];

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

private:
    template <bool stereo>
    CompressionStatistics run (float* left, float* right, int numSamples, const float* drift) noexcept;

    double sampleRate = 44100.0;
    int blockType = type3A;
    bool blockAutoRelease = false;

    // Level factors that only change with drive and transformer amounts.
    float cachedDrive = -1.0f, driveGain = 1.0f;
    float cachedTrafoDrive = -1.0f, cachedTrafoAmount = -1.0f, trafoOutGain = 1.0f;
};
} // namespace quor
