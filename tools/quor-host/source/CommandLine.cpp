/*
 * Parses quor-host's arguments into Options and hands them to Run, which loads the module and runs
 * list, render or editor. Parsing throws UsageError for anything malformed or misplaced, and
 * runCommandLine turns that into a message and exitBadUsage before any module is loaded. Every
 * command applies the parameter options in one fixed order through applyParameterOptions: state,
 * then preset, then each --set and --set-text. list and render then save the state if asked.
 * Errors after parsing go through fail, which writes to the error stream and returns exitFailed.
 */
#include "CommandLine.h"

#include "AudioFiles.h"
#include "EditorTiming.h"
#include "HostedPlugin.h"
#include "PresetFile.h"
#include "TestSignal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace quor::host
{
namespace
{
    constexpr const char* usageText = R"(quor-host: a small command-line VST3 host

Usage:
  quor-host list <module.vst3> [parameter options]
  quor-host render <module.vst3> [options] [parameter options]
  quor-host editor <module.vst3> [--seconds <s>] [--audio] [parameter options]

<module.vst3> may also be the URI of an installed LV2 plug-in (for timing other modules).

list     shows the bus layouts the module accepts and every parameter in host order.
render   processes a WAV file (or a built-in test signal) through the module, writes the
         result as a 32-bit float WAV file and prints the levels it measured.
editor   opens the module's editor in a window (needs an X display with a window manager),
         prints the time from construction to its first paint, twice (the second editor in the
         same process, 8 s after the first closed), then keeps it open for --seconds (default 10) and prints the process's
         user+system CPU over that time as a share of one core. --audio plays the built-in
         signal through the module in real time meanwhile, so that its meters move.

Options for render:
  --in <file.wav>       input file (default: a built-in test signal of drums, bass and chords)
  --out <file.wav>      output file (default: quor-render.wav)
  --rate <hz>           sample rate of the built-in signal (default 48000); a WAV file keeps its own
  --block <samples>     largest block handed to the module (default 512)
  --channels <n>        channels of the built-in signal (default 2); a WAV file keeps its own
  --seconds <s>         length of the built-in signal (default 4)
  --time                print the time spent in the module's process call

Parameter options (list and render, applied in this order):
  --load-state <file>   restore a state saved with --save-state
  --preset <p>          apply a preset: a .zav file, or an id such as "Factory/Vocal Push"
                        (looked up below $XDG_CONFIG_HOME or ~/.config, in Zavrin/Quor/Presets)
  --set <id>=<value>    set a parameter to a plain value, e.g. --set threshold=-30
  --set-text <id>=<t>   set a parameter from a text, as typed into a host, e.g. --set-text mode=2A
  --save-state <file>   save the module's state afterwards

A parameter id is the module's text id (as `list` shows it) or its numeric VST3 id.
)";

    // `value` stays text even for --set; it was checked as a number when parsed and is parsed
    // again when applied.
    struct Setting
    {
        bool isText = false;
        juce::String key, value;
    };

    // rate, seconds and channels are optional so that render can tell "not given" from the
    // defaults and check a WAV file against them. renderOnlyOptionsGiven records render-only
    // options in the order given, so validation can name the first misplaced one.
    struct Options
    {
        juce::String command, bundle;
        juce::String inPath, outPath { "quor-render.wav" };
        std::optional<double> rate, seconds;
        std::optional<int> channels;
        int blockSize = 512;
        bool time = false;
        bool audio = false;
        juce::String loadState, saveState, preset;
        std::vector<Setting> settings;
        juce::StringArray renderOnlyOptionsGiven;
    };

    struct UsageError
    {
        juce::String message;
    };

    // The whole trimmed text must be a finite number. For example, " 3.5 " gives 3.5, while
    // "12abc" (left over text), "1e999" (ERANGE) and "nan" (not finite) give nothing. errno is
    // reset first because strtod sets it only on error.
    std::optional<double> parseNumber (const juce::String& text)
    {
        const auto utf8 = text.trim().toStdString();
        if (utf8.empty())
            return std::nullopt;
        errno = 0;
        char* end = nullptr;
        const double value = std::strtod (utf8.c_str(), &end);
        if (end != utf8.c_str() + utf8.size() || errno == ERANGE || ! std::isfinite (value))
            return std::nullopt;
        return value;
    }

    // The bounds are inclusive. The error names the option, the range and the text given.
    double numberIn (const juce::String& option, const juce::String& text, double low, double high)
    {
        const auto value = parseNumber (text);
        if (! value || *value < low || *value > high)
            throw UsageError { option + " needs a number from " + juce::String (low) + " to " + juce::String (high)
                               + ", not '" + text + "'" };
        return *value;
    }

    // The range is checked while the value is still a double, so "1e12" for --block fails the
    // range check before the cast and cannot overflow int. "2.5" passes the range check but fails
    // the floor check.
    int wholeNumberIn (const juce::String& option, const juce::String& text, int low, int high)
    {
        const auto value = numberIn (option, text, low, high);
        if (value != std::floor (value))
            throw UsageError { option + " needs a whole number, not '" + text + "'" };
        return static_cast<int> (value);
    }

    // An index of -1 (no '=') and 0 (empty key, as in "=5") are both refused. "--set
    // threshold=-30" becomes {false, "threshold", "-30"}. Only the key is trimmed. A numeric value
    // is checked here so that the later `*parseNumber` when applying the setting is never empty.
    Setting parseSetting (const juce::String& option, const juce::String& text)
    {
        const auto equals = text.indexOfChar ('=');
        if (equals <= 0)
            throw UsageError { option + " needs <id>=<value>, not '" + text + "'" };

        Setting setting { option == "--set-text", text.substring (0, equals).trim(), text.substring (equals + 1) };
        if (! setting.isText && ! parseNumber (setting.value))
            throw UsageError { "the value in '" + option + " " + text
                               + "' is not a number (use --set-text for a text)" };
        return setting;
    }

    // Options and positional arguments may be mixed in any order. next() advances the loop index,
    // so an option's value, even one starting with "-", is never read as an argument; a missing
    // value throws.
    Options parseOptions (const juce::StringArray& arguments)
    {
        Options options;
        juce::StringArray positional;

        for (int i = 0; i < arguments.size(); ++i)
        {
            const auto& argument = arguments[i];
            auto next = [&]() -> juce::String
            {
                if (i + 1 >= arguments.size())
                    throw UsageError { argument + " needs a value" };
                return arguments[++i];
            };

            // An unknown option throws at once, even after --help. A lone "-" has length 1, so it
            // falls through to the positional arguments.
            if (argument == "-h" || argument == "--help")
                options.command = "help";
            else if (argument == "--in")
                options.inPath = next(), options.renderOnlyOptionsGiven.add (argument);
            else if (argument == "--out")
                options.outPath = next(), options.renderOnlyOptionsGiven.add (argument);
            else if (argument == "--rate")
                options.rate = numberIn (argument, next(), 1000.0, 1.0e6),
                options.renderOnlyOptionsGiven.add (argument);
            else if (argument == "--block")
                options.blockSize = wholeNumberIn (argument, next(), 1, 65536),
                options.renderOnlyOptionsGiven.add (argument);
            else if (argument == "--channels")
                options.channels = wholeNumberIn (argument, next(), 1, 64),
                options.renderOnlyOptionsGiven.add (argument);
            else if (argument == "--seconds")
                options.seconds = numberIn (argument, next(), 0.01, 3600.0),
                options.renderOnlyOptionsGiven.add (argument);
            else if (argument == "--time")
                options.time = true, options.renderOnlyOptionsGiven.add (argument);
            else if (argument == "--audio")
                options.audio = true;
            else if (argument == "--load-state")
                options.loadState = next();
            else if (argument == "--save-state")
                options.saveState = next();
            else if (argument == "--preset")
                options.preset = next();
            else if (argument == "--set" || argument == "--set-text")
                options.settings.push_back (parseSetting (argument, next()));
            else if (argument.startsWith ("-") && argument.length() > 1)
                throw UsageError { "unknown option '" + argument + "'" };
            else
                positional.add (argument);
        }

        // Help wins over any missing or extra positional arguments, but only once every option has
        // parsed cleanly.
        if (options.command == "help")
            return options;
        if (positional.isEmpty())
            throw UsageError { "no command given" };

        options.command = positional[0];
        if (options.command != "list" && options.command != "render" && options.command != "editor")
            throw UsageError { "unknown command '" + options.command + "'" };
        if (positional.size() < 2)
            throw UsageError { options.command + " needs the path of a .vst3 module" };
        if (positional.size() > 2)
            throw UsageError { "unexpected argument '" + positional[2] + "'" };
        options.bundle = positional[1];

        // list takes no render-only option. editor takes only --seconds, which sets how long it
        // keeps the window open.
        if (options.command == "list" && ! options.renderOnlyOptionsGiven.isEmpty())
            throw UsageError { options.renderOnlyOptionsGiven[0] + " applies to render only" };
        if (options.command == "editor")
            for (const auto& given : options.renderOnlyOptionsGiven)
                if (given != "--seconds")
                    throw UsageError { given + " applies to render only" };
        if (options.audio && options.command != "editor")
            throw UsageError { "--audio applies to editor only" };
        // editor never reaches this with --in set, because --in was already refused for it above.
        if (options.inPath.isNotEmpty() && options.seconds)
            throw UsageError { "--seconds applies to the built-in signal only, not to --in" };
        return options;
    }

    // Relative paths resolve against the working folder at the time of the call.
    juce::File fileFromArgument (const juce::String& path)
    {
        // "./" keeps JUCE from reading a leading "~" as a home folder.
        return isFullPath (path) ? juce::File (path)
                                 : juce::File::getCurrentWorkingDirectory().getChildFile ("./" + path);
    }

    // 1 gives "mono", 2 gives "stereo", 6 gives "6 channels".
    juce::String channelsName (int numChannels)
    {
        return numChannels == 1 ? "mono" : numChannels == 2 ? "stereo" : juce::String (numChannels) + " channels";
    }

    // Four decimals, then trailing zeros and a bare dot are dropped: -30 prints "-30" and 0.25
    // prints "0.25". A tiny negative value that rounds to "-0" prints as "0". Zeros before the dot
    // are safe, because the dot stops the trimming.
    juce::String plainNumber (float value)
    {
        auto text = juce::String (value, 4);
        if (text.containsChar ('.'))
            text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        return text == "-0" ? juce::String ("0") : text;
    }

    // Pads with spaces up to `width`. Longer text is kept whole, not cut.
    std::string padded (const juce::String& text, int width)
    {
        return (text + juce::String::repeatedString (" ", juce::jmax (0, width - text.length()))).toStdString();
    }

    // Holds a reference to the Options, so it must not outlive them. execute() must run first,
    // because it sets `plugin`, which every other method uses.
    class Run
    {
    public:
        Run (const Options& o, std::ostream& outStream, std::ostream& errStream)
            : options (o)
            , out (outStream)
            , err (errStream)
        {
        }

        // The module's description is printed before any command runs, so it appears even when the
        // command later fails.
        int execute()
        {
            juce::String error;
            // A URI names an installed LV2 plug-in; anything else is a path to a VST3 bundle.
            const bool lv2 = options.bundle.contains ("://");
            plugin = lv2 ? HostedPlugin::loadLv2 (options.bundle, error)
                         : HostedPlugin::load (fileFromArgument (options.bundle), error);
            if (plugin == nullptr)
                return fail (error);

            const auto& d = plugin->getDescription();
            out << d.name << " " << d.version << " by " << d.manufacturerName << " (" << d.pluginFormatName
                << (d.category.isNotEmpty() ? ", " + d.category : juce::String()) << ")\n"
                << "module: " << (lv2 ? options.bundle : fileFromArgument (options.bundle).getFullPathName()) << "\n";

            if (options.command == "editor")
                return editor();
            return options.command == "list" ? list() : render();
        }

    private:
        int fail (const juce::String& message)
        {
            err << "quor-host: error: " << message << "\n";
            return exitFailed;
        }

        // The order is state, then preset, then settings, so a --set overrides a preset value,
        // which overrides the loaded state. A state file is refused above 64 MiB (64u << 20 =
        // 67,108,864 bytes). Preset values the module lacks become warnings, not failures. A --set
        // or --set-text that fails stops at once with the module's message.
        bool applyParameterOptions (juce::String& error)
        {
            if (options.loadState.isNotEmpty())
            {
                const auto file = fileFromArgument (options.loadState);
                juce::MemoryBlock state;
                if (! readSmallFile (file, 64u << 20, state, error))
                {
                    error = "state file " + error;
                    return false;
                }
                if (! plugin->setState (state, error))
                {
                    error = "state file '" + file.getFullPathName() + "' is " + error;
                    return false;
                }
                out << "loaded state " << file.getFullPathName() << "\n";
            }

            if (options.preset.isNotEmpty())
            {
                juce::File file;
                PresetContents preset;
                if (! resolvePreset (options.preset, file, error) || ! readPresetFile (file, preset, error))
                    return false;

                // Counts only the values the module accepted. The per-value reasons for refusals
                // are dropped in favour of one skipped line each.
                int applied = 0;
                for (const auto& value : preset.values)
                {
                    juce::String ignored;
                    if (plugin->setPlainValue (value.id, value.value, ignored))
                        ++applied;
                    else
                        preset.skipped.add ("'" + value.id + "', which the module does not have");
                }
                out << "applied preset " << options.preset << " (" << file.getFullPathName() << "): " << applied
                    << " values\n";
                for (const auto& skipped : preset.skipped)
                    err << "quor-host: warning: preset: skipped " << skipped << "\n";
            }

            for (const auto& setting : options.settings)
            {
                const bool ok = setting.isText
                                    ? plugin->setText (setting.key, setting.value, error)
                                    : plugin->setPlainValue (setting.key, *parseNumber (setting.value), error);
                if (! ok)
                    return false;
                out << "set " << plugin->describe (setting.key) << "\n";
            }
            return true;
        }

        // An empty --save-state means nothing was asked, which counts as success. The file's size
        // is compared after writing so that a short write is reported as a failure.
        bool saveStateIfAsked (juce::String& error)
        {
            if (options.saveState.isEmpty())
                return true;

            const auto file = fileFromArgument (options.saveState);
            const auto state = plugin->getState();
            if (! file.getParentDirectory().createDirectory().wasOk()
                || ! file.replaceWithData (state.getData(), state.getSize())
                || file.getSize() != static_cast<juce::int64> (state.getSize()))
            {
                error = "cannot write the state file '" + file.getFullPathName() + "'";
                return false;
            }
            out << "saved state " << file.getFullPathName() << " (" << static_cast<juce::int64> (state.getSize())
                << " bytes)\n";
            return true;
        }

        // Bus layouts are probed before the parameter options are applied. The table comes after
        // them, so the "value" and "text" columns show the result of --load-state, --preset and
        // --set.
        int list()
        {
            out << "\nbuses (main input -> main output):\n";
            for (const auto& probe : plugin->probeLayouts())
                out << "  " << padded (probe.name, 20) << (probe.accepted ? "accepted" : "refused") << "\n";

            juce::String error;
            if (! applyParameterOptions (error))
                return fail (error);

            const auto rows = plugin->getParameterRows();
            // One row with plain values is enough to label the whole table as plain values.
            const bool plain =
                ! rows.empty()
                && std::any_of (rows.begin(), rows.end(), [] (const auto& r) { return r.hasPlainValues; });
            out << "\nparameters (" << rows.size() << ", in host order; default and value are "
                << (plain ? "plain values, as --set takes them" : "normalised, 0 to 1") << "):\n";

            const juce::String headings[] = { "index", "id", "vst3 id", "name", "default", "value", "text" };
            std::vector<std::array<juce::String, 7>> cells;
            for (const auto& row : rows)
                cells.push_back ({ juce::String (row.index), row.id, row.vst3Id, row.name,
                                   plainNumber (row.plainDefault), plainNumber (row.plainValue),
                                   row.text + (row.isHostBypass ? "    (host bypass)" : "") });

            // Each column is as wide as its longest cell or heading. printLine pads the first six
            // columns to that width plus one, giving at least two spaces between columns; the last
            // column, "text", is left unpadded.
            int widths[7] {};
            for (int c = 0; c < 7; ++c)
            {
                widths[c] = headings[c].length();
                for (const auto& line : cells)
                    widths[c] = juce::jmax (widths[c], line[static_cast<size_t> (c)].length());
            }

            auto printLine = [&] (const auto& line)
            {
                out << " ";
                for (int c = 0; c < 6; ++c)
                    out << " " << padded (line[static_cast<size_t> (c)], widths[c] + 1);
                out << " " << line[6] << "\n";
            };
            printLine (headings);
            for (const auto& line : cells)
                printLine (line);

            if (! saveStateIfAsked (error))
                return fail (error);
            return exitOk;
        }

        // The editor is always timed with two channels. --seconds sets how long the window stays
        // open, 10 s unless given.
        int editor()
        {
            juce::String error;
            if (! plugin->useChannels (2, error) || ! applyParameterOptions (error))
                return fail (error);
            out << "\n";
            const EditorTimingOptions timing { options.seconds.value_or (10.0), options.audio };
            return timeEditor (*plugin, timing, out, err);
        }

        // A WAV file keeps its own rate and channel count. An explicit --rate or --channels that
        // differs is an error rather than a resample. The built-in signal defaults to 48000 Hz, 2
        // channels and 4 s. Channels are set before the parameter options are applied.
        int render()
        {
            juce::String error;
            AudioClip clip;
            juce::String source;

            if (options.inPath.isNotEmpty())
            {
                const auto file = fileFromArgument (options.inPath);
                if (! readWavFile (file, clip, error))
                    return fail (error);
                if (options.rate && *options.rate != clip.sampleRate)
                    return fail ("'" + file.getFullPathName() + "' is at " + juce::String (clip.sampleRate)
                                 + " Hz and is not resampled: leave out --rate or give --rate "
                                 + juce::String (clip.sampleRate));
                if (options.channels && *options.channels != clip.samples.getNumChannels())
                    return fail ("'" + file.getFullPathName() + "' has " + juce::String (clip.samples.getNumChannels())
                                 + " channels; leave out --channels or give --channels "
                                 + juce::String (clip.samples.getNumChannels()));
                source = file.getFullPathName();
            }
            else
            {
                clip.sampleRate = options.rate.value_or (48000.0);
                clip.samples =
                    makeTestSignal (clip.sampleRate, options.channels.value_or (2), options.seconds.value_or (4.0));
                source = "built-in test signal";
            }

            const auto numChannels = clip.samples.getNumChannels();
            if (! plugin->useChannels (numChannels, error))
                return fail (error);
            if (! applyParameterOptions (error))
                return fail (error);

            // Duration is frames over rate, so 192,000 frames at 48000 Hz print as "4.00 s".
            out << "input: " << source << ", " << juce::String (clip.samples.getNumSamples() / clip.sampleRate, 2)
                << " s, " << channelsName (numChannels) << ", " << juce::String (clip.sampleRate) << " Hz; block "
                << options.blockSize << " samples\n";

            const auto inputLevels = measureLevels (clip.samples);
            // The module processes `clip.samples` in place, so the levels measured next, and the
            // file written after them, are the output.
            const auto timing = plugin->render (clip.samples, clip.sampleRate, options.blockSize);
            const auto outputLevels = measureLevels (clip.samples);

            const auto outFile = fileFromArgument (options.outPath);
            if (! writeWavFile (outFile, clip, error))
                return fail (error);

            // Output minus input in dB: an RMS going from -20 to -17 dBFS prints "+3.00 dB". If
            // either side is silence (minus infinity), it prints "n/a" padded to the same width,
            // so the columns stay aligned.
            auto change = [] (double before, double after)
            {
                return std::isfinite (before) && std::isfinite (after) ? formatDb (after - before, true) + " dB  "
                                                                       : juce::String ("n/a     ");
            };
            out << "input    peak " << padded (formatDb (inputLevels.peakDb) + " dBFS", 14) << "RMS "
                << formatDb (inputLevels.rmsDb) << " dBFS\n"
                << "output   peak " << padded (formatDb (outputLevels.peakDb) + " dBFS", 14) << "RMS "
                << formatDb (outputLevels.rmsDb) << " dBFS\n"
                << "change   peak " << padded (change (inputLevels.peakDb, outputLevels.peakDb), 14) << "RMS "
                << change (inputLevels.rmsDb, outputLevels.rmsDb).trimEnd() << "\n";
            if (options.time)
                out << "time     " << juce::String (timing.nanosecondsPerFrame, 1) << " ns per sample frame, "
                    << juce::String (timing.realTimeFactor, 1) << "x real time (" << timing.frames << " frames, "
                    << juce::String (timing.processSeconds * 1000.0, 2) << " ms in the process call)\n";
            out << "output: " << outFile.getFullPathName() << " (32-bit float WAV)\n";

            if (! saveStateIfAsked (error))
                return fail (error);
            return exitOk;
        }

        const Options& options;
        std::ostream& out;
        std::ostream& err;
        std::unique_ptr<HostedPlugin> plugin;
    };
} // namespace

// Returns exitBadUsage for a parse error, exitOk for help, and otherwise whatever the command
// returns. The Run is a temporary that lives only for its execute() call, while `options` outlives
// it.
int runCommandLine (const juce::StringArray& arguments, std::ostream& out, std::ostream& err)
{
    Options options;
    try
    {
        options = parseOptions (arguments);
    }
    catch (const UsageError& usage)
    {
        err << "quor-host: " << usage.message << "\nRun 'quor-host --help' for the options.\n";
        return exitBadUsage;
    }

    if (options.command == "help")
    {
        out << usageText;
        return exitOk;
    }

    return Run (options, out, err).execute();
}
} // namespace quor::host
