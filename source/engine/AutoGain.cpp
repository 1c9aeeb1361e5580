// The automatic gain: a makeup predicted from the settings and a compensation of the input gain,
// smoothed per sample and multiplied into the wet signal between the compression and output passes.
#include "engine/AutoGain.h"

#include "engine/EngineMath.h"

#include <juce_core/juce_core.h>

#include <cstring>

namespace quor
{
namespace
{
    float lerp (float from, float to, float amount) noexcept { return from + (to - from) * amount; }

    float clamp01 (float x) noexcept { return juce::jlimit (0.0f, 1.0f, x); }

    // Rounding to a step with halves away from zero, in double as the signature is.
    double roundTo (float value, double step) noexcept
    {
        return std::round (static_cast<double> (value) / step) * step;
    }

    // The combined factor never leaves -18 dB..+24 dB, whatever the limits and compensation.
    const float totalMin = dbToGain (-18.0f);
    const float totalMax = dbToGain (24.0f);
    constexpr float extraLift = 1.0592537f; // +0.5 dB
} // namespace

double autoGainSignatureOf (const AutoGainSettings& s) noexcept
{
    return roundTo (s.inputGainDb, 0.1) * 0.65 + roundTo (s.thresholdDb, 0.1) * 1.7 + roundTo (s.releaseMs, 1.0) * 0.06
           + roundTo (s.scHpf, 5.0) * 0.01 + roundTo (s.depth, 0.1) * 0.04 + roundTo (s.clarity, 0.1) * 0.02
           + roundTo (s.tilt, 0.1) * 0.02 + roundTo (s.detail, 0.1) * 0.02 + s.type * 9.0
           + (s.detectorPeak ? 11.0 : 0.0) + (s.kneeHard ? 17.0 : 0.0) + (s.autoRelease ? 23.0 : 0.0)
           + (s.dualMono ? 29.0 : 0.0);
}

double AutoGainSignatureMemo::of (const AutoGainSettings& s) noexcept
{
    const std::array<float, 13> now { s.inputGainDb,
                                      s.thresholdDb,
                                      s.releaseMs,
                                      s.scHpf,
                                      s.depth,
                                      s.clarity,
                                      s.tilt,
                                      s.detail,
                                      static_cast<float> (s.type),
                                      s.detectorPeak ? 1.0f : 0.0f,
                                      s.kneeHard ? 1.0f : 0.0f,
                                      s.autoRelease ? 1.0f : 0.0f,
                                      s.dualMono ? 1.0f : 0.0f };
    // Compared bit for bit, so that a NaN setting is seen as the same one again.
    if (! known || std::memcmp (now.data(), inputs.data(), sizeof (inputs)) != 0)
    {
        inputs = now;
        known = true;
        value = autoGainSignatureOf (s);
    }
    return value;
}

float autoGainCharacter (const AutoGainSettings& s) noexcept
{
    constexpr float typeBase[4] { 0.95f, 0.9f, 0.93f, 0.88f };
    const float tone = 1.0f + 0.04f * clamp01 (std::abs (s.depth) / 24.0f)
                       + 0.03f * clamp01 (std::abs (s.clarity) / 12.0f) + 0.02f * clamp01 (std::abs (s.tilt) / 12.0f)
                       + 0.05f * clamp01 (s.detail / 10.0f);
    const float f = tone * lerp (0.92f, 1.02f, s.kneeHardness) * typeBase[juce::jlimit (0, 3, s.type)]
                    * lerp (0.95f, 1.03f, s.detectorBlend)
                    * lerp (0.94f, 1.08f, clamp01 ((s.releaseMs - 10.0f) / 1490.0f))
                    * lerp (1.02f, 0.98f, clamp01 ((s.thresholdDb + 40.0f) / 40.0f)) * (s.autoRelease ? 1.03f : 1.0f);
    return juce::jlimit (0.7f, 1.25f, f);
}

float autoGainMakeupDb (float thresholdDb, float character) noexcept
{
    float a = 12.0f * std::pow (juce::jlimit (0.0f, 48.0f, -thresholdDb) / 48.0f, 1.2f);
    if (! (a > 0.0f))
        return 0.0f;
    a *= character;
    if (a < 0.75f)
        a *= clamp01 (a * 4.0f / 3.0f); // a soft start
    return juce::jlimit (0.0f, 24.0f, a);
}

float autoGainInputCompDb (float inputGainDb, float makeupCurveDb, float averageReductionDb) noexcept
{
    if (inputGainDb < 0.0f)
        return -inputGainDb;
    if (! (inputGainDb > 0.0f))
        return 0.0f;
    const float beyondCurve = std::max (averageReductionDb - makeupCurveDb, 0.0f);
    return std::min (-0.35f * inputGainDb, std::min (0.0f, std::max (-inputGainDb, beyondCurve - inputGainDb)));
}

void AutoGain::prepare (double newSampleRate, bool on) noexcept
{
    sampleRate = newSampleRate;
    const auto coef = [this] (double seconds)
    { return static_cast<float> (1.0 - std::exp (-1.0 / (sampleRate * seconds))); };
    fallCoef = coef (0.3);
    riseCoef = coef (0.09);
    fastFallCoef = coef (0.07);
    fastRiseCoef = coef (0.035);
    compFallCoef = coef (0.07);
    compRiseCoef = coef (0.18);
    autoGainMin = dbToGain (-3.0f);
    autoGainMax = dbToGain (18.0f);
    reset (on);
}

void AutoGain::reset (bool on) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        gainLinear[ch] = autoGainTarget[ch] = 1.0f;
        compDb[ch] = compTargetDb[ch] = 0.0f;
    }
    autoGainFastCountdown = 0;
    autoGainSignature = std::numeric_limits<double>::quiet_NaN();
    wasOn = on;
}

