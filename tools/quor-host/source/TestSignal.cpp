#include "TestSignal.h"

#include <cmath>

namespace quor::host
{
namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr double beatSeconds = 0.5; // 120 beats per minute

    // Per-channel gains of each voice: kick and bass centred, snare a little left, hat and chord
    // a little right.
    struct Pan
    {
        double left, right;
    };
    constexpr Pan kickPan { 1.0, 1.0 }, snarePan { 1.0, 0.8 }, hatPan { 0.7, 1.0 }, padPan { 0.85, 1.0 };
} // namespace

juce::AudioBuffer<float> makeTestSignal (double sampleRate, int numChannels, double seconds)
{
    const auto numFrames = juce::jmax (1, static_cast<int> (std::lround (seconds * sampleRate)));
    juce::AudioBuffer<float> stereo (2, numFrames);
    stereo.clear();

    juce::Random noise (0x51u); // fixed seed: the signal is the same on every run
    double kickPhase = 0.0;
    double hatState = 0.0;

    for (int i = 0; i < numFrames; ++i)
    {
        const double t = i / sampleRate;
        const auto beat = static_cast<int> (t / beatSeconds);
        const double sinceBeat = t - beat * beatSeconds;
        const double sinceEighth = std::fmod (t, beatSeconds * 0.5);

        // Kick on every beat: a falling sine with a short body.
        const double kickHz = 48.0 + 110.0 * std::exp (-sinceBeat / 0.025);
        kickPhase += twoPi * kickHz / sampleRate;
        const double kick = 0.85 * std::sin (kickPhase) * std::exp (-sinceBeat / 0.18);

        // Snare on beats two and four: noise with a short tonal body.
        const double white = noise.nextDouble() * 2.0 - 1.0;
        double snare = 0.0;
        if (beat % 2 == 1)
            snare = 0.5 * white * std::exp (-sinceBeat / 0.07)
                    + 0.3 * std::sin (twoPi * 185.0 * sinceBeat) * std::exp (-sinceBeat / 0.04);

        // Hat on every eighth: differentiated noise, very short.
        const double highNoise = white - hatState;
        hatState = white;
        const double hat = 0.12 * highNoise * std::exp (-sinceEighth / 0.015);

        // Bass note and a minor chord under the drums, with a slow swell.
        const double swell = 0.75 + 0.25 * std::sin (twoPi * 0.5 * t);
        const double bass = 0.3 * swell * (std::sin (twoPi * 55.0 * t) + 0.4 * std::sin (twoPi * 110.0 * t));
        double padLeft = 0.0, padRight = 0.0;
        for (const double hz : { 220.0, 261.63, 329.63 })
        {
            padLeft += 0.09 * swell * std::sin (twoPi * hz * t);
            padRight += 0.09 * swell * std::sin (twoPi * hz * 1.003 * t); // slight detune for width
        }

        // A loud first half and a quieter second half, so that levelling shows.
        const double section = t < seconds * 0.5 ? 1.0 : 0.4;

        const double left =
            section * (kickPan.left * kick + snarePan.left * snare + hatPan.left * hat + bass + padPan.left * padLeft);
        const double right =
            section
            * (kickPan.right * kick + snarePan.right * snare + hatPan.right * hat + bass + padPan.right * padRight);
        stereo.setSample (0, i, static_cast<float> (left));
        stereo.setSample (1, i, static_cast<float> (right));
    }

    // Short fades so that the ends do not click.
    const auto fade = juce::jmin (numFrames / 2, static_cast<int> (0.005 * sampleRate));
    for (int channel = 0; channel < 2; ++channel)
    {
        stereo.applyGainRamp (channel, 0, fade, 0.0f, 1.0f);
        stereo.applyGainRamp (channel, numFrames - fade, fade, 1.0f, 0.0f);
    }

    juce::AudioBuffer<float> result (juce::jmax (1, numChannels), numFrames);
    if (numChannels <= 1)
    {
        result.copyFrom (0, 0, stereo.getReadPointer (0), numFrames, 0.5f);
        result.addFrom (0, 0, stereo.getReadPointer (1), numFrames, 0.5f);
    }
    else
    {
        for (int channel = 0; channel < numChannels; ++channel)
            result.copyFrom (channel, 0, stereo, channel % 2, 0, numFrames);
    }

    const auto peak = result.getMagnitude (0, numFrames);
    if (peak > 0.0f)
        result.applyGain (juce::Decibels::decibelsToGain (-1.0f) / peak);
    return result;
}
} // namespace quor::host
