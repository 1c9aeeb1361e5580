// The steady sub-block in passes: the stages without memory four samples of a channel at a time,
// the recursions sample by sample.
#include "engine/CompressionPath.h"
#include "engine/simd/ChainedFilters.h"

namespace quor
{
template <bool stereo>
void CompressionPath::runSteadyInPasses (float* const* channels, int numSamples, const DriftRecord& drift,
                                         Accumulators& acc) noexcept
{
    using P = StereoPair;
    using F = simd::FourLanes;
    constexpr int numChannels = stereo ? 2 : 1;
    const int type = blockType;
    const bool feedback = type == type2A;
    const bool autoRelease = blockAutoRelease;
    const float thresholdOffset = thresholdOffsetDb (type, drift);

    const float gainIn = inputGainSmoothed.getCurrentValue();
    const float thresholdDb = thresholdSmoothed.getCurrentValue() + thresholdOffset;
    const float release = releaseSmoothed.getCurrentValue();
    const float hardness = kneeHardnessSmoothed.getCurrentValue();
    const float t = trafoActive ? trafoSmoothed.getCurrentValue() : 0.0f;
    const float d = driveActive ? driveSmoothed.getCurrentValue() : 0.0f;
    const float sc = sidechainActive ? scHpfOnSmoothed.getCurrentValue() : 0.0f;
    const bool driveOn = d > 1.0e-6f;
    const bool trafoOn = t > 1.0e-6f;
    updateDriveGain (d);

    // Input gain, input drift, transformer input and the drive's shaper: no memory, so four samples
    // of a channel at a time. The drive's low peak follows in the sample loop.
    {
        const auto shape = trafoShape<F> (d);
        const F gain = F::broadcast (gainIn), amount = F::broadcast (t), driveLevel = F::broadcast (driveGain);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* samples = channels[ch];
            const F inputDrift = F::broadcast (drift.inputGain[ch]), driveDrift = F::broadcast (drift.drive[ch]);
            const F trafoDrift = F::broadcast (drift.transformer[ch]);
            for (int i = 0; i < numSamples; i += 4)
            {
                const int count = std::min (4, numSamples - i);
                F x = simd::loadLanes (samples + i, count) * gain;
                if (driveOn)
                    x = x * inputDrift;
                if (trafoOn)
                    x = transformerIn (x, shape, amount, trafoDrift);
                if (driveOn)
                    x = driveShape (x, d, driveDrift) * driveLevel;
                simd::storeLanes (samples + i, x, count);
            }
        }
    }

    // The recursions: the drive's low peak, the detector filters and the envelope.
    DetectorSample ds;
    ds.thresholdDb = thresholdDb;
    ds.detectorBlendRamping = false;
    ds.detectorBlend = detectorPeakSmoothed.getCurrentValue();
    ds.kneeHardness = hardness;
    const P detectorDrift (drift.detector[0], drift.detector[1]);
    const P sidechainMix = P::both (sc), driveBlend = P::both (d);
    const float releaseDrift = drift.releaseTime;
    float* const left = channels[0];
    float* const right = stereo ? channels[1] : channels[0];

    // The drive's low peak on sample i, written back. Like the filters below it works on a local
    // copy, whose memories can stay in registers across the loop.
    StereoBiquad lowPeak = driveLowPeak;
    const auto driven = [&] (int i) noexcept QUOR_ALWAYS_INLINE
    {
        P x (left[i], right[i]);
        if (driveOn)
        {
            const P z = lowPeak.process (x);
            x = x + (z - x) * driveBlend;
            left[i] = x.left();
            if (stereo)
                right[i] = x.right();
        }
        return x;
    };

    // The slow release glide: once it has arrived, it stays exactly there.
    const bool releaseArrived = releaseSlow == release;
    ds.releaseMs = releaseSlow * releaseDrift;

    // The detector on sample i, from the mode equaliser's output.
    const auto detect = [&] (int i, P modeOut) noexcept QUOR_ALWAYS_INLINE
    {
        if (! releaseArrived)
        {
            releaseSlow = release + (releaseSlow - release) * releaseSlowCoef;
            ds.releaseMs = releaseSlow * releaseDrift;
        }
        const P v = modeOut * detectorDrift;
        detector.updateEnvelope<true> (v.left(), v.right(), ds, stereo, autoRelease);
        envelopeAt[0][i] = detector.envelopeOf (0);
        envelopeAt[1][i] = detector.envelopeOf (1);
        return noteDetectorStep (i, thresholdDb, hardness, feedback, autoRelease, acc);
    };

