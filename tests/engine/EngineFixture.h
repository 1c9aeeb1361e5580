#pragma once

#include "parameters/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <random>
#include <vector>

namespace ids = quor::ParamIds;

namespace quor::test
{
/** The processor's own engine, driven directly: parameters are set through their raw values as
    the engine reads them, and the drift stays neutral unless a test writes it. */
struct EngineFixture
{
    QuorAudioProcessor processor;
    CompressorEngine& engine { *processor.engine };
    juce::MidiBuffer midi;

    void set (const char* id, float value) { processor.apvts.getRawParameterValue (id)->store (value); }

    void prepare (double rate = 48000.0, int blockSize = 512) { engine.prepare (rate, blockSize); }

    void process (juce::AudioBuffer<float>& buffer) { engine.process (buffer, midi); }

    /** Processes `input` in blocks of `blockSize` and returns the output. */
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize)
    {
        juce::AudioBuffer<float> out (input);
        for (int start = 0; start < out.getNumSamples(); start += blockSize)
        {
            const int n = std::min (blockSize, out.getNumSamples() - start);
            juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), out.getNumChannels(), start, n);
            process (view);
        }
        return out;
    }

    /** The same through the processor's audio callback, so the drift model feeds the engine. */
    juce::AudioBuffer<float> runThroughProcessor (const juce::AudioBuffer<float>& input, int blockSize)
    {
        juce::AudioBuffer<float> out (input);
        for (int start = 0; start < out.getNumSamples(); start += blockSize)
        {
            const int n = std::min (blockSize, out.getNumSamples() - start);
            juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), out.getNumChannels(), start, n);
            processor.processBlock (view, midi);
        }
        return out;
    }
};

inline juce::AudioBuffer<float> makeSine (int channels, int samples, double frequency, float amplitude, double rate)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (
                ch, i,
                amplitude
                    * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate)));
    return b;
}

inline juce::AudioBuffer<float> makeNoise (int channels, int samples, float amplitude, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    juce::AudioBuffer<float> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, dist (rng));
    return b;
}

inline bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

inline bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples())
            != 0)
            return false;
    return true;
}

inline double rmsDb (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += static_cast<double> (b.getSample (channel, i)) * b.getSample (channel, i);
    return 10.0 * std::log10 (sum / length + 1.0e-30);
}

/** Every stage switched on: drive, transformer, detail, sidechain filter, tone, output filters,
    colour, limiter and auto release. */
inline void activateEveryStage (EngineFixture& f)
{
    f.set (ids::drive, 0.7f);
    f.set (ids::trafoOn, 1.0f);
    f.set (ids::detail, 6.0f);
    // The sidechain filter and the tone.
    f.set (ids::scHpf, 90.0f);
    f.set (ids::tilt, 4.0f);
    f.set (ids::clarity, 3.0f);
    // Depth and the output filters.
    f.set (ids::depth, -5.0f);
    f.set (ids::outputHpf, 40.0f);
    f.set (ids::outputLpf, 15000.0f);
    // The limiter and the automatic stages.
    f.set (ids::safeMode, 2.0f);
    f.set (ids::autoRelease, 1.0f);
    f.set (ids::autoGainOn, 1.0f);
    // A smooth detector and some dry signal.
    f.set (ids::detectorPeak, 0.0f);
    f.set (ids::mix, 0.8f);
    f.processor.setV3Enabled (true);
}
} // namespace quor::test
