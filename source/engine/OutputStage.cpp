/*
 * Runs the last pass over each block: the dry/wet mix, output gain, output filters, "v3" colour,
 * limiter and bypass crossfade, plus a short fade used to hide resets. The setters only move
 * juce::SmoothedValue targets. `process` reads those smoothers, so `prepare` must run first, and
 * `prepareGainRamp` must run in the same block before `process`, because it fills `gainRamping`,
 * `blockGain` and `outputGainRamp`. Each block, `process` checks whether any smoother is moving.
 * Idle blocks go to `runSteadyInPasses` with the values held as constants, and all others go to
 * `run`, which advances every smoother once per sample. The filter states and `limiterGain` carry
 * over between blocks.
 */
#include "engine/OutputStage.h"

#include "engine/Limiter.h"

#include <cmath>

namespace quor
{
namespace
{
    // The per-channel phase increments for `driftWavetableNext`; the two values differ, so left
    // and right step through their tables at different rates.
    constexpr std::uint32_t colourIncrement[2] { 619u, 787u };

    // Rounds to the nearest whole sample; for example, 48000 Hz × 0.01 s gives 480.
    int samplesOf (double sampleRate, double seconds) noexcept
    {
        return static_cast<int> (std::round (sampleRate * seconds));
    }
} // namespace

// Holds a reference to the tables returned by `ColourTables::get()` for the whole life of the
// stage.
OutputStage::OutputStage()
    : colourTables (ColourTables::get())
{
}

void OutputStage::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;

    mixSmoothed.reset (sampleRate, 0.025);
    bypassMixSmoothed.reset (sampleRate, 0.02);
    // This overload takes a count of steps rather than seconds; at 48 kHz, floor(10 × 0.001 ×
    // 48000) gives a 480-step ramp, which matches the 480-sample countdown in `startResetFade`.
    resetFadeSmoothed.reset (static_cast<int> (std::floor (resetFadeMs * 0.001 * sampleRate)));
    outHpfHzSmoothed.reset (sampleRate, 0.1);
    outLpfHzSmoothed.reset (sampleRate, 0.025);
    outHpfOnSmoothed.reset (sampleRate, 0.04);
    outLpfOnSmoothed.reset (sampleRate, 0.03);
    outputGainSmoothed.reset (sampleRate, 0.025);
    limiterOnSmoothed.reset (sampleRate, 0.023);
    limiterReleaseSmoothed.reset (sampleRate, 0.023);

    // Drops any fade in flight, since its countdown was measured at the old rate, and leaves the
    // wet signal at full level.
    endResetFade();

    outputHpf.prepare (sampleRate);
    outputHpf.setType (StereoStateVariableFilter::Type::highpass);
    outputHpf.setResonance (0.707f);
    outputLpf.prepare (sampleRate);
    outputLpf.setType (StereoStateVariableFilter::Type::lowpass);
    outputLpf.setResonance (0.707f);
    // Clears the limiter reduction. The filters are then cleared and redesigned with `force`,
    // because the old coefficients belong to the old rate even when the remembered cut-offs match.
    resetLimiter();
    restartOutputFilters();

    // Sized for the largest block, with a minimum of one entry; `prepareGainRamp` writes one entry
    // per sample, so a block longer than `maxBlockSize` would run past the end.
    outputGainRamp.assign ((size_t) juce::jmax (1, maxBlockSize), 1.0f);
}

// Leaves bypass and the limiter untouched. The filters pick up the new cut-offs at the next
// `process`, because the cut-off smoothers are then idle.
void OutputStage::snapTo (const Settings& settings) noexcept
{
    outputGainSmoothed.setCurrentAndTargetValue (settings.gain);
    mixSmoothed.setCurrentAndTargetValue (settings.mix);
    outHpfHzSmoothed.setCurrentAndTargetValue (settings.highPassHz);
    outLpfHzSmoothed.setCurrentAndTargetValue (settings.lowPassHz);
    outHpfOnSmoothed.setCurrentAndTargetValue (settings.highPassOn ? 1.0f : 0.0f);
    outLpfOnSmoothed.setCurrentAndTargetValue (settings.lowPassOn ? 1.0f : 0.0f);
}

