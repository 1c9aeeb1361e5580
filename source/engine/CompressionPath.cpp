#include "engine/CompressionPath.h"

namespace quor
{
namespace
{
    bool isActive (const juce::SmoothedValue<float>& s, float floor) noexcept
    {
        return s.isSmoothing() || s.getCurrentValue() > floor || s.getTargetValue() > floor;
    }

    // Advances a smoother only while it ramps; an idle one reads its current value.
    float nextOrCurrent (juce::SmoothedValue<float>& s) noexcept
    {
        return s.isSmoothing() ? s.getNextValue() : s.getCurrentValue();
    }
} // namespace

void CompressionPath::prepareSmoothers (double newSampleRate)
{
    sampleRate = newSampleRate;
    inputGainSmoothed.reset (sampleRate, 0.025);
    thresholdSmoothed.reset (sampleRate, 0.025);
    releaseSmoothed.reset (sampleRate, 0.025);
    scHpfHzSmoothed.reset (sampleRate, 0.025);
    scHpfOnSmoothed.reset (sampleRate, 0.025);
    detectorPeakSmoothed.reset (sampleRate, 0.008);
    kneeHardnessSmoothed.reset (sampleRate, 0.008);
    trafoSmoothed.reset (sampleRate, 0.012);
    detailSmoothed.reset (sampleRate, 0.025);
    driveSmoothed.reset (sampleRate, 0.025);
    toneEqualiser.prepare (sampleRate);
}

void CompressionPath::prepareStages()
{
    const auto peak = juce::IIRCoefficients::makePeakFilter (sampleRate, 60.0, 0.707, std::pow (10.0f, 0.15f));
    for (auto& filter : driveLowPeak)
    {
        filter.setCoefficients (peak);
        filter.reset();
    }

    detail.reset();
    detail.prepareBlock (sampleRate, releaseSmoothed.getCurrentValue());

    releaseSlowCoef = static_cast<float> (std::exp (-1.0 / (releaseSlowMs / 1000.0 * sampleRate)));
    releaseSlow = releaseSmoothed.getCurrentValue();
    cachedDrive = cachedTrafoDrive = cachedTrafoAmount = -1.0f;
}

void CompressionPath::prepareBlock (int numSamples, int type, bool autoRelease)
{
    blockType = type;
    blockAutoRelease = autoRelease;

    driveActive = isActive (driveSmoothed, 1.0e-6f);
    trafoActive = isActive (trafoSmoothed, 1.0e-6f);
    sidechainActive = isActive (scHpfOnSmoothed, 1.0e-6f);
    detailActive = isActive (detailSmoothed, 0.01f);
    if (! detailActive)
        detail.reset();

    detector.prepareBlock (type, releaseSmoothed.getTargetValue(), releaseSmoothed.getCurrentValue(),
                           detectorPeakSmoothed.getCurrentValue());
    scHpfHzSmoothed.skip (numSamples);
    detector.updateSidechain (scHpfHzSmoothed.getCurrentValue());
    if (autoRelease)
        detector.computeBlockReleaseTimings (type);

    if (detailActive)
        detail.prepareBlock (sampleRate, releaseSmoothed.getTargetValue());
}

CompressionStatistics CompressionPath::process (float* left, float* right, int numSamples,
                                                const float* drift) noexcept
{
    return right != nullptr ? run<true> (left, right, numSamples, drift)
                            : run<false> (left, nullptr, numSamples, drift);
}

template <bool stereo>
CompressionStatistics CompressionPath::run (float* left, float* right, int numSamples, const float* drift) noexcept
{
    CompressionStatistics stats;
    Accumulators acc;
    for (int start = 0; start < numSamples; start += subBlockSize)
    {
        float* const channels[2] { left + start, stereo ? right + start : nullptr };
        runSubBlock<stereo> (channels, std::min (subBlockSize, numSamples - start), drift, acc);
    }

    stats.minGainDb[0] = acc.minDb[0];
    stats.minGainDb[1] = acc.minDb[1];
    for (int i = 0; i < 3; ++i)
        stats.reductionSumDb[i] = acc.reductionSum[i];

    auto& rs = detector.releaseStatistics;
    if (blockAutoRelease)
    {
        rs.levelL = acc.maxLevel[0];
        rs.levelR = acc.maxLevel[1];
        rs.levelLinked = acc.maxLevel[2];
        rs.gainDbL = acc.minDb[0];
        rs.gainDbR = acc.minDb[1];
        rs.gainDbLinked = acc.minDb[2];
    }
    else
    {
        rs = {};
    }
    return stats;
}

// Two loops per sub-block. The first carries everything with memory from sample to sample up to
// the detector envelope; the second turns envelopes into gains and applies them, and its samples do
// not wait for one another, so the processor can overlap them. "2A" feeds its gain back into the
// detector and computes it in the first loop.
template <bool stereo>
void CompressionPath::runSubBlock (float* const* channels, int numSamples, const float* drift, Accumulators& acc) noexcept
{
    constexpr int numChannels = stereo ? 2 : 1;
    const int type = blockType;
    const bool feedback = type == type2A;
    const bool autoRelease = blockAutoRelease;
    const float thresholdOffset = drift[11] - (type == type2A ? 2.0f : 0.0f);

    const bool appliedBefore = detector.dualMonoApplied;
    int switchIndex = -1;
    auto switchChange = DetectorAndGainComputer::DualMonoChange::none;

    for (int i = 0; i < numSamples; ++i)
    {
        const float gIn = inputGainSmoothed.getNextValue();
        DetectorSample ds;
        ds.thresholdDb = thresholdSmoothed.getNextValue() + thresholdOffset;
        const float rel = releaseSmoothed.getNextValue();
        releaseSlow = rel + (releaseSlow - rel) * releaseSlowCoef;
        ds.releaseMs = releaseSlow * drift[9];
        ds.detectorBlendRamping = detectorPeakSmoothed.isSmoothing();
        ds.detectorBlend = nextOrCurrent (detectorPeakSmoothed);
        ds.kneeHardness = nextOrCurrent (kneeHardnessSmoothed);
        const float t = trafoActive ? trafoSmoothed.getNextValue() : 0.0f;
        const float d = driveActive ? driveSmoothed.getNextValue() : 0.0f;
        const float sc = sidechainActive ? scHpfOnSmoothed.getNextValue() : 0.0f;
        thresholdAt[i] = ds.thresholdDb;
        hardnessAt[i] = ds.kneeHardness;
        trafoAt[i] = t;
        driveAt[i] = d;

        const auto change = detector.advanceDualMono (stereo);
        if (change != DetectorAndGainComputer::DualMonoChange::none)
        {
            switchIndex = i;
            switchChange = change;
        }

        const bool driveOn = d > 1.0e-6f;
        if (driveOn && d != cachedDrive)
        {
            cachedDrive = d;
            driveGain = std::pow (10.0f, 1.5f * d / 20.0f);
        }

        float v[2] { 0.0f, 0.0f };
        float detectorIn[2];
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float x = channels[ch][i] * gIn;
            if (driveOn)
                x *= drift[ch];
            if (t > 1.0e-6f)
                x = transformerIn (x, d, t, drift[6 + ch]);
            if (driveOn)
            {
                x = driveShape (x, d, drift[2 + ch]) * driveGain;
                const float z = driveLowPeak[ch].processSample (x);
                x = x + (z - x) * d;
            }
            channels[ch][i] = x;

            detectorIn[ch] = feedback ? x * detector.lastGain[ch] : x;
            const float h = detector.sidechainHpf[ch].processSample (detectorIn[ch]);
            const float m = modeEqualiser.processSample (ch, detectorIn[ch] + (h - detectorIn[ch]) * sc);
            v[ch] = m * drift[4 + ch];
        }
        if (! stereo)
        {
            // Keeps the right detector filters running, fed from the left, so they are settled.
            const float h = detector.sidechainHpf[1].processSample (detectorIn[0]);
            modeEqualiser.processSample (1, detectorIn[0] + (h - detectorIn[0]) * sc);
        }

        detector.updateEnvelope (v[0], v[1], ds, stereo, autoRelease);
        envelopeAt[0][i] = detector.envelope[0];
        envelopeAt[1][i] = detector.envelope[1];
        if (feedback)
        {
            detector.gainsOf (detector.envelope[0], detector.envelope[1], ds.thresholdDb, ds.kneeHardness,
                              detector.lastGain);
            gainAt[0][i] = detector.lastGain[0];
            gainAt[1][i] = detector.lastGain[1];
        }

        if (autoRelease)
        {
            acc.maxLevel[0] = std::max (acc.maxLevel[0], detector.lastLevel[0]);
            acc.maxLevel[1] = std::max (acc.maxLevel[1], detector.lastLevel[1]);
            acc.maxLevel[2] = std::max (acc.maxLevel[2], std::max (detector.lastLevel[0], detector.lastLevel[1]));
        }
    }