    if (feedback)
    {
        // "2A" feeds each gain into the next detector input, so the filters go sample by sample.
        StereoBiquad sidechainHpf = sidechain.biquad(), modeEq = modeEqualiser.modeEq;
        P lastGain = loadPair (detector.lastGains());
        for (int i = 0; i < numSamples; ++i)
        {
            const P x = driven (i);
            const P detectorIn = x * lastGain;
            const P h = sidechainHpf.process (detectorIn);
            lastGain = detect (i, modeEq.process (detectorIn + (h - detectorIn) * sidechainMix));
        }
        sidechain.biquad() = sidechainHpf;
        modeEqualiser.modeEq = modeEq;
    }
    else if (numSamples > 0)
    {
        // The sidechain high-pass and the mode equaliser side by side, the equaliser one sample behind.
        P previous = driven (0);
        P previousHigh = sidechain.process (previous);
        simd::ChainedBiquads filters (sidechain.biquad(), modeEqualiser.modeEq);
        for (int i = 1; i < numSamples; ++i)
        {
            const P x = driven (i);
            const P modeIn = previous + (previousHigh - previous) * sidechainMix;
            const F out = filters.process (simd::joinPairs (x, modeIn));
            previousHigh = simd::lowerPair (out);
            detect (i - 1, simd::upperPair (out));
            previous = x;
        }
        filters.store();
        detect (numSamples - 1, modeEqualiser.process (previous + (previousHigh - previous) * sidechainMix));
    }
    driveLowPeak = lowPeak;

    // Gains of the sub-block; linked and mono blocks share one envelope, so R reads L's gains.
    const bool independent = stereo && detector.isDualMonoApplied();
    if (! feedback)
    {
        detector.gainsOfBlock (envelopeAt[0], thresholdDb, hardness, gainAt[0], changeAt[0], numSamples);
        if (independent)
            detector.gainsOfBlock (envelopeAt[1], thresholdDb, hardness, gainAt[1], changeAt[1], numSamples);
    }
    const int rightGains = (feedback || independent) ? 1 : 0;
    const float* gains[2] { gainAt[0], gainAt[rightGains] };
    const float* changes[2] { changeAt[0], changeAt[rightGains] };

    // The detail lift moves sample by sample; its gains are noted for the gain pass.
    if (detailActive)
    {
        const bool linked = ! detector.isDualMonoApplied();
        for (int i = 0; i < numSamples; ++i)
            detailAmountAt[i] = std::max (detailSmoothed.getNextValue(), 0.0f);
        const float* const envelopes[2] { envelopeAt[0], envelopeAt[1] };
        float* const detailGains[2] { detailGainAt[0], detailGainAt[1] };
        detail.processBlock (detailAmountAt, envelopes, changes, thresholdDb, stereo, linked, detailGains, numSamples);
    }

    // Gain, detail, output drift and the transformer output: four samples of a channel at a time.
    if (trafoOn)
        updateTrafoOutGain (d, t);
    {
        const auto soft = trafoSoftShape<F> (d, t);
        const F trafoLevel = F::broadcast (trafoOutGain);
        const F outputDrift = F::broadcast (drift.output);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* samples = channels[ch];
            const float* g = gains[ch];
            const F standingScale = F::broadcast (detail.detailGain[ch]) * outputDrift;
            for (int i = 0; i < numSamples; i += 4)
            {
                const int count = std::min (4, numSamples - i);
                const F scale =
                    detailActive ? simd::loadLanes (detailGainAt[ch] + i, count) * outputDrift : standingScale;
                F y = simd::loadLanes (samples + i, count) * simd::loadLanes (g + i, count) * scale;
                if (trafoOn)
                    y = transformerSoft (y, soft) * trafoLevel;
                simd::storeLanes (samples + i, y, count);
            }
        }
    }

    // The tone equaliser: a standing bank over the whole run (a flat one passes), a crossfade sample by sample.
    if (! toneEqualiser.toneBankMix.isSmoothing())
    {
        toneEqualiser.processStanding (left, right, numSamples, toneEqualiser.nextMix());
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const P y = toneEqualiser.process (P (left[i], right[i]), toneEqualiser.nextMix());
            left[i] = y.left();
            if (stereo)
                right[i] = y.right();
        }
    }

    // Statistics for the meters and the automatic gain.
    accumulateStatistics (acc, changes[0], changes[1], numSamples, rightGains == 0, autoRelease);

    if (! feedback && numSamples > 0)
        detector.setLastGains (gains[0][numSamples - 1], gains[1][numSamples - 1]);
}

template void CompressionPath::runSteadyInPasses<true> (float* const*, int, const DriftRecord&, Accumulators&) noexcept;
template void CompressionPath::runSteadyInPasses<false> (float* const*, int, const DriftRecord&,
                                                         Accumulators&) noexcept;
} // namespace quor
