/*
 * Turns a host buffer into processed audio in place, reading every parameter's raw atomic value
 * into a snapshot once per chunk. `process` splits the buffer into chunks of at most
 * `maxBlockSize` samples. Each chunk is sanitised, copied as the dry signal, and used to retarget
 * the compression path and output stage. It then runs through compression, the automatic gain and
 * the output stage, and finally publishes meters. `prepare` must run first: until it does,
 * `maxBlockSize` stays 0 and `process` returns untouched. The stored `modeIndex`,
 * `limiterModeIndex`, `autoRelease` and `bypassOn` are compared with each new snapshot, so only
 * real changes start reset fades or redesigns. `applyParametersNow` snaps everything instead of
 * ramping.
 */
#include "engine/CompressorEngine.h"

#include "engine/simd/Lanes.h"
#include "parameters/ParameterValues.h"

#include <limits>

namespace quor
{
namespace
{
    // Nothing in the path overflows below this (about +120 dBFS), even with the largest input gain.
    constexpr float inputLimit = 1.0e6f;

    // The negated test also catches NaN, because every comparison with NaN is false. NaN and ±inf
    // become 0, and finite outliers are clamped with their sign kept, e.g. -3e7 becomes -1e6 and
    // 2e6 becomes 1e6.
    void sanitiseSample (float& x) noexcept
    {
        const float magnitude = std::abs (x);
        if (! (magnitude <= inputLimit))
            x = magnitude < std::numeric_limits<float>::infinity() ? std::copysign (inputLimit, x) : 0.0f;
    }

    void sanitise (float* samples, int numSamples) noexcept
    {
        int i = 0;
        // Nearly every sample is in range: check four at once and fix only groups with an outlier.
        const auto limit = simd::FourLanes::broadcast (inputLimit);
        // Full groups of four only; a NaN lane also fails the `<=` test, so its group is redone
        // sample by sample. With 10 samples the groups start at 0 and 4, and the tail loop below
        // takes samples 8 and 9.
        for (; i + 4 <= numSamples; i += 4)
            if (! all (abs (simd::loadLanes (samples + i)) <= limit))
                for (int k = i; k < i + 4; ++k)
                    sanitiseSample (samples[k]);
        for (; i < numSamples; ++i)
            sanitiseSample (samples[i]);
    }

    // Index 0 or below gives a fixed 10 Hz, and those same indices leave `sidechainOn` false in
    // `compressionSettingsOf`.
    float sidechainCutoffHz (int index) noexcept
    {
        return index >= 1 ? static_cast<float> (scHpfIndexToHz (index)) : 10.0f;
    }

    // Outside the class, so that the table's names are not hidden by the engine's members of the same name.
    // The compression path's settings of a snapshot, the input gain given linear.
    CompressionSettings compressionSettingsOf (const CompressorEngine::ParameterSnapshot& p, float inputGain) noexcept
    {
        CompressionSettings s;
        s.inputGain = inputGain;
        s.thresholdDb = p.thresholdDb;
        s.releaseMs = p.releaseMs;
        s.sidechainCutoffHz = sidechainCutoffHz (p.scHpfIndex);
        s.sidechainOn = p.scHpfIndex >= 1;
        s.detail = p.detail;
        s.drive = p.drive;
        s.detectorPeak = p.detectorPeak;
        s.kneeHard = p.kneeHard;
        s.trafoOn = p.trafoOn;
        return s;
    }

    // The output stage's settings of a snapshot, the output gain given linear.
    OutputStage::Settings outputSettingsOf (const CompressorEngine::ParameterSnapshot& p, float outputGain,
                                            double sampleRate) noexcept
    {
        OutputStage::Settings s;
        s.gain = outputGain;
        s.mix = p.mix;
        s.highPassHz = outputHpfCutoffHz (p.outputHpf);
        s.lowPassHz = outputLpfCutoffHz (p.outputLpf, sampleRate);
        s.highPassOn = isOutputHpfOn (p.outputHpf);
        s.lowPassOn = isOutputLpfOn (p.outputLpf);
        return s;
    }