    const float outputDrift = drift[8];
    float g[2] { 1.0f, 1.0f };
    for (int i = 0; i < numSamples; ++i)
    {
        if (feedback)
        {
            g[0] = gainAt[0][i];
            g[1] = gainAt[1][i];
        }
        else
        {
            detector.gainsOf (envelopeAt[0][i], envelopeAt[1][i], thresholdAt[i], hardnessAt[i], g);
        }

        float db[2];
        db[0] = g[0] == 1.0f ? 0.0f : fastDb (g[0]);
        db[1] = g[1] == g[0] ? db[0] : fastDb (g[1]);

        if (detailActive)
        {
            if (stereo && i == switchIndex)
            {
                if (switchChange == DetectorAndGainComputer::DualMonoChange::toIndependent)
                    detail.switchedToIndependent();
                else
                    detail.switchedToLinked();
            }
            const bool applied = (switchIndex >= 0 && i >= switchIndex) ? detector.dualMonoApplied : appliedBefore;
            const float amount = std::max (detailSmoothed.getNextValue(), 0.0f);
            const float envelopes[2] { envelopeAt[0][i], envelopeAt[1][i] };
            if (amount > 0.01f)
                detail.process (amount, envelopes, db, thresholdAt[i], stereo, ! applied);
            else
                detail.rampOut();
        }
        else if (stereo && i == switchIndex)
        {
            if (switchChange == DetectorAndGainComputer::DualMonoChange::toIndependent)
                detail.switchedToIndependent();
            else
                detail.switchedToLinked();
        }

        const float t = trafoAt[i];
        const bool trafoOn = t > 1.0e-6f;
        const float d = driveAt[i];
        if (trafoOn && (d != cachedTrafoDrive || t != cachedTrafoAmount))
        {
            cachedTrafoDrive = d;
            cachedTrafoAmount = t;
            const float z = 0.15f + 0.45f * d;
            trafoOutGain = (1.0f + (std::pow (10.0f, -0.3f * z / 20.0f) - 1.0f) * t) * std::pow (10.0f, 0.7f * t / 20.0f);
        }

        const auto toneMix = toneEqualiser.nextMix();
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float y = channels[ch][i] * g[ch] * (detail.detailGain[ch] * outputDrift);
            if (trafoOn)
                y = transformerSoft (y, d, t) * trafoOutGain;
            channels[ch][i] = toneEqualiser.processSample (ch, y, toneMix);
        }

        acc.minDb[0] = std::min (acc.minDb[0], db[0]);
        acc.minDb[1] = std::min (acc.minDb[1], db[1]);
        acc.reductionSum[0] += std::max (-db[0], 0.0f);
        acc.reductionSum[1] += std::max (-db[1], 0.0f);
        acc.reductionSum[2] += std::max (-std::min (db[0], db[1]), 0.0f);
        if (autoRelease)
            acc.minDb[2] = std::min (acc.minDb[2], std::min (db[0], db[1]));
    }

    if (! feedback && numSamples > 0)
    {
        detector.lastGain[0] = g[0];
        detector.lastGain[1] = g[1];
    }
}

template CompressionStatistics CompressionPath::run<true> (float*, float*, int, const float*) noexcept;
template CompressionStatistics CompressionPath::run<false> (float*, float*, int, const float*) noexcept;
} // namespace quor
