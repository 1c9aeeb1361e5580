#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace quor
{
/** The audio engine: reads the parameters' raw values once per block and processes in place. */
class CompressorEngine
{
public:
    explicit CompressorEngine (juce::AudioProcessorValueTreeState& tree);
    ~CompressorEngine();

    /** Allocates the block buffers and sets every stage to the current parameters. */
    void prepare (double newSampleRate, int newMaxBlockSize);

    /** Processes the buffer in place; the MIDI buffer is not used. */
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    /** Brings every smoother and stage to the current parameter values at once. */
    void applyParametersNow();

    /** A few lines about the automatic gain, for the editor. */
    juce::String getAutoGainDebugText() const;

    float driftValues[12] { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0 };
    std::atomic<bool> v3Enabled { false };

    std::atomic<float> outputLevelDb[2] { { -100.0f }, { -100.0f } };
    std::atomic<float> gainReductionDb[2] { { 0.0f }, { 0.0f } };
    std::atomic<int> meterUpdateCount { 0 };

private:
    juce::AudioProcessorValueTreeState& parameterTree;
    double sampleRate = 44100.0;
    int maxBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorEngine)
};
} // namespace quor