void AutoGain::process (float* const* channels, const AutoGainBlock& block) noexcept
{
    const bool on = block.on;
    const AutoGainSettings& s = block.settings;

    // Switching on or off, and any change of the settings, is answered by a short faster glide.
    if (on != wasOn)
    {
        autoGainFastCountdown = std::max (autoGainFastCountdown, static_cast<int> (sampleRate * 0.035));
        wasOn = on;
    }
    const double newSignature = signatureMemo.of (s);
    if (std::isnan (autoGainSignature) || std::abs (newSignature - autoGainSignature) > 1.0e-6)
        autoGainFastCountdown = std::max (autoGainFastCountdown, static_cast<int> (sampleRate * 0.025));
    autoGainSignature = newSignature;

    float makeupDb = 0.0f;
    float compensationDb[2] { 0.0f, 0.0f };
    const bool independent = block.stereo && block.dualMono;
    if (on)
    {
        const float makeupCurveDb = autoGainMakeupDb (s.thresholdDb, autoGainCharacter (s));
        makeupDb = juce::jlimit (0.0f, 18.0f, makeupCurveDb);
        const double samples = std::max (block.numSamples, 1);
        const auto& sums = block.reductionSumDb;
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto reduction = static_cast<float> ((independent ? sums[ch] : sums[2]) / samples);
            compensationDb[ch] = autoGainInputCompDb (s.inputGainDb, makeupCurveDb, reduction);
        }
    }

    // Switched off, the target is unity; short blocks feel a library call per block.
    const float target = juce::jlimit (autoGainMin, autoGainMax, makeupDb == 0.0f ? 1.0f : dbToGain (makeupDb));
    for (int ch = 0; ch < 2; ++ch)
    {
        autoGainTarget[ch] = target;
        compTargetDb[ch] = juce::jlimit (-18.0f, 18.0f, compensationDb[ch]);
    }

    const bool fast = autoGainFastCountdown > 0;
    const float gainFallCoef = fast ? fastFallCoef : fallCoef;
    const float gainRiseCoef = fast ? fastRiseCoef : riseCoef;
    const float lift = on && std::abs (s.inputGainDb) < 0.01f ? extraLift : 1.0f;

    const bool idle = ! on && std::abs (gainLinear[0] - 1.0f) <= 1.0e-5f && std::abs (gainLinear[1] - 1.0f) <= 1.0e-5f
                      && std::abs (compDb[0]) <= 1.0e-4f && std::abs (compDb[1]) <= 1.0e-4f;
    if (! idle)
    {
        const int numStates = independent ? 2 : 1;
        for (int state = 0; state < numStates; ++state)
        {
            float gain = gainLinear[state], comp = compDb[state];
            const float gainTarget = autoGainTarget[state], compTarget = compTargetDb[state];
            float* const left = channels[independent ? state : 0];
            float* const right = independent ? nullptr : (block.stereo ? channels[1] : nullptr);

            // The compensation stands still most of the time: its factor is recomputed only when it moved.
            float factorComp = std::numeric_limits<float>::quiet_NaN(), compFactor = 1.0f;
            for (int i = 0; i < block.numSamples; ++i)
            {
                // Close to its target the step falls below the float resolution (at 48 kHz about
                // 0.0075 dB away from unity) and the glide would stall there for good, so that a
                // switched-off pass never came to rest: a step that no longer moves arrives.
                const float nextGain = gain + (gainTarget - gain) * (gain > gainTarget ? gainFallCoef : gainRiseCoef);
                gain = nextGain == gain ? gainTarget : nextGain;
                comp += (compTarget - comp) * (comp > compTarget ? compFallCoef : compRiseCoef);

                const float a = juce::jlimit (autoGainMin, lift * autoGainMax,
                                              juce::jlimit (autoGainMin, autoGainMax, gain) * lift);

                // A plain comparison here: the memo helper measured slower in this loop.
                if (comp != factorComp)
                {
                    factorComp = comp;
                    // 10^(dB/20) through fastExp2 (exact powers of two, so also above 0 dB), within 1e-6 dB.
                    compFactor = fastDbToGain (juce::jlimit (-18.0f, 18.0f, comp));
                }
                const float total = juce::jlimit (totalMin, totalMax, a * compFactor);
                left[i] *= total;
                if (right != nullptr)
                    right[i] *= total;
            }
            gainLinear[state] = gain;
            compDb[state] = comp;
        }
        if (! independent)
        {
            gainLinear[1] = gainLinear[0];
            compDb[1] = compDb[0];
        }
    }

    autoGainFastCountdown = std::max (autoGainFastCountdown - block.numSamples, 0);
}
} // namespace quor
