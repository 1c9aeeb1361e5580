#include "engine/DetectorAndGainComputer.h"

namespace quor
{
void ReleaseTracker::prepare (double sampleRate) noexcept
{
    fast = slow = transient = 0.0f;
    holdLeft = 0;
    fastCoef = padeExp (static_cast<float> (-1.0 / (sampleRate * 0.005)));
    slowCoef = padeExp (static_cast<float> (-1.0 / (sampleRate * 0.08)));
    transientUpCoef = padeExp (static_cast<float> (-1.0 / (sampleRate * 0.018)));
    transientDownCoef = padeExp (static_cast<float> (-1.0 / (sampleRate * 0.12)));
}

void ReleaseTracker::restart (float level) noexcept
{
    fast = slow = level;
    transient = 0.0f;
    holdLeft = 0;
}

void DetectorAndGainComputer::prepare (double newSampleRate, bool dualMonoOn)
{
    sampleRate = newSampleRate;
    cachedReleaseMs[0] = cachedReleaseMs[1] = -1.0f;
    cachedFloorMs = -1.0f;

    for (int ch = 0; ch < 2; ++ch)
    {
        envelope[ch] = 0.0f;
        holdCounter[ch] = 0;
        secondHoldCounter[ch] = 0;
        releasePhase[ch] = 0;
        phaseCountdown[ch] = 0;
        phase1Length[ch] = 0;
        phase2Length[ch] = 0;
        phase1Share[ch] = 0.3f;
        phase2Share[ch] = 0.2f;
        zeroCFollower[ch] = 0.0f;
        slowFollower[ch] = 0.0f;
        fastFollower[ch] = 0.0f;
        peakFollower[ch] = 0.0f;
        lastGain[ch] = 1.0f;
    }
    for (int ch = 0; ch < 2; ++ch)
        rmsFirst[ch] = rmsSecond[ch] = 0.0f;

    autoReleaseSlowCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.04)));
    autoReleaseFastCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.008)));

    t1Ms = 3.0f;
    t1SmoothCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.008)));
    zeroCCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * t1Ms / 1000.0)));
    t2Ms = 12.0f;
    t2SmoothCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.012)));
    rmsCoef[0] = rmsCoef[1] = static_cast<float> (std::exp (-1.0 / (sampleRate * t2Ms / 1000.0)));
    zeroCCoefMs = t1Ms;
    rmsCoefMs = t2Ms;
    peakCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.002)));
    linkedEnvelope = 0.0f;
    for (auto& tracker : releaseTrackers)
        tracker.prepare (sampleRate);

    dualMono.prepare (sampleRate, dualMonoOn);

    timingSmoothCoef = static_cast<float> (std::exp (-1.0 / (timingSmoothMs / 1000.0 * sampleRate)));
    for (auto& value : smoothedTiming)
        value = 1.0f;
    for (auto& timing : releaseTimings)
        timing = {};
    releaseStatistics = {};
}

void DetectorAndGainComputer::designSidechain (float cutoffHz)
{
    sidechainHpf.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, cutoffHz));
    sidechainHpf.reset();
}

void DetectorAndGainComputer::updateSidechain (float cutoffHz)
{
    const float f = juce::jlimit (20.0f, 20000.0f, cutoffHz);
    if (std::abs (f - lastScHpfHz) <= 0.1f)
        return;
    lastScHpfHz = f;
    // States stay: the cut-off glides, so a reset would click.
    sidechainHpf.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, f));
}

void DetectorAndGainComputer::prepareBlock (int type, float releaseTargetMs, float releaseCurrentMs,
                                            float detectorBlend) noexcept
{
    blockType = type;

    const float targetT1 = juce::jlimit (1.0f, 3.0f, 0.5f * releaseTargetMs);
    t1Ms = targetT1 + (t1Ms - targetT1) * t1SmoothCoef;
    // The times glide to their targets and then stand: the coefficients follow only when they move.
    if (t1Ms != zeroCCoefMs)
    {
        zeroCCoefMs = t1Ms;
        zeroCCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * t1Ms / 1000.0)));
    }

    const float targetT2 = juce::jlimit (3.0f, 24.0f, 0.12f * releaseCurrentMs);
    t2Ms = targetT2 + (t2Ms - targetT2) * t2SmoothCoef;
    if (t2Ms != rmsCoefMs)
    {
        rmsCoefMs = t2Ms;
        rmsCoef[0] = rmsCoef[1] = static_cast<float> (std::exp (-1.0 / (sampleRate * t2Ms / 1000.0)));
    }

    attackCoef = timeCoef (sampleRate, attackTimeMs (type, detectorBlend));
}

int DetectorAndGainComputer::timingTypeFor (int type) noexcept
{
    constexpr int timingTypes[4] { 1, 0, 2, 3 };
    return timingTypes[juce::jlimit (0, 3, type)];
}

void DetectorAndGainComputer::computeBlockReleaseTimings (int type) noexcept
{
    const int timingType = timingTypeFor (type);
    const auto& st = releaseStatistics;
    releaseTimings[2] =
        computeReleaseTiming (timingType, st.levelLinked, st.gainDbLinked, sampleRate, releaseTrackers[2]);
    releaseTimings[0] = computeReleaseTiming (timingType, st.levelL, st.gainDbL, sampleRate, releaseTrackers[0]);
    releaseTimings[1] = computeReleaseTiming (timingType, st.levelR, st.gainDbR, sampleRate, releaseTrackers[1]);
}

DetectorAndGainComputer::DualMonoChange DetectorAndGainComputer::advanceDualMono (bool stereo) noexcept
{
    if (! dualMono.advance())
        return DualMonoChange::none;

    const int holdLimit = static_cast<int> (std::round (static_cast<float> (sampleRate) * 0.05f));
    holdCounter[0] = std::min (holdCounter[0], holdLimit);
    holdCounter[1] = std::min (holdCounter[1], holdLimit);

    if (! dualMono.isApplied())
    {
        const float joined = stereo ? std::max (envelope[0], envelope[1]) : envelope[0];
        envelope[0] = envelope[1] = joined;
    }

    const float linkedLevel = stereo ? std::max (envelope[0], envelope[1]) : envelope[0];
    releaseTrackers[0].restart (envelope[0]);
    releaseTrackers[1].restart (envelope[1]);
    releaseTrackers[2].restart (linkedLevel);
    linkedEnvelope = linkedLevel;

    releaseStatistics = {};
    return dualMono.isApplied() ? DualMonoChange::toIndependent : DualMonoChange::toLinked;
}

void DetectorAndGainComputer::startReleasePhases (int channel, float relMs, float share1, float share2) noexcept
{
    const float s1 = juce::jlimit (0.05f, 0.6f, share1);
    const float s2 = juce::jlimit (0.05f, 0.5f, share2);
    const float sum = s1 + s2;
    const float scale = sum > 0.0f ? juce::jlimit (0.1f, 0.9f, sum) / sum : 0.0f;
    const auto lengthOf = [this, scale, relMs] (float share)
    {
        const float ms = std::max (share * scale * relMs, 1.0f);
        return std::max (1, static_cast<int> (std::round (ms * static_cast<float> (sampleRate) * 0.001f)));
    };
    phase1Length[channel] = lengthOf (s1);
    phase2Length[channel] = lengthOf (s2);
    phaseCountdown[channel] = phase1Length[channel];
    releasePhase[channel] = 1;
}
} // namespace quor
