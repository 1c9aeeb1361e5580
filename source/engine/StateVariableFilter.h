#pragma once

#include "engine/simd/FilterSteps.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace quor
{
/** Topology-preserving state-variable filter for the left and the right channel at once, with one
    cut-off for both. Per channel it computes exactly what JUCE's dsp::StateVariableTPTFilter
    computes (same coefficient formulas, same per-sample steps), with the per-sample step inline. */
class StereoStateVariableFilter
{
public:
    enum class Type
    {
        lowpass,
        highpass
    };

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        reset();
        update();
    }

    void setType (Type newType) noexcept { type = newType; }

    void setCutoffFrequency (float hz) noexcept
    {
        cutoffFrequency = hz;
        update();
    }

    void setResonance (float newResonance) noexcept
    {
        resonance = newResonance;
        update();
    }

    float getCutoffFrequency() const noexcept { return cutoffFrequency; }

    void reset() noexcept { s1[0] = s1[1] = s2[0] = s2[1] = 0.0f; }

    /** Coefficients and states, for loops that run the same steps on several filters at once. */
    float getG() const noexcept { return g; }
    float getH() const noexcept { return h; }
    float getGPlusR2() const noexcept { return g + R2; }
    bool isHighPass() const noexcept { return type == Type::highpass; }
    StereoPair getS1() const noexcept { return loadPair (s1); }
    StereoPair getS2() const noexcept { return loadPair (s2); }
    void setState (StereoPair newS1, StereoPair newS2) noexcept
    {
        storePair (s1, newS1);
        storePair (s2, newS2);
    }

    /** Both channels. */
    StereoPair process (StereoPair x) noexcept
    {
        auto state1 = loadPair (s1), state2 = loadPair (s2);
        const auto y = simd::svfStep (x, pairCoefficients, state1, state2);
        storePair (s1, state1);
        storePair (s2, state2);
        return type == Type::highpass ? y.highPass : y.lowPass;
    }

    /** One channel on its own. */
    float processSample (int channel, float x) noexcept
    {
        const auto y = simd::svfStep (x, { g, h, g + R2 }, s1[channel], s2[channel]);
        return type == Type::highpass ? y.highPass : y.lowPass;
    }

private:
    void update() noexcept
    {
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
        R2 = static_cast<float> (1.0 / resonance);
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
        pairCoefficients = { StereoPair::both (g), StereoPair::both (h), StereoPair::both (g + R2) };
    }

    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    simd::SvfCoefficients<StereoPair> pairCoefficients;
    alignas (8) float s1[2] {};
    alignas (8) float s2[2] {};
    double sampleRate = 44100.0;
    Type type = Type::lowpass;
    float cutoffFrequency = 1000.0f;
    float resonance = static_cast<float> (1.0 / std::sqrt (2.0));
};
} // namespace quor
