#pragma once

#include "parameters/ParameterTable.h"

#include <array>
#include <limits>

namespace quor
{
/** The settings of one block as the automatic gain sees them. */
struct AutoGainSettings
{
    float inputGainDb = 0.0f; // raw parameter value
    float scHpf = 20.0f; // raw parameter value (the sidechain index)
    // Effective threshold: drift offset and the "2A" offset included.
    float thresholdDb = defaultValueOf (Param::threshold);
    float releaseMs = 100.0f;
    float depth = 0.0f, clarity = 0.0f, tilt = 0.0f, detail = 0.0f;
    int type = 0;
    bool detectorPeak = true, kneeHard = false, autoRelease = false, dualMono = false;
    float kneeHardness = 1.0f; // current value of the knee smoother, 1 = hard
    float detectorBlend = 1.0f; // current value of the detector smoother, 1 = peak
};

/** A number that moves whenever a setting that changes the loudness moves; its change starts the
    fast smoothing. */
double autoGainSignatureOf (const AutoGainSettings& s) noexcept;

/** autoGainSignatureOf, remembered for the settings it last saw: most blocks repeat them, and its
    roundings are library calls that short blocks would feel. */
class AutoGainSignatureMemo
{
public:
    double of (const AutoGainSettings& s) noexcept;

private:
    std::array<float, 13> inputs {};
    bool known = false;
    double value = 0.0;
};

/** How strongly the character of the settings scales the makeup, 0.7 to 1.25. */
float autoGainCharacter (const AutoGainSettings& s) noexcept;

/** Makeup in dB predicted from the threshold and the character factor, 0 to 24 dB. */
float autoGainMakeupDb (float thresholdDb, float character) noexcept;

/** Compensation in dB for the input gain: a cut is given back in full, a boost taken back in full
    while the compressor works no harder than the makeup predicts, and by at least 35 % otherwise. */
float autoGainInputCompDb (float inputGainDb, float makeupCurveDb, float averageReductionDb) noexcept;

/** What one block tells the automatic gain. */
struct AutoGainBlock
{
    int numSamples = 0;
    bool stereo = false;
    bool on = false; // the switch
    bool dualMono = false; // the switch
    double reductionSumDb[3] { 0.0, 0.0, 0.0 }; // gain reduction summed over the block: L, R, the larger of both
    AutoGainSettings settings;
};

/** The automatic gain: a makeup predicted from the settings and a compensation of the input gain,
    each gliding per sample (faster for a while after a change) and multiplied into the wet signal. */
class AutoGain
{
public:
    /** Glide coefficients for the sample rate; the glides restart at unity with the switch at `on`. */
    void prepare (double sampleRate, bool on) noexcept;

    /** The glides at unity and the switch at `on`, at once. */
    void reset (bool on) noexcept;

    /** Scales the block in place; `channels[1]` is only touched in stereo. */
    void process (float* const* channels, const AutoGainBlock& block) noexcept;

    float gain (int channel) const noexcept { return gainLinear[channel]; }
    float target (int channel) const noexcept { return autoGainTarget[channel]; }
    float inputCompDb (int channel) const noexcept { return compDb[channel]; }
    float inputCompTargetDb (int channel) const noexcept { return compTargetDb[channel]; }

    /** Samples left of the faster glide after a change. */
    int fastCountdown() const noexcept { return autoGainFastCountdown; }

protected:
    float gainLinear[2] { 1.0f, 1.0f };
    float autoGainTarget[2] { 1.0f, 1.0f };
    float compDb[2] { 0.0f, 0.0f };
    float compTargetDb[2] { 0.0f, 0.0f };
    float autoGainMin = 0.125f;
    float autoGainMax = 8.0f;

private:
    double sampleRate = 44100.0;
    float fallCoef = 0.0f, riseCoef = 0.0f;
    float fastFallCoef = 0.0f, fastRiseCoef = 0.0f;
    float compFallCoef = 0.0f, compRiseCoef = 0.0f;
    int autoGainFastCountdown = 0;
    double autoGainSignature = std::numeric_limits<double>::quiet_NaN();
    AutoGainSignatureMemo signatureMemo;
    bool wasOn = false;
};
} // namespace quor
