#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>

namespace quor::test
{
/** Magnitude in dB of a biquad at a frequency, straight from its coefficients. */
inline double responseDb (const juce::IIRCoefficients& c, double frequency, double sampleRate)
{
    const auto z1 = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency / sampleRate);
    const auto z2 = z1 * z1;
    const auto* k = c.coefficients;
    const auto h = (static_cast<double> (k[0]) + static_cast<double> (k[1]) * z1 + static_cast<double> (k[2]) * z2)
                   / (1.0 + static_cast<double> (k[3]) * z1 + static_cast<double> (k[4]) * z2);
    return 20.0 * std::log10 (std::abs (h));
}

/** True when both poles of the biquad lie inside the unit circle. */
inline bool isStable (const juce::IIRCoefficients& c)
{
    const double a1 = c.coefficients[3], a2 = c.coefficients[4];
    return std::abs (a2) < 1.0 && std::abs (a1) < 1.0 + a2;
}

/** Gain in dB of a processor on a sine, measured after it settled. */
template <typename Process>
double measuredGainDb (Process&& process, double frequency, double sampleRate, int settle, int measure)
{
    double in = 0.0, out = 0.0;
    for (int i = 0; i < settle + measure; ++i)
    {
        const auto x =
            static_cast<float> (0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate));
        const float y = process (x);
        if (i >= settle)
        {
            in += static_cast<double> (x) * x;
            out += static_cast<double> (y) * y;
        }
    }
    return 10.0 * std::log10 (out / in);
}
} // namespace quor::test
