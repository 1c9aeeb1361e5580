// The quor-host command line, run in this process against the built Quor.vst3.
#include "HostTestSupport.h"
#include "TestSignal.h"
#include "parameters/ParameterTable.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace ids = quor::ParamIds;

using namespace quor::host;
using namespace quor::host::test;

namespace
{
// A default WavInfo is all zeros, so a file that cannot be read fails every field check.
struct WavInfo
{
    int channels = 0;
    double rate = 0.0;
    juce::int64 frames = 0;
    int bits = 0;
    bool isFloat = false;
};

WavInfo inspectWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The stream is released to the reader; passing true has the format delete the stream if
    // opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    return { static_cast<int> (reader->numChannels), reader->sampleRate, reader->lengthInSamples,
             static_cast<int> (reader->bitsPerSample), reader->usesFloatingPointData };
}

juce::File writeTestWav (const juce::File& file, double rate, int channels, int frames)
{
    // The duration in seconds is frames / rate; for 1001 frames at 32 kHz that is about 0.031 s.
    AudioClip clip { makeTestSignal (rate, channels, frames / rate), rate };
    juce::String error;
    // EXPECT rather than ASSERT because this helper returns a value; a write failure is recorded
    // and the test carries on.
    EXPECT_TRUE (writeWavFile (file, clip, error)) << error;
    return file;
}

bool contains (const std::string& text, const std::string& part) { return text.find (part) != std::string::npos; }
} // namespace

