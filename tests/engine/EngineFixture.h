#pragma once

#include "processor/PluginProcessor.h"

#include <random>
#include <vector>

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
            b.setSample (ch, i, amplitude * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate)));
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
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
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
    f.set ("drive", 0.7f);
    f.set ("trafoOn", 1.0f);
    f.set ("detail", 6.0f);
    f.set ("scHpf", 90.0f);
    f.set ("tilt", 4.0f);
    f.set ("clarity", 3.0f);
    f.set ("depth", -5.0f);
    f.set ("outputHpf", 40.0f);
    f.set ("outputLpf", 15000.0f);
    f.set ("safeMode", 2.0f);
    f.set ("autoRelease", 1.0f);
    f.set ("autoGainOn", 1.0f);
    f.set ("detectorPeak", 0.0f);
    f.set ("mix", 0.8f);
    f.processor.setV3Enabled (true);
}
} // namespace quor::test
