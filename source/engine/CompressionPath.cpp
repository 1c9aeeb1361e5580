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

float CompressionPath::transformerIn (float x, float drive, float amount, float driftFactor) const noexcept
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

float CompressionPath::transformerSoft (float y, float drive, float amount) noexcept
{
    const float z = 0.15f + 0.45f * drive;
    const float biased = y + 0.005f;
    // Offset of the fraction at y = 0, so that silence stays silent.
    const float soft = biased / (std::abs (biased) + 1.0f) - 0.0049751238f;
    return y + ((z * soft + (1.0f - z) * y) - y) * amount;
}

float CompressionPath::driveShape (float x, float drive, float driftFactor) noexcept
{
    const float p = (1.0f + 5.25f * drive * drive) * driftFactor;
    const float s = p * x;
    const float s2 = s * s;
    const float w = s * (s2 + 50.0f) / (16.0f * s2 + 50.0f) / (p + 1.0e-9f);
    return x + (w - x) * (drive * drive);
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
    float* const channels[2] { left, right };
    constexpr int numChannels = stereo ? 2 : 1;

    const int type = blockType;
    const bool autoRelease = blockAutoRelease;
    const float thresholdOffset = drift[11] - (type == type2A ? 2.0f : 0.0f);
    const float outputDrift = drift[8];

    float maxLevel[3] { 0.0f, 0.0f, 0.0f };
    float minDb[3] { 0.0f, 0.0f, 0.0f };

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

        const auto change = detector.advanceDualMono (stereo);
        if (stereo && change == DetectorAndGainComputer::DualMonoChange::toIndependent)
            detail.switchedToIndependent();
        else if (stereo && change == DetectorAndGainComputer::DualMonoChange::toLinked)
            detail.switchedToLinked();

        const bool driveOn = d > 1.0e-6f;
        const bool trafoOn = t > 1.0e-6f;
        if (driveOn && d != cachedDrive)
        {
            cachedDrive = d;
            driveGain = std::pow (10.0f, 1.5f * d / 20.0f);
        }

        float x[2];
        float v[2] { 0.0f, 0.0f };
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float s = channels[ch][i] * gIn;
            if (driveOn)
                s *= drift[ch];
            if (trafoOn)
                s = transformerIn (s, d, t, drift[6 + ch]);
            if (driveOn)
            {
                s = driveShape (s, d, drift[2 + ch]) * driveGain;
                const float z = driveLowPeak[ch].processSingleSampleRaw (s);
                s = s + (z - s) * d;
            }
            x[ch] = s;

            const float detectorIn = type == type2A ? s * detector.lastGain[ch] : s;
            const float h = detector.sidechainHpf[ch].processSingleSampleRaw (detectorIn);
            const float m = modeEqualiser.processSample (ch, detectorIn + (h - detectorIn) * sc);
            v[ch] = m * drift[4 + ch];
        }
        if (! stereo)
        {
            // Keeps the right detector filters running, fed from the left, so they are settled.
            const float detectorIn = type == type2A ? x[0] * detector.lastGain[0] : x[0];
            const float h = detector.sidechainHpf[1].processSingleSampleRaw (detectorIn);
            modeEqualiser.processSample (1, detectorIn + (h - detectorIn) * sc);
        }

        float g[2];
        detector.processSample (v[0], v[1], ds, stereo, autoRelease, g);

        float db[2];
        db[0] = fastDb (g[0]);
        db[1] = (stereo && g[1] != g[0]) ? fastDb (g[1]) : db[0];

        if (detailActive)
        {
            const float amount = std::max (detailSmoothed.getNextValue(), 0.0f);
            if (amount > 0.01f)
                detail.process (amount, detector.envelope, db, ds.thresholdDb, stereo, ! detector.dualMonoApplied);
            else
                detail.rampOut();
        }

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
            float y = x[ch] * g[ch] * (detail.detailGain[ch] * outputDrift);
            if (trafoOn)
                y = transformerSoft (y, d, t) * trafoOutGain;
            channels[ch][i] = toneEqualiser.processSample (ch, y, toneMix);
        }

        minDb[0] = std::min (minDb[0], db[0]);
        minDb[1] = std::min (minDb[1], db[1]);
        stats.reductionSumDb[0] += std::max (-db[0], 0.0f);
        stats.reductionSumDb[1] += std::max (-db[1], 0.0f);
        stats.reductionSumDb[2] += std::max (-std::min (db[0], db[1]), 0.0f);

        if (autoRelease)
        {
            maxLevel[0] = std::max (maxLevel[0], detector.lastLevel[0]);
            maxLevel[1] = std::max (maxLevel[1], detector.lastLevel[1]);
            maxLevel[2] = std::max (maxLevel[2], std::max (detector.lastLevel[0], detector.lastLevel[1]));
            minDb[2] = std::min (minDb[2], std::min (db[0], db[1]));
        }
    }

    stats.minGainDb[0] = minDb[0];
    stats.minGainDb[1] = minDb[1];

    auto& rs = detector.releaseStatistics;
    if (autoRelease)
    {
        rs.levelL = maxLevel[0];
        rs.levelR = maxLevel[1];
        rs.levelLinked = maxLevel[2];
        rs.gainDbL = minDb[0];
        rs.gainDbR = minDb[1];
        rs.gainDbLinked = minDb[2];
    }
    else
    {
        rs = {};
    }
    return stats;
}
} // namespace quor
