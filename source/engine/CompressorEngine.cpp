#include "engine/CompressorEngine.h"

namespace quor
{
CompressorEngine::CompressorEngine (juce::AudioProcessorValueTreeState& tree) : parameterTree (tree) {}

CompressorEngine::~CompressorEngine() = default;

void CompressorEngine::prepare (double newSampleRate, int newMaxBlockSize)
{
    if (newSampleRate <= 0.0)
        return;
    sampleRate = newSampleRate;
    maxBlockSize = juce::jmax (1, newMaxBlockSize);
}

void CompressorEngine::process (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // Pass-through until the processing stages land.
}

void CompressorEngine::applyParametersNow() {}

juce::String CompressorEngine::getAutoGainDebugText() const
{
    return "AG dbg\nnot ready";
}
} // namespace quor
