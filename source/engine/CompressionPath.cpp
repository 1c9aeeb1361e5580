/*
 * Runs the wet signal through the compressor one block at a time. prepareBlock decides which
 * stages run and hands the detector, sidechain and detail stage their per-block values. process
 * then walks the buffer in sub-blocks and picks a steady form or a moving form for each. In each
 * sub-block, a first loop carries the stages with memory up to the detector envelope and stores
 * per-sample values in member arrays. A second loop reads those arrays back to apply gain, detail,
 * transformer output and tone. The required call order is prepareSmoothers, prepareStages, then
 * per block setTargets or snapTo, prepareBlock and process.
 */
#include "engine/CompressionPath.h"

namespace quor
{
namespace
{
    // A stage counts as active while it ramps, or when either its current value or its target is
    // above the floor. So a stage gliding down keeps running until it arrives, and one about to
    // rise runs from the block start.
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
    // Stored first, because sidechain.prepare below and prepareStages later both read it.
    sampleRate = newSampleRate;
    sidechain.prepare (sampleRate);
    // JUCE's reset sets the ramp length and ends any ramp at the target. At 44.1 kHz, 25 ms gives
    // floor(0.025 × 44100) = 1102 steps. The detector blend and knee get 8 ms and the transformer
    // gets 12 ms.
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
    // A 60 Hz peak at Q 0.707 and +3 dB, a linear gain of about 1.41. runSubBlock mixes its output
    // in by the drive amount.
    driveLowPeak.setCoefficients (juce::IIRCoefficients::makePeakFilter (sampleRate, 60.0, 0.707, dbToGain (3.0f)));
    driveLowPeak.reset();

    detail.reset();
    // Prepared with the current release, so the stage starts from the state the path is in now.
    detail.prepareBlock (sampleRate, releaseSmoothed.getCurrentValue());

