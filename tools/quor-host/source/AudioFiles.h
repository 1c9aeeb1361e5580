#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace quor::host
{
/** Audio held in memory with its sample rate. */
struct AudioClip
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

/** Longest input the tool reads, in sample frames (about 93 minutes at 48 kHz). */
inline constexpr juce::int64 maxInputFrames = juce::int64 { 1 } << 28;

/** Reads a whole WAV file. On failure returns false and says why in `error`. */
bool readWavFile (const juce::File& file, AudioClip& clip, juce::String& error);

/** Writes a 32-bit float WAV file, replacing any file already there and creating missing folders. */
bool writeWavFile (const juce::File& file, const AudioClip& clip, juce::String& error);

/** Peak and RMS over every channel, in dBFS (minus infinity for silence). */
struct Levels
{
    double peakDb = 0.0;
    double rmsDb = 0.0;
};

[[nodiscard]] Levels measureLevels (const juce::AudioBuffer<float>& audio);

/** "-12.34" for a level, "-inf" for silence. */
[[nodiscard]] juce::String formatDb (double db, bool withSign = false);
} // namespace quor::host