void OutputStage::setTargets (const Settings& settings) noexcept
{
    outputGainSmoothed.setTargetValue (settings.gain);
    mixSmoothed.setTargetValue (settings.mix);
    if (settings.highPassOn)
        outHpfHzSmoothed.setTargetValue (settings.highPassHz);
    if (settings.lowPassOn)
        outLpfHzSmoothed.setTargetValue (settings.lowPassHz);
    outHpfOnSmoothed.setTargetValue (settings.highPassOn ? 1.0f : 0.0f);
    outLpfOnSmoothed.setTargetValue (settings.lowPassOn ? 1.0f : 0.0f);
}

void OutputStage::snapBypass (bool bypassed) noexcept
{
    // A value of 1 means fully processed and 0 means the dry input, because the output is d·(1 −
    // bypass) + o·bypass.
    bypassMixSmoothed.setCurrentAndTargetValue (bypassed ? 0.0f : 1.0f);
}

void OutputStage::setBypass (bool bypassed) noexcept { bypassMixSmoothed.setTargetValue (bypassed ? 0.0f : 1.0f); }

void OutputStage::snapLimiterMode (int modeIndex) noexcept
{
    setLimiterMode (modeIndex);
    // Any mode above 0 turns the limiter on; mode 0 ramps or snaps it to 0, which `limiterEngaged`
    // then reads.
    limiterOnSmoothed.setCurrentAndTargetValue (modeIndex > 0 ? 1.0f : 0.0f);
    limiterReleaseSmoothed.setCurrentAndTargetValue (limiterReleaseCoef);
}

void OutputStage::rampToLimiterMode (int modeIndex) noexcept
{
    setLimiterMode (modeIndex);
    limiterOnSmoothed.setTargetValue (modeIndex > 0 ? 1.0f : 0.0f);
    limiterReleaseSmoothed.setTargetValue (limiterReleaseCoef);
}

void OutputStage::resetLimiter() noexcept { limiterGain[0] = limiterGain[1] = 1.0f; }

void OutputStage::setLimiterMode (int modeIndex) noexcept
{
    // Mode 2 releases in 10 ms and every other mode in 150 ms.
    limiterReleaseSeconds = modeIndex == 2 ? 0.01f : 0.15f;
    // -0.01 dB and -0.003 dB, as powers of ten: dbToGain rounds the exponent differently.
    limiterCeiling = std::pow (10.0f, -0.0005f);
    limiterClip = std::pow (10.0f, -0.00015f);
    // The one-pole coefficient uses the `sampleRate` in force at this call; at 48 kHz with 0.15 s,
    // exp(−1/7200) ≈ 0.99986.
    limiterReleaseCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * limiterReleaseSeconds)));
}

void OutputStage::startResetFade() noexcept
{
    // The ramp starts from the smoother's current value, so calling this mid-fade restarts the
    // fall from wherever the fade is.
    resetFadeSmoothed.setTargetValue (0.0f);
    resetFadeState = 1;
    resetFadeCountdown = samplesOf (sampleRate, 0.01);
}

void OutputStage::advanceResetFade (float value) noexcept
{
    if (resetFadeState == 1)
    {
        // The fall ends at whichever comes first, the 10 ms countdown or the fade reaching 0.001;
        // the rise then gets a fresh 10 ms countdown.
        if (--resetFadeCountdown <= 0 || value <= 0.001f)
        {
            resetFadeSmoothed.setTargetValue (1.0f);
            resetFadeState = 2;
            resetFadeCountdown = samplesOf (sampleRate, 0.01);
        }
    }
    else if (resetFadeState == 2)
    {
        // The rise ends by snapping to exactly 1, which cuts off the tail of the ramp so that
        // `steady` can hold again.
        if (--resetFadeCountdown <= 0 || value >= 0.999f)
            endResetFade();
    }
}

