#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quor::host
{
/** A short, deterministic piece of music for a compressor to act on: kick, snare and hat bursts
    over a bass note and a chord, a loud first half and a quieter second half, peaking at -1 dBFS.
    Channels above two repeat the stereo pair; a single channel holds its mid signal. */
[[nodiscard]] juce::AudioBuffer<float> makeTestSignal (double sampleRate, int numChannels, double seconds);
} // namespace quor::host
