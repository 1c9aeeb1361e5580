#pragma once

#include "engine/AutoGain.h"
#include "engine/CompressionPath.h"
#include "engine/DriftRecord.h"
#include "engine/EngineMeters.h"
#include "engine/OutputStage.h"
#include "parameters/ParameterTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace quor
{
/** The audio engine: reads the parameters' raw values once per block and processes in place.
    A block runs the compression path, the automatic gain and the output stage, then publishes meters. */
class CompressorEngine
{
public:
    /** Where each parameter's raw value lives, in the table's order (Param::Index). A null entry
        makes the engine use that parameter's default. */
    using RawParameterValues = std::array<const std::atomic<float>*, numParameters>;

    /** The values must outlive the engine; they are read afresh every block. */
    explicit CompressorEngine (const RawParameterValues& values) noexcept;
    ~CompressorEngine();

    /** Allocates the block buffers and sets every stage to the current parameters. A rate of 0 or
        less is ignored. */
    void prepare (double newSampleRate, int newMaxBlockSize);

    /** Processes the buffer in place; the MIDI buffer is not used. Does nothing before `prepare`. */
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    /** Brings every smoother and stage to the current parameter values at once. Must not overlap
        `process`: the processor calls it under its callback lock. */
    void applyParametersNow();

    /** A few lines about the automatic gain, for the editor; safe from any thread. */
    juce::String getAutoGainDebugText() const;

    /** Parameter values of one moment, with the defaults used for missing parameters. */
    struct ParameterSnapshot
    {
        bool bypassOn = defaultSwitchOf (Param::bypassOn);
        float inputGainDb = defaultValueOf (Param::inputGain);
        float outputGainDb = defaultValueOf (Param::outputGain);
        float releaseMs = defaultValueOf (Param::releaseMs);
        float thresholdDb = defaultValueOf (Param::threshold);
        bool kneeHard = defaultSwitchOf (Param::kneeHard);
        bool detectorPeak = defaultSwitchOf (Param::detectorPeak);
        bool autoRelease = defaultSwitchOf (Param::autoRelease);
        bool autoGainOn = defaultSwitchOf (Param::autoGainOn);
        bool dualMono = defaultSwitchOf (Param::dualMono);
        float mix = defaultValueOf (Param::mix);
        float outputHpf = defaultValueOf (Param::outputHpf);
        float outputLpf = defaultValueOf (Param::outputLpf);
        int mode = defaultIndexOf (Param::mode);
        int safeMode = defaultIndexOf (Param::safeMode);
        int scHpfIndex = static_cast<int> (defaultValueOf (Param::scHpf));
        float scHpf = 20.0f; // the raw value, as the automatic gain's signature reads it
        float depth = defaultValueOf (Param::depth);
        float tilt = defaultValueOf (Param::tilt);
        float clarity = defaultValueOf (Param::clarity);
        float drive = defaultValueOf (Param::drive);
        float detail = defaultValueOf (Param::detail);
        bool trafoOn = defaultSwitchOf (Param::trafoOn);
    };

    ParameterSnapshot readParameters() const noexcept;

    /** The drift the next blocks run with, until the next call; the processor hands over one per
        block. Audio thread. */
    void setDrift (const DriftRecord& record) noexcept { driftValues = record; }
    [[nodiscard]] const DriftRecord& getDrift() const noexcept { return driftValues; }

    /** The faint output colouring ("v3"), taken at the start of each block. Safe from any thread. */
    void setV3Enabled (bool enabled) noexcept { v3Enabled.store (enabled, std::memory_order_relaxed); }
    [[nodiscard]] bool isV3Enabled() const noexcept { return v3Enabled.load (std::memory_order_relaxed); }

    /** The meter values of the last block, for readers on any thread. */
    [[nodiscard]] const EngineMeters& getMeters() const noexcept { return meters; }

    /** Sets the meters to silence at once, for when no block will come for a while. Not during `process`. */
    void resetMeters() noexcept { meters.reset(); }

    // Stages. Their members carry the engine's smoothers, filters and states by their own names.
    CompressionPath compression;
    OutputStage output;

    // Tone settings as the automatic gain sees them; the equaliser itself follows the raw values.
    juce::SmoothedValue<float> depthSmoothed;
    juce::SmoothedValue<float> tiltSmoothed;
    juce::SmoothedValue<float> claritySmoothed;

    bool bypassOn = false;
    bool autoRelease = false;
    int modeIndex = -1;
    int limiterModeIndex = 1;

    AutoGain autoGain;

    /** What the block tells the automatic gain pass. */
    struct BlockContext
    {
        int numSamples = 0;
        bool stereo = false;
        int type = 0;
        bool autoReleaseOn = false;
        bool autoGainSwitch = false;
        bool dualMonoSwitch = false;
        bool detectorPeakSwitch = true;
        bool kneeHardSwitch = false;
        float inputGainDb = 0.0f;
        float scHpf = 20.0f;
        CompressionStatistics statistics;
    };

    /** The automatic gain pass over the wet signal, between the compression and the output pass. */
    void applyAutoGain (float* const* channels, const BlockContext& block) noexcept;

    int getMaxBlockSize() const noexcept { return maxBlockSize; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    void processChunk (float* const* channels, int numChannels, int numSamples);
    void takeParameters (const ParameterSnapshot& p, bool& blockAutoRelease, bool& blockAutoGain, bool& blockColour);
    void snapSmoothers (const ParameterSnapshot& p);
    void publishAutoGainDebug() noexcept;

    const RawParameterValues rawParameters;
    DriftRecord driftValues;
    std::atomic<bool> v3Enabled { false };
    EngineMeters meters;
    double sampleRate = 44100.0;
    int maxBlockSize = 0;
    juce::AudioBuffer<float> dryBuffer;

    // dbToGainFloor of the last gain setting taken in: the gains only move with their settings, so
    // the power is taken again only then.
    struct GainOfDb
    {
        Memo<float> gain;

        float of (float db) noexcept { return gain.of (db, dbToGainFloor); }
    };
    GainOfDb intakeInputGain, intakeOutputGain;

    // Copies of the automatic gain state for the editor, written once per block.
    struct AutoGainDebug
    {
        std::atomic<float> gain[2] { { 1.0f }, { 1.0f } };
        std::atomic<float> target[2] { { 1.0f }, { 1.0f } };
        std::atomic<float> inputComp[2] { { 0.0f }, { 0.0f } };
        std::atomic<int> fastCountdown { 0 };
    };
    AutoGainDebug autoGainDebug;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorEngine)
};
} // namespace quor
