#include "engine/OutputStage.h"

namespace quor
{
namespace
{
    constexpr std::uint32_t colourIncrement[2] { 619u, 787u };

    int samplesOf (double sampleRate, double seconds) noexcept
    {
        return static_cast<int> (std::round (sampleRate * seconds));
    }
} // namespace

OutputStage::OutputStage() : colourTables (ColourTables::get()) {}

void OutputStage::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;

    mixSmoothed.reset (sampleRate, 0.025);
    bypassMixSmoothed.reset (sampleRate, 0.02);
    resetFadeSmoothed.reset (static_cast<int> (std::floor (resetFadeMs * 0.001 * sampleRate)));
    outHpfHzSmoothed.reset (sampleRate, 0.1);
    outLpfHzSmoothed.reset (sampleRate, 0.025);
    outHpfOnSmoothed.reset (sampleRate, 0.04);
    outLpfOnSmoothed.reset (sampleRate, 0.03);
    outputGainSmoothed.reset (sampleRate, 0.025);
    limiterOnSmoothed.reset (sampleRate, 0.023);
    limiterReleaseSmoothed.reset (sampleRate, 0.023);

    resetFadeSmoothed.setCurrentAndTargetValue (1.0f);
    resetFadeState = 0;
    resetFadeCountdown = 0;

    for (int ch = 0; ch < 2; ++ch)
    {
        outputHpf[ch].prepare (sampleRate);
        outputHpf[ch].setType (StateVariableFilter::Type::highpass);
        outputHpf[ch].setResonance (0.707f);
        outputLpf[ch].prepare (sampleRate);
        outputLpf[ch].setType (StateVariableFilter::Type::lowpass);
        outputLpf[ch].setResonance (0.707f);
        limiterGain[ch] = 1.0f;
    }
    resetOutputFilters();
    updateOutputFilters (outHpfHzSmoothed.getCurrentValue(), outLpfHzSmoothed.getCurrentValue(), true);

    outputGainRamp.assign ((size_t) juce::jmax (1, maxBlockSize), 1.0f);
}

void OutputStage::setLimiterMode (int modeIndex) noexcept
{
    limiterReleaseSeconds = modeIndex == 2 ? 0.01f : 0.15f;
    limiterCeiling = std::pow (10.0f, -0.0005f);
    limiterClip = std::pow (10.0f, -0.00015f);
    limiterReleaseCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * limiterReleaseSeconds)));
}

void OutputStage::startResetFade() noexcept
{
    resetFadeSmoothed.setTargetValue (0.0f);
    resetFadeState = 1;
    resetFadeCountdown = samplesOf (sampleRate, 0.01);
}

void OutputStage::advanceResetFade (float value) noexcept
{
    if (resetFadeState == 1)
    {
        if (--resetFadeCountdown <= 0 || value <= 0.001f)
        {
            resetFadeSmoothed.setTargetValue (1.0f);
            resetFadeState = 2;
            resetFadeCountdown = samplesOf (sampleRate, 0.01);
        }
    }
    else if (resetFadeState == 2)
    {
        if (--resetFadeCountdown <= 0 || value >= 0.999f)
        {
            resetFadeSmoothed.setCurrentAndTargetValue (1.0f);
            resetFadeState = 0;
            resetFadeCountdown = 0;
        }
    }
}

float OutputStage::boundedHighPassHz (float hpHz) const noexcept
{
    return std::min (juce::jlimit (10.0f, 20000.0f, hpHz), static_cast<float> (0.49 * sampleRate));
}

float OutputStage::boundedLowPassHz (float lpHz) const noexcept
{
    return lpHz < 10.0f ? 10.0f : std::min (lpHz, static_cast<float> (0.49 * sampleRate));
}

void OutputStage::updateOutputFilters (float hpHz, float lpHz, bool force) noexcept
{
    if (sampleRate <= 0.0)
        return;

    const float h = boundedHighPassHz (hpHz);
    const float l = boundedLowPassHz (lpHz);

    if (! force && ! std::isnan (lastOutputHpfHz) && ! std::isnan (lastOutputLpfHz)
        && std::abs (h - lastOutputHpfHz) <= 0.05f && std::abs (l - lastOutputLpfHz) <= 0.05f)
        return;

    for (int ch = 0; ch < 2; ++ch)
    {
        outputHpf[ch].setCutoffFrequency (h);
        outputLpf[ch].setCutoffFrequency (l);
    }
    lastOutputHpfHz = h;
    lastOutputLpfHz = l;
}

void OutputStage::resetOutputFilters() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        outputHpf[ch].reset();
        outputLpf[ch].reset();
    }
}