TEST (CommandLine, ListShowsBusesAndEveryParameter)
{
    // Runs the tool in this process and captures its exit code, standard output and standard
    // error.
    const auto result = runTool ({ "list", quorBundle().getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (contains (result.out, "Quor 1.3.3 by Zavrin (VST3, Fx|Dynamics)")) << result.out;
    EXPECT_TRUE (contains (result.out, "parameters (23, in host order")) << result.out;
    // Only matching mono and stereo layouts are accepted; channel-changing layouts and 5.1 are
    // refused.
    for (const auto* line :
         { "  mono -> mono        accepted", "  stereo -> stereo    accepted", "  mono -> stereo      refused",
           "  stereo -> mono      refused", "  5.1 -> 5.1          refused" })
        EXPECT_TRUE (contains (result.out, line)) << line;

    // The row for a parameter splits into seven columns; for threshold the last three read -18,
    // -18 and the text -18.00.
    const auto threshold = listedRow (result.out, ids::threshold);
    ASSERT_EQ (threshold.size(), 7u) << result.out;
    EXPECT_EQ (threshold[0], "4");
    EXPECT_EQ (threshold[3], "Threshold");
    EXPECT_EQ (threshold[4], "-18");
    EXPECT_EQ (threshold[5], "-18");
    EXPECT_EQ (threshold[6], "-18.00");
    // An output low-pass at its off position is listed by its text, OFF.
    EXPECT_EQ (listedText (result.out, ids::outputLpf), "OFF");
    EXPECT_TRUE (contains (result.out, "(host bypass)"));
}

TEST (CommandLine, ParameterOptionsApplyInOrderAndShowWhatLanded)
{
    // Options apply left to right. mode=2 lands as 1B before the text option sets 2A. scHpf=111 is
    // echoed as the text 120 Hz, yet its row still reads 111 in column 5.
    const auto result = runTool ({ "list", quorBundle().getFullPathName(), "--set", "mode=2", "--set-text", "mode=2A",
                                   "--set", "scHpf=111", "--set-text", "threshold=-7.5 dB", "--set", "outputHpf=10" });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (contains (
        result.out, "set mode = 1B\nset mode = 2A\nset scHpf = 120 Hz\nset threshold = -7.50\nset outputHpf = 10\n"))
        << result.out;
    EXPECT_EQ (listedText (result.out, ids::mode), "2A");
    EXPECT_EQ (listedRow (result.out, ids::scHpf)[5], "111");
}

TEST (CommandLine, RendersTheBuiltInSignalAndReportsLevelsAndTime)
{
    // The nested folder does not exist yet, so render must create the output's parent folders.
    const auto out = scratchFolder().getChildFile ("nested/render.wav");
    // One second at 44100 Hz in blocks of 300 is exactly 147 blocks.
    const auto result = runTool ({ "render", quorBundle().getFullPathName(), "--seconds", "1", "--rate", "44100",
                                   "--channels", "1", "--block", "300", "--time", "--out", out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    // A successful render writes nothing to standard error.
    EXPECT_EQ (result.err, "");

    EXPECT_TRUE (contains (result.out, "input: built-in test signal, 1.00 s, mono, 44100 Hz; block 300 samples"))
        << result.out;
    // The built-in test signal peaks at -1 dBFS.
    EXPECT_TRUE (contains (result.out, "input    peak -1.00 dBFS")) << result.out;
    EXPECT_TRUE (contains (result.out, "output   peak ")) << result.out;
    EXPECT_TRUE (contains (result.out, "change   peak ")) << result.out;
    EXPECT_TRUE (contains (result.out, "ns per sample frame, ")) << result.out;
    EXPECT_TRUE (contains (result.out, "x real time (44100 frames, ")) << result.out;
    // With the built-in signal the output is a 32-bit float WAV, as the file inspection below
    // confirms.
    EXPECT_TRUE (contains (result.out, "output: " + out.getFullPathName().toStdString() + " (32-bit float WAV)"))
        << result.out;

    const auto info = inspectWav (out);
    EXPECT_EQ (info.channels, 1);
    EXPECT_EQ (info.rate, 44100.0);
    EXPECT_EQ (info.frames, 44100);
    EXPECT_EQ (info.bits, 32);
    EXPECT_TRUE (info.isFloat);
}

TEST (CommandLine, RendersAWavFileInItsOwnFormatAndReplacesTheOutput)
{
    const auto folder = scratchFolder();
    // 1001 frames: the last block is shorter than the others.
    const auto in = writeTestWav (folder.getChildFile ("in.wav"), 32000.0, 2, 1001);
    const auto out = folder.getChildFile ("out.wav");
    // A stale 100000-byte file, larger than the new output, checks that the output is replaced
    // rather than partly overwritten.
    out.replaceWithText (juce::String::repeatedString ("x", 100000)); // a stale, larger file

    // 1001 frames in blocks of 250 is four full blocks and a final block of one frame.
    const auto result = runTool ({ "render", quorBundle().getFullPathName(), "--in", in.getFullPathName(), "--block",
                                   "250", "--out", out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    // 1001 frames at 32 kHz is reported, rounded to two decimals, as 0.03 s.
    EXPECT_TRUE (contains (result.out, "input: " + in.getFullPathName().toStdString() + ", 0.03 s, stereo, 32000 Hz"))
        << result.out;
    // Timing lines appear only when --time is given.
    EXPECT_FALSE (contains (result.out, "ns per sample frame")) << "timing only with --time";

    const auto info = inspectWav (out);
    EXPECT_EQ (info.channels, 2);
    EXPECT_EQ (info.rate, 32000.0);
    // The output keeps the input's channel count, rate and exact length.
    EXPECT_EQ (info.frames, 1001);
}

TEST (CommandLine, SavedStateRestoresInALaterRun)
{
    const auto state = scratchFolder().getChildFile ("quor.state");
    // The state is saved by one run and loaded by a second, separate run, so the values can only
    // come from the file.
    const auto save = runTool ({ "list", quorBundle().getFullPathName(), "--set", "threshold=-33", "--set-text",
                                 "safeMode=Aggro", "--save-state", state.getFullPathName() });
    ASSERT_EQ (save.exitCode, 0) << save.err;
    EXPECT_TRUE (contains (save.out, "saved state " + state.getFullPathName().toStdString())) << save.out;

    const auto load = runTool ({ "list", quorBundle().getFullPathName(), "--load-state", state.getFullPathName() });
    ASSERT_EQ (load.exitCode, 0) << load.err;
    EXPECT_EQ (listedText (load.out, ids::threshold), "-33.00");
    EXPECT_EQ (listedText (load.out, ids::safeMode), "Aggro");
}

TEST (CommandLine, BadInputGivesAClearMessageAndAnExitCode)
{
    const auto folder = scratchFolder();
    const auto bundle = quorBundle().getFullPathName();
    const auto textFile = folder.getChildFile ("notes.txt");
    textFile.replaceWithText ("not a module");
    const auto emptyBundle = folder.getChildFile ("Empty.vst3");
    emptyBundle.createDirectory();
    const auto notWav = folder.getChildFile ("noise.wav");
    notWav.replaceWithText ("RIFF? no");
    const auto sixChannels = writeTestWav (folder.getChildFile ("six.wav"), 48000.0, 6, 480);
    const auto stereo48k = writeTestWav (folder.getChildFile ("stereo.wav"), 48000.0, 2, 480);
    const auto badState = folder.getChildFile ("bad.state");
    badState.replaceWithText ("<VST3PluginState/>");
    const auto badPreset = folder.getChildFile ("bad.zav");
    // The document declares an external entity; loading must refuse it as unreadable XML rather
    // than expand it.
    badPreset.replaceWithText ("<!DOCTYPE x [<!ENTITY e SYSTEM \"/dev/zero\">]><PARAMETERS_QUOR><PARAM id=\"mix\" "
                               "value=\"&e;\"/></PARAMETERS_QUOR>");
    // This path is never created, so each case that uses it must report that it does not exist.
    const auto missing = folder.getChildFile ("missing").getFullPathName();
    // Several cases share this output path, and it is checked after every case.
    const auto out = folder.getChildFile ("out.wav").getFullPathName();

    const struct
    {
        const char* name;
        std::vector<juce::String> arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        { "no command", {}, exitBadUsage, "no command given" },
        { "unknown command", { "play", bundle }, exitBadUsage, "unknown command 'play'" },
        { "no module", { "render" }, exitBadUsage, "render needs the path of a .vst3 module" },
        { "extra argument", { "list", bundle, "more" }, exitBadUsage, "unexpected argument 'more'" },
        { "unknown option", { "render", bundle, "--loud" }, exitBadUsage, "unknown option '--loud'" },
        { "option without value", { "render", bundle, "--out" }, exitBadUsage, "--out needs a value" },
        { "block zero", { "render", bundle, "--block", "0" }, exitBadUsage, "--block needs a number from 1 to 65536" },
        { "block fraction", { "render", bundle, "--block", "2.5" }, exitBadUsage, "--block needs a whole number" },
        { "rate not a number", { "render", bundle, "--rate", "fast" }, exitBadUsage, "--rate needs a number" },
        { "set without value", { "render", bundle, "--set", "threshold" }, exitBadUsage, "--set needs <id>=<value>" },
        { "set with a text",
          { "render", bundle, "--set", "threshold=loud" },
          exitBadUsage,
          "is not a number (use --set-text" },
        { "render option on list", { "list", bundle, "--in", "x.wav" }, exitBadUsage, "--in applies to render only" },
        { "render option on editor",
          { "editor", bundle, "--block", "64" },
          exitBadUsage,
          "--block applies to render only" },
        { "audio on render", { "render", bundle, "--audio" }, exitBadUsage, "--audio applies to editor only" },
        { "editor without module", { "editor" }, exitBadUsage, "editor needs the path of a .vst3 module" },
        { "seconds with a file",
          { "render", bundle, "--in", "x.wav", "--seconds", "2" },
          exitBadUsage,
          "--seconds applies to the built-in signal only" },

        { "missing module", { "render", missing + ".vst3" }, exitFailed, "does not exist" },
        { "not a module", { "render", textFile.getFullPathName() }, exitFailed, "is not a VST3 module" },
        { "empty bundle", { "render", emptyBundle.getFullPathName() }, exitFailed, "no VST3 plug-in could be loaded" },
        { "unknown parameter",
          { "render", bundle, "--set", "nosuch=1", "--out", out },
          exitFailed,
          "unknown parameter id 'nosuch'" },
        { "unknown parameter text",
          { "list", bundle, "--set-text", "Threshold=-3" },
          exitFailed,
          "unknown parameter id 'Threshold'" },
        { "missing WAV", { "render", bundle, "--in", missing + ".wav", "--out", out }, exitFailed, "does not exist" },
        { "unreadable WAV",
          { "render", bundle, "--in", notWav.getFullPathName(), "--out", out },
          exitFailed,
          "cannot read" },
        { "folder as WAV",
          { "render", bundle, "--in", folder.getFullPathName(), "--out", out },
          exitFailed,
          "is not a regular file" },
        { "six channels",
          { "render", bundle, "--in", sixChannels.getFullPathName(), "--out", out },
          exitFailed,
          "refuses the layout" },
        { "three channels", { "render", bundle, "--channels", "3", "--out", out }, exitFailed, "refuses the layout" },
        { "rate of a file",
          { "render", bundle, "--in", stereo48k.getFullPathName(), "--rate", "44100", "--out", out },
          exitFailed,
          "is not resampled" },
        { "channels of a file",
          { "render", bundle, "--in", stereo48k.getFullPathName(), "--channels", "1", "--out", out },
          exitFailed,
          "has 2 channels" },
        { "output is a folder",
          { "render", bundle, "--seconds", "0.1", "--out", folder.getFullPathName() },
          exitFailed,
          "is a folder" },
        { "missing state", { "render", bundle, "--load-state", missing, "--out", out }, exitFailed, "does not exist" },
        { "bad state",
          { "render", bundle, "--load-state", badState.getFullPathName(), "--out", out },
          exitFailed,
          "not a plug-in state" },
        { "missing preset",
          { "render", bundle, "--preset", "User/Nothing Here", "--out", out },
          exitFailed,
          "no preset 'User/Nothing Here'" },
        { "preset id escaping",
          { "render", bundle, "--preset", "Factory/../../../secret", "--out", out },
          exitFailed,
          "neither a .zav file nor a preset id" },
        { "hostile preset",
          { "render", bundle, "--preset", badPreset.getFullPathName(), "--out", out },
          exitFailed,
          "not a readable XML document" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = runTool (c.arguments);
        EXPECT_EQ (result.exitCode, c.exitCode) << result.err;
        EXPECT_TRUE (contains (result.err, c.message)) << result.err;
        // Usage errors point to --help, while other failures carry the error prefix.
        EXPECT_TRUE (contains (result.err, c.exitCode == exitFailed ? "quor-host: error: " : "Run 'quor-host --help'"))
            << result.err;
        // Checked after every case, including those that give --out, so a failed run leaves no
        // output file.
        EXPECT_FALSE (juce::File (out).exists()) << "nothing is written on failure";
    }
}

TEST (CommandLine, HelpListsTheCommands)
{
    // Help exits with 0 and names both commands and the main options.
    const auto result = runTool ({ "--help" });
    EXPECT_EQ (result.exitCode, 0);
    for (const auto* part : { "quor-host list <module.vst3>", "quor-host render <module.vst3>", "--set <id>=<value>",
                              "--set-text", "--preset", "--load-state", "--save-state", "--time" })
        EXPECT_TRUE (contains (result.out, part)) << part;
}
