#pragma once

#include "engine/AnalogDrift.h"
#include "engine/CompressorEngine.h"
#include "processor/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class QuorAudioProcessor : public juce::AudioProcessor,
                           public juce::ChangeBroadcaster,
                           public juce::AsyncUpdater,
                           public juce::AudioProcessorValueTreeState::Listener
{
public:
    QuorAudioProcessor();
    ~QuorAudioProcessor() override;

    const juce::String getName() const override { return "Quor"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void handleAsyncUpdate() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    float getOutputLevelDb (int channel) const;
    float getGainReductionDb (int channel) const;
    int getMeterUpdateCount() const;
    /** Brings the engine to the current parameters at once, off any running block. */
    void applyParametersNow();
    juce::String getAutoGainDebugText() const;
    bool isV3Enabled() const noexcept { return v3Enabled.load(); }
    void setV3Enabled (bool enabled);

    juce::AudioProcessorValueTreeState apvts;
    std::unique_ptr<quor::CompressorEngine> engine;

    /** Test seam for the drift; the product never calls it. */
    quor::AnalogDrift& getDriftForTesting() noexcept { return drift; }

private:
    quor::AnalogDrift drift;
    std::atomic<bool> v3Enabled { false };
    std::atomic<float>* rawDualMono = nullptr;
    std::atomic<float>* rawDrive = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorAudioProcessor)
};