    // A null pointer in the table falls back to a default, through `raw` to the table's default.
    // Loads are relaxed, so each value is read on its own and parameters moved during the read may
    // mix old and new.
    CompressorEngine::ParameterSnapshot
        readSnapshot (const CompressorEngine::RawParameterValues& rawParameters) noexcept
    {
        using namespace Param;
        const auto rawOr = [&rawParameters] (Index index, float fallback) noexcept
        {
            const auto* value = rawParameters[(size_t) index];
            return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
        };
        const auto raw = [&rawOr] (Index index) noexcept { return rawOr (index, defaultValueOf (index)); };

        CompressorEngine::ParameterSnapshot p;
        p.bypassOn = isSwitchOn (raw (bypassOn));
        p.inputGainDb = raw (inputGain);
        p.outputGainDb = raw (outputGain);
        p.releaseMs = raw (releaseMs);
        p.thresholdDb = raw (threshold);
        p.kneeHard = isSwitchOn (raw (kneeHard));
        p.detectorPeak = isSwitchOn (raw (detectorPeak));
        p.autoRelease = isSwitchOn (raw (autoRelease));
        p.autoGainOn = isSwitchOn (raw (autoGainOn));
        p.dualMono = isSwitchOn (raw (dualMono));
        p.mix = raw (mix);
        p.outputHpf = raw (outputHpf);
        p.outputLpf = raw (outputLpf);
        // Rounded to nearest, then clamped: a raw 2.6 gives mode 3, and -1 gives 0.
        p.mode = juce::jlimit (0, 3, static_cast<int> (std::lround (raw (mode))));
        p.safeMode = juce::jlimit (0, 2, static_cast<int> (std::lround (raw (safeMode))));
        // Rounded and clamped while still a float, so the cast always yields 0..241 even for
        // out-of-range raw values.
        p.scHpfIndex = static_cast<int> (juce::jlimit (0.0f, 241.0f, std::nearbyint (raw (scHpf))));
        p.scHpf = rawOr (scHpf, 20.0f); // 20 when missing, unlike the index above
        p.depth = raw (depth);
        p.tilt = raw (tilt);
        p.clarity = raw (clarity);
        p.drive = raw (drive);
        p.detail = raw (detail);
        p.trafoOn = isSwitchOn (raw (trafoOn));
        return p;
    }
} // namespace

// Copies only the array of pointers; the atomics stay where the caller keeps them.
CompressorEngine::CompressorEngine (const RawParameterValues& values) noexcept
    : rawParameters (values)
{
}

CompressorEngine::~CompressorEngine() = default;

CompressorEngine::ParameterSnapshot CompressorEngine::readParameters() const noexcept
{
    return readSnapshot (rawParameters);
}

// Sets current and target together everywhere, so nothing ramps afterwards. The dB gains go
// straight through `dbToGainFloor` here, bypassing the intake memos that `takeParameters` uses.
void CompressorEngine::snapSmoothers (const ParameterSnapshot& p)
{
    compression.snapTo (compressionSettingsOf (p, dbToGainFloor (p.inputGainDb)));
    output.snapTo (outputSettingsOf (p, dbToGainFloor (p.outputGainDb), sampleRate));

    depthSmoothed.setCurrentAndTargetValue (p.depth);
    tiltSmoothed.setCurrentAndTargetValue (p.tilt);
    claritySmoothed.setCurrentAndTargetValue (p.clarity);

    bypassOn = p.bypassOn;
    output.snapBypass (bypassOn);
}

// A zero, negative or NaN rate leaves the engine as it was.
void CompressorEngine::prepare (double newSampleRate, int newMaxBlockSize)
{
    if (! (newSampleRate > 0.0))
        return;

    sampleRate = newSampleRate;
    // Never below 8192, whatever the host announces: longer host blocks are divided.
    maxBlockSize = juce::jlimit (8192, 16384, newMaxBlockSize);
    const auto p = readParameters();

    compression.prepareSmoothers (sampleRate);
    output.prepare (sampleRate, maxBlockSize);
    // The 25 ms ramp is 1200 samples at 48 kHz. `reset` comes before `snapSmoothers` so the
    // snapped values are not ramped again.
    for (auto* s : { &depthSmoothed, &tiltSmoothed, &claritySmoothed })
        s->reset (sampleRate, 0.025);
    snapSmoothers (p);

    compression.detector.prepare (sampleRate, p.dualMono);
    // Reads the depth, tilt and clarity smoothers that `snapSmoothers` has just set to the
    // snapshot.
    compression.toneEqualiser.designToneEqNow (tiltSmoothed.getCurrentValue(), claritySmoothed.getCurrentValue(),
                                               depthSmoothed.getCurrentValue());

    compression.sidechain.designAt (compression.scHpfHzSmoothed.getCurrentValue());

    output.restartOutputFilters();

    compression.prepareStages();
    compression.modeEqualiser.updateModeEq (p.mode, sampleRate);
    modeIndex = p.mode;

    limiterModeIndex = p.safeMode;
    output.snapLimiterMode (limiterModeIndex);

    // Always two channels: `processChunk` writes `dry[1]` even in mono, filling it with zeros.
    // Chunks never exceed `maxBlockSize`, so the buffer holds every chunk.
    dryBuffer.setSize (2, maxBlockSize);
    dryBuffer.clear();

    autoGain.prepare (sampleRate, p.autoGainOn);
    compression.detector.clearReleaseStatistics();
    autoRelease = p.autoRelease;
    publishAutoGainDebug();
}

// Unlike `prepare`, this allocates nothing, designs the tone equaliser from the raw snapshot
// values, ends any running reset fade first and also resets the limiter.
void CompressorEngine::applyParametersNow()
{
    if (! (sampleRate > 0.0))
        return;

    const auto p = readParameters();

    output.endResetFade();

    snapSmoothers (p);
    compression.toneEqualiser.designToneEqNow (p.tilt, p.clarity, p.depth);
    compression.modeEqualiser.updateModeEq (p.mode, sampleRate);
    modeIndex = p.mode;
    compression.sidechain.design (compression.scHpfHzSmoothed.getCurrentValue());

    output.restartOutputFilters();

    limiterModeIndex = p.safeMode;
    output.snapLimiterMode (limiterModeIndex);
    output.resetLimiter();

    compression.detector.snapDualMono (p.dualMono);

    autoGain.reset (p.autoGainOn);
    compression.detector.clearReleaseStatistics();
    autoRelease = p.autoRelease;
    publishAutoGainDebug();
}

// The second channel pointer is null for a mono buffer, which `processChunk` reads as mono.
void CompressorEngine::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    // Not prepared yet, nothing to work on, or a parameter flush without audio: leave all as it is.
    if (maxBlockSize <= 0 || numChannels <= 0 || numSamples <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    // Channels beyond the first two are silenced, not processed.
    for (int ch = 2; ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);

    const int used = std::min (numChannels, 2);
    float* channels[2] { buffer.getWritePointer (0), used > 1 ? buffer.getWritePointer (1) : nullptr };

    // 20000 samples with `maxBlockSize` 8192 run as chunks of 8192, 8192 and 3616.
    for (int offset = 0; offset < numSamples; offset += maxBlockSize)
    {
        float* chunk[2] { channels[0] + offset, channels[1] != nullptr ? channels[1] + offset : nullptr };
        processChunk (chunk, used, std::min (maxBlockSize, numSamples - offset));
    }
}

// Sets targets for ramping rather than snapping. Gains pass through the intake memos, so the
// dB-to-gain conversion only reruns when a setting moves. A switch of automatic release, limiter
// mode or compression mode each starts a reset fade and updates the stored value, so it fires once
// per change.
void CompressorEngine::takeParameters (const ParameterSnapshot& p, bool& blockAutoRelease, bool& blockAutoGain,
                                       bool& blockColour)
{
    auto& c = compression;

    if (p.bypassOn != bypassOn)
    {
        output.setBypass (p.bypassOn);
        bypassOn = p.bypassOn;
    }

    c.setTargets (compressionSettingsOf (p, intakeInputGain.of (p.inputGainDb)));
    output.setTargets (outputSettingsOf (p, intakeOutputGain.of (p.outputGainDb), sampleRate));

    claritySmoothed.setTargetValue (p.clarity);
    tiltSmoothed.setTargetValue (p.tilt);
    depthSmoothed.setTargetValue (p.depth);
    // The equaliser follows the raw tone settings, while the three smoothers above only track them
    // for the automatic gain.
    c.toneEqualiser.setToneEq (p.tilt, p.clarity, p.depth);
    c.toneEqualiser.designPendingIfIdle();

    blockAutoRelease = p.autoRelease;
    blockAutoGain = p.autoGainOn;
    // Read once here, so the colouring cannot switch inside a chunk.
    blockColour = v3Enabled.load (std::memory_order_relaxed);

    if (blockAutoRelease != autoRelease)
    {
        output.startResetFade();
        c.detector.clearReleaseStatistics();
        autoRelease = blockAutoRelease;
    }

    if (p.safeMode != limiterModeIndex)
    {
        output.rampToLimiterMode (p.safeMode);
        output.startResetFade();
        limiterModeIndex = p.safeMode;
    }

    if (p.mode != modeIndex)
    {
        c.modeEqualiser.updateModeEq (p.mode, sampleRate);
        output.startResetFade();
        modeIndex = p.mode;
    }

    c.detector.setDualMono (p.dualMono);
}

void CompressorEngine::processChunk (float* const* channels, int numChannels, int numSamples)
{
    // Mono when only one channel is given or the second pointer is null.
    const bool stereo = numChannels > 1 && channels[1] != nullptr;

    // Before anything, the dry copy included, sees the block: no NaN, inf or absurd sample gets in.
    sanitise (channels[0], numSamples);
    if (stereo)
        sanitise (channels[1], numSamples);

    float* dry[2] { dryBuffer.getWritePointer (0), dryBuffer.getWritePointer (1) };
    std::copy (channels[0], channels[0] + numSamples, dry[0]);
    if (stereo)
        std::copy (channels[1], channels[1] + numSamples, dry[1]);
    else
        std::fill (dry[1], dry[1] + numSamples, 0.0f);

    bool blockAutoRelease = false, blockAutoGain = false, blockColour = false;
    const auto p = readParameters();
    takeParameters (p, blockAutoRelease, blockAutoGain, blockColour);

    // `modeIndex` here is already the one `takeParameters` just updated.
    compression.prepareBlock (numSamples, modeIndex, blockAutoRelease);
    BlockContext block;
    block.numSamples = numSamples;
    block.stereo = stereo;
    block.type = modeIndex;
    block.autoReleaseOn = blockAutoRelease;
    block.autoGainSwitch = blockAutoGain;
    block.dualMonoSwitch = p.dualMono;
    block.detectorPeakSwitch = p.detectorPeak;
    block.kneeHardSwitch = p.kneeHard;
    block.inputGainDb = p.inputGainDb;
    block.scHpf = p.scHpf;
    block.statistics = compression.process (channels[0], stereo ? channels[1] : nullptr, numSamples, driftValues);

    // The automatic gain reads the tone settings as they stand after the compression pass.
    depthSmoothed.skip (numSamples);
    tiltSmoothed.skip (numSamples);
    claritySmoothed.skip (numSamples);

    output.prepareGainRamp (numSamples);
    applyAutoGain (channels, block);

    float peaks[2];
    const float* dryRead[2] { dry[0], dry[1] };
    output.process (channels, dryRead, stereo ? 2 : 1, numSamples, blockColour, peaks);

    // A peak of 0.5 gives about -6.02 dB; zero gives -100, and so does 1e-6, whose -120 dB is
    // floored.
    const auto levelOf = [] (float peak)
    { return peak > 0.0f ? std::max (20.0f * std::log10 (peak), -100.0f) : -100.0f; };
    const float levels[2] { levelOf (peaks[0]), stereo ? levelOf (peaks[1]) : 0.0f };
    float meterLevels[2], meterReductions[2];
    // In mono both meter channels read channel 0. A reduction above 0 dB is shown as 0.
    for (int ch = 0; ch < 2; ++ch)
    {
        const int source = stereo ? ch : 0;
        meterReductions[ch] = std::min (block.statistics.minGainDb[source], 0.0f);
        meterLevels[ch] = levels[source];
    }
    meters.publish (meterLevels, meterReductions);

    publishAutoGainDebug();
}

// Every setting is read after the compression pass, so the smoothers stand where the chunk left
// them.
void CompressorEngine::applyAutoGain (float* const* channels, const BlockContext& block) noexcept
{
    const auto& c = compression;
    AutoGainBlock b;
    b.numSamples = block.numSamples;
    b.stereo = block.stereo;
    b.on = block.autoGainSwitch;
    b.dualMono = block.dualMonoSwitch;
    for (int i = 0; i < 3; ++i)
        b.reductionSumDb[i] = block.statistics.reductionSumDb[i];

    AutoGainSettings& s = b.settings;
    s.inputGainDb = block.inputGainDb;
    s.scHpf = block.scHpf;
    // Rebuilt with the same offset the compression path adds, so the automatic gain sees the same
    // effective threshold.
    s.thresholdDb =
        c.thresholdSmoothed.getCurrentValue() + CompressionPath::thresholdOffsetDb (block.type, driftValues);
    s.releaseMs = c.releaseSmoothed.getCurrentValue();
    s.depth = depthSmoothed.getCurrentValue();
    s.clarity = claritySmoothed.getCurrentValue();
    s.tilt = tiltSmoothed.getCurrentValue();
    s.detail = c.detailSmoothed.getCurrentValue();
    s.type = block.type;
    s.detectorPeak = block.detectorPeakSwitch;
    s.kneeHard = block.kneeHardSwitch;
    s.autoRelease = block.autoReleaseOn;
    s.dualMono = block.dualMonoSwitch;
    s.kneeHardness = c.kneeHardnessSmoothed.getCurrentValue();
    s.detectorBlend = c.detectorPeakSmoothed.getCurrentValue();

    autoGain.process (channels, b);
}

// Each value is stored relaxed and on its own, so a reader may see fields from different chunks
// side by side.
void CompressorEngine::publishAutoGainDebug() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        autoGainDebug.gain[ch].store (autoGain.gain (ch), std::memory_order_relaxed);
        autoGainDebug.target[ch].store (autoGain.target (ch), std::memory_order_relaxed);
        autoGainDebug.inputComp[ch].store (autoGain.inputCompDb (ch), std::memory_order_relaxed);
    }
    autoGainDebug.fastCountdown.store (autoGain.fastCountdown(), std::memory_order_relaxed);
}

// Gains and targets are shown with three decimals, the input compensation with two in dB, and the
// fast countdown as an integer.
juce::String CompressorEngine::getAutoGainDebugText() const
{
    const auto& d = autoGainDebug;
    const auto value = [] (const std::atomic<float>& v, int decimals)
    { return juce::String (v.load (std::memory_order_relaxed), decimals); };
    return juce::String ("AG dbg\n") + "gain L/R " + value (d.gain[0], 3) + " / " + value (d.gain[1], 3) + "\n"
           + "target L/R " + value (d.target[0], 3) + " / " + value (d.target[1], 3) + "\n" + "input comp L/R "
           + value (d.inputComp[0], 2) + " / " + value (d.inputComp[1], 2) + " dB\n" + "fast "
           + juce::String (d.fastCountdown.load (std::memory_order_relaxed));
}
} // namespace quor