void OutputStage::prepareGainRamp (int numSamples) noexcept
{
    gainRamping = outputGainSmoothed.isSmoothing();
    if (gainRamping)
    {
        for (int i = 0; i < numSamples; ++i)
            outputGainRamp[(size_t) i] = outputGainSmoothed.getNextValue();
    }
    else
    {
        blockGain = outputGainSmoothed.getCurrentValue();
    }
}

float OutputStage::saturateNormalised (float x, float g, float b, float mix) noexcept
{
    const float e = std::tanh (g * b);
    // Removing the bias offset and dividing by the slope at zero keeps small signals at unit gain.
    const float y = (std::tanh ((x + b) * g) - e) / std::max ((1.0f - e * e) * g, 0.05f);
    return x + (y - x) * mix;
}

void OutputStage::process (float* const* channels, const float* const* dry, int numChannels, int numSamples,
                           bool colourOn, float peaks[2]) noexcept
{
    peaks[0] = peaks[1] = 0.0f;

    const bool cutoffsMoving = outHpfHzSmoothed.isSmoothing() || outLpfHzSmoothed.isSmoothing();
    if (! cutoffsMoving)
        updateOutputFilters (outHpfHzSmoothed.getCurrentValue(), outLpfHzSmoothed.getCurrentValue(), false);

    const bool releaseRamping = limiterReleaseSmoothed.isSmoothing();
    const float releaseAtStart = limiterReleaseSmoothed.getCurrentValue();

    for (int i = 0; i < numSamples; ++i)
    {
        const float mix = mixSmoothed.getNextValue();
        const float bypass = bypassMixSmoothed.getNextValue();
        const float fade = resetFadeSmoothed.getNextValue();
        if (resetFadeState != 0)
            advanceResetFade (fade);

        const float hpOn = outHpfOnSmoothed.getNextValue();
        const float lpOn = outLpfOnSmoothed.getNextValue();
        if (cutoffsMoving)
        {
            const float hpHz = outHpfHzSmoothed.isSmoothing() ? outHpfHzSmoothed.getNextValue()
                                                              : outHpfHzSmoothed.getCurrentValue();
            const float lpHz = outLpfHzSmoothed.isSmoothing() ? outLpfHzSmoothed.getNextValue()
                                                              : outLpfHzSmoothed.getCurrentValue();
            updateOutputFilters (hpHz, lpHz, false);
        }

        const float gain = gainRamping ? outputGainRamp[(size_t) i] : blockGain;
        const float wetShare = fade * mix;

        const bool limiterActive
            = limiterOnSmoothed.getCurrentValue() > 1.0e-6f || limiterOnSmoothed.getTargetValue() > 1.0e-6f;
        float limiterOn = 0.0f;
        float release = releaseAtStart;
        if (limiterActive)
        {
            limiterOn = limiterOnSmoothed.getNextValue();
            if (releaseRamping)
                release = limiterReleaseSmoothed.getNextValue();
        }
        else
        {
            limiterOnSmoothed.getNextValue();
            if (releaseRamping)
                limiterReleaseSmoothed.getNextValue();
            limiterGain[0] = limiterGain[1] = 1.0f;
        }

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float d = dry[ch][i];
            float x = channels[ch][i];

            if (colourOn)
            {
                const float w = driftWavetableNext (colourPhase[ch], colourIncrement[ch], ch);
                x = saturateNormalised (x, 1.008f + 0.004f * w, 0.0012f * w, 0.01f);
            }

            // The filters run while blended out, so switching one on finds it settled.
            x = x + (outputHpf[ch].processSample (x) - x) * hpOn;
            x = x + (outputLpf[ch].processSample (x) - x) * lpOn;

            // Blends are written as weighted sums so that their end points are exact: bypass on
            // gives the dry sample bit for bit, a fully-on limiter its clipped value at any level.
            float o = (d * (1.0f - wetShare) + x * wetShare) * gain;

            if (limiterActive)
            {
                const float magnitude = std::abs (o);
                const float r = magnitude > limiterCeiling ? limiterCeiling / magnitude : 1.0f;
                const float g = limiterGain[ch] > r ? r : r + (limiterGain[ch] - r) * release;
                const float y = juce::jlimit (-limiterClip, limiterClip, g * o);
                o = o * (1.0f - limiterOn) + y * limiterOn;
                limiterGain[ch] = g;
            }

            const float out = d * (1.0f - bypass) + o * bypass;
            channels[ch][i] = out;
            peaks[ch] = std::max (peaks[ch], std::abs (out));
        }
    }

    if (! releaseRamping)
        limiterReleaseSmoothed.skip (numSamples);
    if (numChannels < 2)
        peaks[1] = peaks[0];
}
} // namespace quor