void OutputStage::endResetFade() noexcept
{
    resetFadeSmoothed.setCurrentAndTargetValue (1.0f);
    resetFadeState = 0;
    resetFadeCountdown = 0;
}

float OutputStage::boundedHighPassHz (float hpHz) const noexcept
{
    // Clamped first to 10–20000 Hz and then below 0.49 × rate; at 32 kHz, a 20000 Hz request
    // becomes 15680 Hz.
    return std::min (juce::jlimit (10.0f, 20000.0f, hpHz), static_cast<float> (0.49 * sampleRate));
}

float OutputStage::boundedLowPassHz (float lpHz) const noexcept
{
    // The low-pass has only a lower floor of 10 Hz apart from the Nyquist bound; for example,
    // 30000 Hz at 44.1 kHz becomes 21609 Hz.
    return lpHz < 10.0f ? 10.0f : std::min (lpHz, static_cast<float> (0.49 * sampleRate));
}

void OutputStage::updateOutputFilters (float hpHz, float lpHz, bool force) noexcept
{
    // Designing needs a positive rate; otherwise the filters and the remembered cut-offs stay as
    // they are.
    if (sampleRate <= 0.0)
        return;

    const float h = boundedHighPassHz (hpHz);
    const float l = boundedLowPassHz (lpHz);

    // Either cut-off moving retunes and remembers both. NaN (nothing designed yet) is never close.
    if (! force && std::abs (h - lastOutputHpfHz) <= 0.05f && std::abs (l - lastOutputLpfHz) <= 0.05f)
        return;

    outputHpf.setCutoffFrequency (h);
    outputLpf.setCutoffFrequency (l);
    lastOutputHpfHz = h;
    lastOutputLpfHz = l;
}

void OutputStage::restartOutputFilters() noexcept
{
    resetOutputFilters();
    updateOutputFilters (outHpfHzSmoothed.getCurrentValue(), outLpfHzSmoothed.getCurrentValue(), true);
}

void OutputStage::resetOutputFilters() noexcept
{
    outputHpf.reset();
    outputLpf.reset();
}

void OutputStage::prepareGainRamp (int numSamples) noexcept
{
    // While the gain is ramping, each sample gets its own value; otherwise one value serves the
    // whole block and `steady` can hold.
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

void OutputStage::colourFrame (float samples[2], int numChannels) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float w = driftWavetableNext (colourPhase[ch], colourIncrement[ch], ch);
        // The drive stays near 1.008 and the bias near 0, so y ≈ tanh(1.008x)/1.008, and a mix of
        // 0.01 blends in only 1% of the saturated signal.
        samples[ch] = saturateNormalised (samples[ch], 1.008f + 0.004f * w, 0.0012f * w, 0.01f);
    }
}

void OutputStage::process (float* const* channels, const float* const* dry, int numChannels, int numSamples,
                           bool colourOn, float peaks[2]) noexcept
{
    peaks[0] = peaks[1] = 0.0f;

    // With idle cut-offs, one check per block retunes the filters after a snap; moving cut-offs
    // are retuned per sample inside `run`.
    const bool cutoffsMoving = outHpfHzSmoothed.isSmoothing() || outLpfHzSmoothed.isSmoothing();
    if (! cutoffsMoving)
        updateOutputFilters (outHpfHzSmoothed.getCurrentValue(), outLpfHzSmoothed.getCurrentValue(), false);

    // Most blocks move nothing: every smoother idle, no reset fade. Those run a loop with the settings
    // as constants; an idle smoother would only have returned its value.
    const bool steady = ! cutoffsMoving && ! gainRamping && resetFadeState == 0 && ! mixSmoothed.isSmoothing()
                        && ! bypassMixSmoothed.isSmoothing() && ! resetFadeSmoothed.isSmoothing()
                        && ! outHpfOnSmoothed.isSmoothing() && ! outLpfOnSmoothed.isSmoothing()
                        && ! limiterOnSmoothed.isSmoothing() && ! limiterReleaseSmoothed.isSmoothing();

    // Steady blocks run as passes over the block; the per-sample loop is their reference.
    if (steady && ! plainFormsForTesting)
        numChannels > 1 ? runSteadyInPasses<2> (channels, dry, numSamples, colourOn, peaks)
                        : runSteadyInPasses<1> (channels, dry, numSamples, colourOn, peaks);
    else if (numChannels > 1)
        steady ? run<2, true> (channels, dry, numSamples, colourOn, peaks)
               : run<2, false> (channels, dry, numSamples, colourOn, peaks);
    else
        steady ? run<1, true> (channels, dry, numSamples, colourOn, peaks)
               : run<1, false> (channels, dry, numSamples, colourOn, peaks);

    if (! limiterReleaseSmoothed.isSmoothing())
        limiterReleaseSmoothed.skip (numSamples);
    // A mono block reports the same peak for both channels.
    if (numChannels < 2)
        peaks[1] = peaks[0];
}

