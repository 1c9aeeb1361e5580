/*
 * A do-nothing AudioProcessor that exists only to own an AudioProcessorValueTreeState. Tests can
 * build the product's parameter layout, or any layout they pass in, without the audio engine.
 * Every AudioProcessor override is an empty stub or returns a fixed value, and tests read current
 * parameter values through raw().
 */
#pragma once

#include "parameters/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quor::test
{
/** A bare processor that only holds a parameter tree: by default the product's, so that a test
    needs neither the engine nor the processor's preset library. */
class ParameterHost : public juce::AudioProcessor
{
public:
    ParameterHost()
        : ParameterHost (createParameterLayout(), parameterStateType)
    {
        // Only the default constructor marks the state with filterOffSentinelsVersionProperty set
        // to 1; a host built with a custom layout leaves it unset.
        apvts.state.setProperty (filterOffSentinelsVersionProperty, 1, nullptr);
    }

    // The tree is bound to this processor with no undo manager, and it takes ownership of the
    // moved layout.
    ParameterHost (juce::AudioProcessorValueTreeState::ParameterLayout layout, const juce::Identifier& stateType)
        : apvts (*this, nullptr, stateType, std::move (layout))
    {
    }

    // JUCE returns null from getRawParameterValue for an unknown ID, so id must name a parameter
    // of the layout.
    float raw (const char* id) const { return apvts.getRawParameterValue (id)->load(); }

    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override { }
    void releaseResources() override { }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override { }
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override { }
    void getStateInformation (juce::MemoryBlock&) override { }
    void setStateInformation (const void*, int) override { }

    // Public, so tests read and change the state and parameters directly.
    juce::AudioProcessorValueTreeState apvts;
};
} // namespace quor::test
