#pragma once

#include <array>

namespace quor
{
/** The settings of one block as the automatic gain sees them. */
struct AutoGainSettings
{
    float inputGainDb = 0.0f; // raw parameter value
    float scHpf = 20.0f; // raw parameter value (the sidechain index)
    float thresholdDb = -18.0f; // effective threshold: drift offset and the "2A" offset included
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
} // namespace quor