template <int numChannels, bool steady>
void OutputStage::run (float* const* channels, const float* const* dry, int numSamples, bool colourOn,
                       float peaks[2]) noexcept
{
    using P = StereoPair;
    constexpr bool stereo = numChannels > 1;

    // These are recomputed here, so a steady instantiation skips both branches at compile time.
    const bool cutoffsMoving = ! steady && (outHpfHzSmoothed.isSmoothing() || outLpfHzSmoothed.isSmoothing());
    const bool releaseRamping = ! steady && limiterReleaseSmoothed.isSmoothing();
    // Used as the release for every sample when the release smoother is idle.
    const float releaseAtStart = limiterReleaseSmoothed.getCurrentValue();
    const LimiterSteps<P> limiter (limiterCeiling, limiterClip);

    // In a steady block the filters and the limiter gains live in locals for the whole loop.
    auto hpf = outputHpf;
    auto lpf = outputLpf;
    // A non-steady block works on the members directly, because `updateOutputFilters` retunes them
    // inside the loop; a steady block copies them in and writes them back at the end.
    auto& highPass = steady ? hpf : outputHpf;
    auto& lowPass = steady ? lpf : outputLpf;
    float localGain[2] { limiterGain[0], limiterGain[1] };
    float* gainState = steady ? localGain : limiterGain;

    const bool steadyLimiter = limiterEngaged (limiterOnSmoothed);
    // A disengaged limiter holds no reduction, so engaging it later starts from a gain of 1.
    if (steady && ! steadyLimiter)
        gainState[0] = gainState[1] = 1.0f;
    const float steadyWet = resetFadeSmoothed.getCurrentValue() * mixSmoothed.getCurrentValue();
    const P steadyDryWeight = P::both (1.0f - steadyWet), steadyWetWeight = P::both (steadyWet);
    const P steadyHpOn = P::both (outHpfOnSmoothed.getCurrentValue()),
            steadyLpOn = P::both (outLpfOnSmoothed.getCurrentValue());
    const P steadyGain = P::both (blockGain);
    const float steadyBypass = bypassMixSmoothed.getCurrentValue();
    const P steadyBypassDry = P::both (1.0f - steadyBypass), steadyBypassWet = P::both (steadyBypass);
    const float steadyLimiterOn = limiterOnSmoothed.getCurrentValue();
    const P steadyLimiterKeep = P::both (1.0f - steadyLimiterOn), steadyLimiterTake = P::both (steadyLimiterOn);

    // Both peaks at once; a mono block's right lane repeats the left and is dropped.
    P peak;
    for (int i = 0; i < numSamples; ++i)
    {
        P dryWeight = steadyDryWeight, wetWeight = steadyWetWeight, hpOn = steadyHpOn, lpOn = steadyLpOn;
        P gain = steadyGain, bypassDry = steadyBypassDry, bypassWet = steadyBypassWet;
        P limiterKeep = steadyLimiterKeep, limiterTake = steadyLimiterTake;
        float release = releaseAtStart;
        bool limiterActive = steadyLimiter;

        // Every smoother advances exactly once per sample, even when its value goes unused, so
        // each ramp keeps its length in samples.
        if constexpr (! steady)
        {
            const float mix = mixSmoothed.getNextValue();
            const float bypass = bypassMixSmoothed.getNextValue();
            const float fade = resetFadeSmoothed.getNextValue();
            if (resetFadeState != 0)
                advanceResetFade (fade);

            hpOn = P::both (outHpfOnSmoothed.getNextValue());
            lpOn = P::both (outLpfOnSmoothed.getNextValue());
            if (cutoffsMoving)
            {
                const float hpHz = outHpfHzSmoothed.isSmoothing() ? outHpfHzSmoothed.getNextValue()
                                                                  : outHpfHzSmoothed.getCurrentValue();
                const float lpHz = outLpfHzSmoothed.isSmoothing() ? outLpfHzSmoothed.getNextValue()
                                                                  : outLpfHzSmoothed.getCurrentValue();
                updateOutputFilters (hpHz, lpHz, false);
            }

            gain = P::both (gainRamping ? outputGainRamp[(size_t) i] : blockGain);
            const float wetShare = fade * mix;
            dryWeight = P::both (1.0f - wetShare);
            wetWeight = P::both (wetShare);
            bypassDry = P::both (1.0f - bypass);
            bypassWet = P::both (bypass);

            limiterActive = limiterEngaged (limiterOnSmoothed);
            if (limiterActive)
            {
                const float limiterOn = limiterOnSmoothed.getNextValue();
                limiterKeep = P::both (1.0f - limiterOn);
                limiterTake = P::both (limiterOn);
                if (releaseRamping)
                    release = limiterReleaseSmoothed.getNextValue();
            }
            else
            {
                // With the limiter off, its switch and release smoothers still step forward, and
                // the gains are pinned at 1 each sample.
                limiterOnSmoothed.getNextValue();
                if (releaseRamping)
                    limiterReleaseSmoothed.getNextValue();
                gainState[0] = gainState[1] = 1.0f;
            }
        }

        // Both channels at once; a mono block runs its left channel in both halves and keeps the left.
        const float dryL = dry[0][i], wetL = channels[0][i];
        // A mono block copies its left input into the right lane, so the paired operations can run
        // unchanged.
        const P d (dryL, stereo ? dry[1][i] : dryL);
        P x (wetL, stereo ? channels[1][i] : wetL);

        if (colourOn)
        {
            float lanes[2] { x.left(), x.right() };
            colourFrame (lanes, numChannels);
            x = P (lanes[0], stereo ? lanes[1] : lanes[0]);
        }

        // The filters run while blended out, so switching one on finds it settled.
        x = x + (highPass.process (x) - x) * hpOn;
        x = x + (lowPass.process (x) - x) * lpOn;

        // Blends are written as weighted sums so that their end points are exact: bypass on gives the
        // dry sample bit for bit, a fully-on limiter its clipped value at any level.
        P o = (d * dryWeight + x * wetWeight) * gain;

        if (limiterActive)
        {
            // The release step is recursive: each sample's gain depends on the previous one, which
            // is why steady blocks keep it in the locals.
            const P g = limiter.released (loadPair (gainState), limiter.targetGain (o), P::both (release));
            o = limiter.limited (o, g, limiterKeep, limiterTake);
            // Mono stores only the left gain, so `limiterGain[1]` keeps its earlier value.
            if (stereo)
                storePair (gainState, g);
            else
                gainState[0] = g.left();
        }

        const P out = d * bypassDry + o * bypassWet;
        channels[0][i] = out.left();
        if (stereo)
            channels[1][i] = out.right();
        // The peak is kept as a running maximum of |output| per lane and read out after the loop.
        peak = max (peak, abs (out));
    }
    peaks[0] = peak.left();
    if (stereo)
        peaks[1] = peak.right();

    // The steady path copies the filter and limiter state back here, so the next block continues
    // from where this one ended.
    if constexpr (steady)
    {
        outputHpf = hpf;
        outputLpf = lpf;
        limiterGain[0] = localGain[0];
        limiterGain[1] = localGain[1];
    }
}

} // namespace quor