    // This is a one-pole coefficient exp(-1 / (τ·fs)). With 40 ms at 44.1 kHz, τ·fs = 1764 and the
    // coefficient is about 0.99943.
    releaseSlowCoef = static_cast<float> (std::exp (-1.0 / (releaseSlowMs / 1000.0 * sampleRate)));
    // Starting releaseSlow at the current release avoids a glide from its initial 500.
    releaseSlow = releaseSmoothed.getCurrentValue();
    // Forgetting the memos makes the next drive and transformer values recompute both level
    // factors.
    driveGainInput.forget();
    trafoOutGainInputs.forget();
}

template <typename Set>
void CompressionPath::applySettings (const CompressionSettings& s, Set&& set) noexcept
{
    set (inputGainSmoothed, s.inputGain);
    set (thresholdSmoothed, s.thresholdDb);
    set (releaseSmoothed, s.releaseMs);
    set (scHpfHzSmoothed, s.sidechainCutoffHz);
    set (scHpfOnSmoothed, s.sidechainOn ? 1.0f : 0.0f);
    set (detailSmoothed, s.detail);
    set (driveSmoothed, s.drive);
    set (detectorPeakSmoothed, s.detectorPeak ? 1.0f : 0.0f);
    // Inverted: a hard knee maps to 0 and a soft knee to 1. Like the other switches stored as 0 or
    // 1, a change glides instead of jumping.
    set (kneeHardnessSmoothed, s.kneeHard ? 0.0f : 1.0f);
    set (trafoSmoothed, s.trafoOn ? 1.0f : 0.0f);
}

void CompressionPath::setTargets (const CompressionSettings& s) noexcept
{
    // Each smoother glides to its new value over the ramp length set in prepareSmoothers.
    applySettings (s, [] (auto& smoothed, float value) { smoothed.setTargetValue (value); });
}

void CompressionPath::snapTo (const CompressionSettings& s) noexcept
{
    // Current and target are set together, so the next block starts steady at these values.
    applySettings (s, [] (auto& smoothed, float value) { smoothed.setCurrentAndTargetValue (value); });
}

void CompressionPath::prepareBlock (int numSamples, int type, bool autoRelease)
{
    // Stored here because run and runSubBlock read them from members, not from arguments.
    blockType = type;
    blockAutoRelease = autoRelease;

    // The 0.01 floor for detail matches the amount below which the second loop only ramps detail
    // out.
    driveActive = isActive (driveSmoothed, 1.0e-6f);
    trafoActive = isActive (trafoSmoothed, 1.0e-6f);
    sidechainActive = isActive (scHpfOnSmoothed, 1.0e-6f);
    detailActive = isActive (detailSmoothed, 0.01f);
    // Clearing an idle detail stage means that enabling it again starts from a cleared state.
    if (! detailActive)
        detail.reset();

    detector.prepareBlock (type, releaseSmoothed.getTargetValue(), releaseSmoothed.getCurrentValue(),
                           detectorPeakSmoothed.getCurrentValue());
    // The cutoff is not followed sample by sample. The smoother jumps ahead by the whole block and
    // the filter takes its value once. At 48 kHz a 25 ms ramp of 1200 steps moves 256 steps per
    // 256-sample block.
    scHpfHzSmoothed.skip (numSamples);
    sidechain.update (scHpfHzSmoothed.getCurrentValue());
    if (autoRelease)
        detector.computeBlockReleaseTimings (type);

    // Uses the release target, while the detector above also gets the current release.
    if (detailActive)
        detail.prepareBlock (sampleRate, releaseSmoothed.getTargetValue());
}

CompressionStatistics CompressionPath::process (float* left, float* right, int numSamples,
                                                const DriftRecord& drift) noexcept
{
    // The null test picks a template instance, so inside the loops the stereo choice is fixed at
    // compile time.
    return right != nullptr ? run<true> (left, right, numSamples, drift)
                            : run<false> (left, nullptr, numSamples, drift);
}

template <bool stereo>
CompressionStatistics CompressionPath::run (float* left, float* right, int numSamples,
                                            const DriftRecord& drift) noexcept
{
    CompressionStatistics stats;
    Accumulators acc;
    // Nothing ramps in most blocks: those run with the settings as constants. An idle smoother stays
    // idle for the whole block, since targets only move at the block start.
    const auto idle = [] (const auto& s) { return ! s.isSmoothing(); };
    // The detail and cutoff smoothers are left out of this test. Cutoff was already skipped ahead
    // in prepareBlock, and detail is read per sample in both forms. A block whose detector may
    // still switch dual mono is never steady.
    const bool steady = idle (inputGainSmoothed) && idle (thresholdSmoothed) && idle (releaseSmoothed)
                        && idle (detectorPeakSmoothed) && idle (kneeHardnessSmoothed) && idle (trafoSmoothed)
                        && idle (driveSmoothed) && idle (scHpfOnSmoothed) && detector.isDualMonoSteady();
    // The member arrays hold 256 values, so each sub-block stays within them. For example, 600
    // samples run as 256, 256 and 88.
    for (int start = 0; start < numSamples; start += subBlockSize)
    {
        float* const channels[2] { left + start, stereo ? right + start : nullptr };
        const int n = std::min (subBlockSize, numSamples - start);
        if (steady)
            runSubBlock<stereo, true> (channels, n, drift, acc);
        else
            runSubBlock<stereo, false> (channels, n, drift, acc);
    }

    // The accumulators start at 0 dB, so a block with no reduction reports 0.
    stats.minGainDb[0] = acc.minDb[0];
    stats.minGainDb[1] = acc.minDb[1];
    for (int i = 0; i < 3; ++i)
        stats.reductionSumDb[i] = acc.reductionSum[i];

    // Filled only under automatic release; otherwise the detector receives a default-constructed
    // record. It is set in both cases.
    ReleaseStatistics rs;
    if (blockAutoRelease)
    {
        rs.levelL = acc.maxLevel[0];
        rs.levelR = acc.maxLevel[1];
        rs.levelLinked = acc.maxLevel[2];
        rs.gainDbL = acc.minDb[0];
        rs.gainDbR = acc.minDb[1];
        rs.gainDbLinked = acc.minDb[2];
    }
    detector.setReleaseStatistics (rs);
    return stats;
}

// Two loops per sub-block. The first carries everything with memory from sample to sample up to
// the detector envelope; the second turns envelopes into gains and applies them, and its samples do
// not wait for one another, so the processor can overlap them. "2A" feeds its gain back into the
// detector and computes it in the first loop.
template <bool stereo, bool steady>
void CompressionPath::runSubBlock (float* const* channels, int numSamples, const DriftRecord& drift,
                                   Accumulators& acc) noexcept
{
    // In normal use a steady sub-block goes to the pass form. The steady loops below run only when
    // the testing flag is set.
    if (steady && ! plainFormsForTesting)
    {
        runSteadyInPasses<stereo> (channels, numSamples, drift, acc);
        return;
    }
    using P = StereoPair;
    const int type = blockType;
    const P inputDrift (drift.inputGain[0], drift.inputGain[1]);
    const P driveDrift (drift.drive[0], drift.drive[1]);
    const P detectorDrift (drift.detector[0], drift.detector[1]);
    const P trafoDrift (drift.transformer[0], drift.transformer[1]);
    const bool feedback = type == type2A;
    const bool autoRelease = blockAutoRelease;
    // The same offset goes into the steady threshold and into each per-sample threshold.
    const float thresholdOffset = thresholdOffsetDb (type, drift);

    // The link state at the sub-block start. The second loop uses it for samples before a switch.
    const bool appliedBefore = detector.isDualMonoApplied();
    // Only the last switch in a sub-block is kept. Switches are looked for only in moving blocks.
    int switchIndex = -1;
    auto switchChange = DetectorAndGainComputer::DualMonoChange::none;

    // The values of a steady block; a moving block takes them sample by sample.
    const float steadyGain = inputGainSmoothed.getCurrentValue();
    const float steadyThreshold = thresholdSmoothed.getCurrentValue() + thresholdOffset;
    const float steadyRelease = releaseSmoothed.getCurrentValue();
    const float steadyBlend = detectorPeakSmoothed.getCurrentValue();
    const float steadyHardness = kneeHardnessSmoothed.getCurrentValue();
    // Inactive stages read as 0, so their per-sample tests fail without touching the smoother.
    const float steadyTrafo = trafoActive ? trafoSmoothed.getCurrentValue() : 0.0f;
    const float steadyDrive = driveActive ? driveSmoothed.getCurrentValue() : 0.0f;
    const float steadySidechain = sidechainActive ? scHpfOnSmoothed.getCurrentValue() : 0.0f;
    if (steady)
        updateDriveGain (steadyDrive);
    // A moving block rebuilds the shape only on samples where the transformer is on.
    TrafoShape<P> shape = trafoShape (steadyDrive);
    P trafoAmount = P::both (steadyTrafo);
    const P steadyGainPair = P::both (steadyGain), steadySidechainPair = P::both (steadySidechain);

    for (int i = 0; i < numSamples; ++i)
    {
        float gIn = steadyGain, t = steadyTrafo, d = steadyDrive, sc = steadySidechain;
        DetectorSample ds;
        ds.thresholdDb = steadyThreshold;
        float rel = steadyRelease;
        ds.detectorBlendRamping = false;
        ds.detectorBlend = steadyBlend;
        ds.kneeHardness = steadyHardness;

        if constexpr (! steady)
        {
            gIn = inputGainSmoothed.getNextValue();
            ds.thresholdDb = thresholdSmoothed.getNextValue() + thresholdOffset;
            rel = releaseSmoothed.getNextValue();
            ds.detectorBlendRamping = detectorPeakSmoothed.isSmoothing();
            ds.detectorBlend = nextOrCurrent (detectorPeakSmoothed);
            ds.kneeHardness = nextOrCurrent (kneeHardnessSmoothed);
            t = trafoActive ? trafoSmoothed.getNextValue() : 0.0f;
            d = driveActive ? driveSmoothed.getNextValue() : 0.0f;
            sc = sidechainActive ? scHpfOnSmoothed.getNextValue() : 0.0f;
            // Stored because by the second loop these smoothers have already moved past the
            // sample.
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

            updateDriveGain (d);
            if (t > 1.0e-6f)
            {
                shape = trafoShape (d);
                trafoAmount = P::both (t);
            }
        }
        // releaseSlow follows the release through a one-pole filter. With a coefficient of
        // 0.99943, a step from 100 to 500 ms covers about 63% in 1764 samples.
        releaseSlow = rel + (releaseSlow - rel) * releaseSlowCoef;
        ds.releaseMs = releaseSlow * drift.releaseTime;
        const bool driveOn = d > 1.0e-6f;

        // Both channels at once. A mono block runs its left input in both halves of the pair and keeps
        // only the left; the right detector filters are thus fed from the left input and settled.
        const float inL = channels[0][i];
        P x = P (inL, stereo ? channels[1][i] : inL) * (steady ? steadyGainPair : P::both (gIn));
        if (driveOn)
            x = x * inputDrift;
        if (t > 1.0e-6f)
            x = transformerIn (x, shape, trafoAmount, trafoDrift);
        if (driveOn)
        {
            // Shaped first, then raised by 1.5 dB per unit of drive. The blend below moves from no
            // peak at d = 0 to the full 60 Hz peak at d = 1.
            x = driveShape (x, d, driveDrift) * P::both (driveGain);
            const P z = driveLowPeak.process (x);
            x = x + (z - x) * P::both (d);
        }
        // The driven signal is written back, and the second loop rereads it as its input.
        channels[0][i] = x.left();
        if (stereo)
            channels[1][i] = x.right();

        // For "2A" the detector hears the input times the gain that noteDetectorStep stored for
        // the previous sample.
        const P detectorIn = feedback ? x * loadPair (detector.lastGains()) : x;
        const P h = sidechain.process (detectorIn);
        // The blend runs from the unfiltered input at sc = 0 to the sidechain filter's output h at
        // sc = 1. The result then passes the mode equaliser and the detector drift.
        const P v =
            modeEqualiser.process (detectorIn + (h - detectorIn) * (steady ? steadySidechainPair : P::both (sc)))
            * detectorDrift;

        detector.updateEnvelope (v.left(), v.right(), ds, stereo, autoRelease);
        envelopeAt[0][i] = detector.envelopeOf (0);
        envelopeAt[1][i] = detector.envelopeOf (1);
        noteDetectorStep (i, ds.thresholdDb, ds.kneeHardness, feedback, autoRelease, acc);
    }

    // With the threshold and knee standing, the gains of the whole sub-block are computed at once.
    const bool batchGains = steady && ! feedback && ! plainFormsForTesting;
    // The right channel gets its own batch only when dual mono is applied. Otherwise it reuses the
    // left's gains through rightGains.
    if (batchGains)
    {
        detector.gainsOfBlock (envelopeAt[0], steadyThreshold, steadyHardness, gainAt[0], changeAt[0], numSamples);
        if (stereo && detector.isDualMonoApplied())
            detector.gainsOfBlock (envelopeAt[1], steadyThreshold, steadyHardness, gainAt[1], changeAt[1], numSamples);
    }
    // Linked and mono blocks share one envelope, so the right channel reads the left's gains.
    const int rightGains = (stereo && detector.isDualMonoApplied()) ? 1 : 0;

    const P outputDrift = P::both (drift.output);
    float g[2] { 1.0f, 1.0f };
    if (steady && steadyTrafo > 1.0e-6f)
        updateTrafoOutGain (steadyDrive, steadyTrafo);
    // Built in every block, but read only when the block is steady.
    const auto steadySoft = trafoSoftShape (steadyDrive, steadyTrafo);
    const P steadyTrafoOutGain = P::both (trafoOutGain);

    // Banks that stand still at the sub-block start stand still to its end; a flat one is skipped.
    const bool toneMoving = toneEqualiser.toneBankMix.isSmoothing();
    const auto standingToneMix = toneMoving ? ToneEqualiser::SampleMix {} : toneEqualiser.nextMix();
    const bool toneFlat = ! toneMoving && toneEqualiser.isPassThrough (standingToneMix);

    // One envelope for both channels: the right channel's statistics repeat the left's, sum for sum.
    const bool sharedStatistics = batchGains && rightGains == 0;
    for (int i = 0; i < numSamples; ++i)
    {
        const float thresholdDb = steady ? steadyThreshold : thresholdAt[i];
        float db[2]; // gain change in dB: fastDb of the gain to within 1e-5 dB
        // For "2A", noteDetectorStep already filled both arrays in the first loop.
        if (feedback)
        {
            g[0] = gainAt[0][i];
            g[1] = gainAt[1][i];
            db[0] = changeAt[0][i];
            db[1] = changeAt[1][i];
        }
        else if (batchGains)
        {
            g[0] = gainAt[0][i];
            g[1] = gainAt[rightGains][i];
            db[0] = changeAt[0][i];
            db[1] = changeAt[rightGains][i];
        }
        else
        {
            // This per-sample path writes the changes back, so accumulateStatistics finds them in
            // changeAt.
            detector.gainsOf (envelopeAt[0][i], envelopeAt[1][i], thresholdDb, steady ? steadyHardness : hardnessAt[i],
                              g, db);
            changeAt[0][i] = db[0];
            changeAt[1][i] = db[1];
        }

        // The detail stage learns of the switch on the switch sample itself, before processing it.
        if (stereo && i == switchIndex)
            handOverDetail (switchChange);
        if (detailActive)
        {
            // From the switch sample on, the detector's present link state applies; before it, the
            // state at the sub-block start applies.
            const bool applied = (switchIndex >= 0 && i >= switchIndex) ? detector.isDualMonoApplied() : appliedBefore;
            // The smoother advances once per sample, but only while detail is active. Negative
            // values are clamped to 0.
            const float amount = std::max (detailSmoothed.getNextValue(), 0.0f);
            const float envelopes[2] { envelopeAt[0][i], envelopeAt[1][i] };
            if (amount > 0.01f)
                detail.process (amount, envelopes, db, thresholdDb, stereo, ! applied);
            else
                detail.rampOut();
        }

        const float t = steady ? steadyTrafo : trafoAt[i];
        const bool trafoOn = t > 1.0e-6f;
        const float d = steady ? steadyDrive : driveAt[i];
        if (! steady && trafoOn)
            updateTrafoOutGain (d, t);

        const auto toneMix = toneMoving ? toneEqualiser.nextMix() : standingToneMix;
        const float xL = channels[0][i];
        // Detector gain, detail gain and output drift multiply together. A mono block computes the
        // right half from the left and drops it.
        P y = P (xL, stereo ? channels[1][i] : xL) * P (g[0], g[1]) * (loadPair (detail.detailGain) * outputDrift);
        if (trafoOn)
            y = steady ? transformerSoft (y, steadySoft) * steadyTrafoOutGain
                       : transformerSoft (y, trafoSoftShape (d, t)) * P::both (trafoOutGain);
        if (! toneFlat)
            y = toneEqualiser.process (y, toneMix);
        channels[0][i] = y.left();
        if (stereo)
            channels[1][i] = y.right();
    }

    // The fed-back and the per-sample gains left their changes of both channels in changeAt.
    const float* rightChanges = (feedback || ! batchGains) ? changeAt[1] : changeAt[rightGains];
    accumulateStatistics (acc, changeAt[0], rightChanges, numSamples, sharedStatistics, autoRelease);

    // Sub-blocks other than "2A" store the gains of their last sample. The check on numSamples
    // keeps an empty sub-block from storing the unity gains that g starts with.
    if (! feedback && numSamples > 0)
        detector.setLastGains (g[0], g[1]);
}

void CompressionPath::accumulateStatistics (Accumulators& acc, const float* changesL, const float* changesR, int n,
                                            bool shared, bool autoRelease) noexcept
{
    // With one shared envelope, one pass over the left channel fills all three slots. The linked
    // minimum and the sum then equal the left's.
    if (shared)
    {
        float minDb = acc.minDb[0], minLinked = acc.minDb[2];
        double sum = acc.reductionSum[0];
        for (int i = 0; i < n; ++i)
        {
            const float db = changesL[i];
            minDb = std::min (minDb, db);
            sum += std::max (-db, 0.0f);
            if (autoRelease)
                minLinked = std::min (minLinked, db);
        }
        acc.minDb[0] = acc.minDb[1] = minDb;
        acc.minDb[2] = minLinked;
        acc.reductionSum[0] = acc.reductionSum[1] = acc.reductionSum[2] = sum;
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const float db0 = changesL[i], db1 = changesR[i];
        acc.minDb[0] = std::min (acc.minDb[0], db0);
        acc.minDb[1] = std::min (acc.minDb[1], db1);
        acc.reductionSum[0] += std::max (-db0, 0.0f);
        acc.reductionSum[1] += std::max (-db1, 0.0f);
        // The linked sum takes the larger reduction of the two. For changes of -3 and -1 dB it
        // adds 3.
        acc.reductionSum[2] += std::max (-std::min (db0, db1), 0.0f);
        if (autoRelease)
            acc.minDb[2] = std::min (acc.minDb[2], std::min (db0, db1));
    }
}

// The explicit instantiations emit both forms of run in this file.
template CompressionStatistics CompressionPath::run<true> (float*, float*, int, const DriftRecord&) noexcept;
template CompressionStatistics CompressionPath::run<false> (float*, float*, int, const DriftRecord&) noexcept;
} // namespace quor
