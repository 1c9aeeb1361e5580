/*
 * Reads a whole WAV file into an AudioClip, writes a clip back as a 32-bit float WAV file, and
 * measures and formats levels in dB. The reader checks the file in order: it exists, it is a
 * regular file, it decodes as WAV, it has sane channels and rate, and it fits the frame and
 * channel limits. Only then does it allocate and read. Both file functions report failure by
 * returning false with a sentence in `error`. Silence measures as minus infinity, which formatDb
 * prints as "-inf".
 */
#include "AudioFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace quor::host
{
namespace
{
    bool isRegularFile (const juce::File& file)
    {
        struct stat info
        {
        };
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }

    // 20·log10 of an amplitude: 1.0 gives 0 dB and 0.5 about -6.02 dB. Zero gives minus infinity
    // without calling log10.
    double toDb (double linear)
    {
        return linear > 0.0 ? 20.0 * std::log10 (linear) : -std::numeric_limits<double>::infinity();
    }
} // namespace

bool readWavFile (const juce::File& file, AudioClip& clip, juce::String& error)
{
    const auto path = file.getFullPathName();
    if (! file.exists())
    {
        error = "input file '" + path + "' does not exist";
        return false;
    }
    // Only regular files: a device or a pipe could block or never end.
    if (! isRegularFile (file))
    {
        error = "input '" + path + "' is not a regular file";
        return false;
    }

    juce::WavAudioFormat wav;
    auto stream = file.createInputStream();
    if (stream == nullptr)
    {
        error = "cannot open input file '" + path + "'";
        return false;
    }

    // The released stream goes to the reader, and the `true` lets JUCE delete it if the stream is
    // not a WAV file, so it is never leaked.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    if (reader == nullptr)
    {
        error = "cannot read '" + path + "' as a WAV file";
        return false;
    }
    if (reader->numChannels < 1 || reader->sampleRate <= 0.0 || ! std::isfinite (reader->sampleRate))
    {
        error = "WAV file '" + path + "' has no channels or no valid sample rate";
        return false;
    }
    if (reader->lengthInSamples <= 0)
    {
        error = "WAV file '" + path + "' holds no audio";
        return false;
    }
    // maxInputFrames is 2^28 (268,435,456), below the int range, so the cast to int when sizing
    // the buffer cannot overflow.
    if (reader->lengthInSamples > maxInputFrames)
    {
        error = "WAV file '" + path + "' is too long (at most " + juce::String (maxInputFrames) + " frames)";
        return false;
    }
    if (reader->numChannels > 64)
    {
        error = "WAV file '" + path + "' has " + juce::String (reader->numChannels) + " channels; at most 64 are read";
        return false;
    }

    const auto numFrames = static_cast<int> (reader->lengthInSamples);
    // The buffer is cleared after sizing so that any frames the reader leaves unfilled read as
    // silence rather than leftover memory.
    clip.samples.setSize (static_cast<int> (reader->numChannels), numFrames);
    clip.samples.clear();
    if (! reader->read (&clip.samples, 0, numFrames, 0, true, true))
    {
        error = "could not read the samples of '" + path + "'";
        return false;
    }
    clip.sampleRate = reader->sampleRate;
    return true;
}

bool writeWavFile (const juce::File& file, const AudioClip& clip, juce::String& error)
{
    const auto path = file.getFullPathName();
    if (file.isDirectory())
    {
        error = "output '" + path + "' is a folder";
        return false;
    }
    // createDirectory also succeeds when the folder already exists, so only a real failure stops
    // here.
    if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
    {
        error = "cannot create the folder for '" + path + "': " + made.getErrorMessage();
        return false;
    }
    // FileOutputStream appends to an existing file.
    if (file.exists() && ! file.deleteFile())
    {
        error = "cannot replace '" + path + "'";
        return false;
    }

    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
    {
        error = "cannot write '" + path + "': " + stream->getStatus().getErrorMessage();
        return false;
    }

    juce::WavAudioFormat wav;
    // 32 bits per sample makes a float WAV. If the format refuses the rate or channel count,
    // `stream` still owns the file stream and frees it on return.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        stream.get(), clip.sampleRate, static_cast<unsigned int> (clip.samples.getNumChannels()), 32, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write a WAV file with " + juce::String (clip.samples.getNumChannels()) + " channels at "
                + juce::String (clip.sampleRate) + " Hz";
        return false;
    }
    // The stream is released only after the writer exists; releasing it before the null check
    // would leak it on failure.
    stream.release(); // the writer owns it now

    const bool written =
        writer->writeFromAudioSampleBuffer (clip.samples, 0, clip.samples.getNumSamples()) && writer->flush();
    // Destroying the writer finishes and closes the file before success is reported, but `written`
    // is taken first so a failed write or flush still counts.
    writer.reset();
    if (! written)
    {
        error = "writing '" + path + "' failed";
        return false;
    }
    return true;
}

// Peak is the largest absolute sample on any channel. RMS pools every sample of every channel: a
// full-scale sine gives peak 0 dB and RMS about -3.01 dB. A buffer with no samples or no channels
// gives count 0, so both values come out as minus infinity.
Levels measureLevels (const juce::AudioBuffer<float>& audio)
{
    double peak = 0.0;
    double sumOfSquares = 0.0;
    const auto numSamples = audio.getNumSamples();

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const auto* data = audio.getReadPointer (channel);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = static_cast<double> (data[i]);
            peak = std::max (peak, std::abs (x));
            sumOfSquares += x * x;
        }
    }

    const auto count = static_cast<double> (numSamples) * audio.getNumChannels();
    return { toDb (peak), toDb (count > 0.0 ? std::sqrt (sumOfSquares / count) : 0.0) };
}

// Two decimals, and an optional "+" for zero and positive values: 3.456 with a sign gives "+3.46",
// while -12.345 gives "-12.35" either way. Infinities get words, since callers pass toDb's minus
// infinity for silence.
juce::String formatDb (double db, bool withSign)
{
    if (! std::isfinite (db))
        return db < 0.0 ? "-inf" : "+inf";
    const auto text = juce::String (db, 2);
    return withSign && db >= 0.0 ? "+" + text : text;
}
} // namespace quor::host
