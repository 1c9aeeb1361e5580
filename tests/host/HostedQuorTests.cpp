// Quor.vst3 loaded through JUCE's VST3 hosting, as a host loads it.
#include "HostTestSupport.h"
#include "KnownParameters.h"
#include "TestSignal.h"
#include "parameters/ParameterTable.h"

#include <cmath>

namespace ids = quor::ParamIds;

using namespace quor::host;
using namespace quor::host::test;

namespace
{
// Reads the parameter's current text as a host would, asking for up to 1024 characters for its
// current normalised value. An id the plug-in does not know gives a marker text instead, so a
// failed comparison names the id rather than dereferencing null.
juce::String textOf (HostedPlugin& plugin, const juce::String& id)
{
    auto* parameter = plugin.findParameter (id);
    return parameter != nullptr ? parameter->getText (parameter->getValue(), 1024) : "<unknown " + id + ">";
}

// Renders `input` and returns the processed copy.
juce::AudioBuffer<float> renderCopy (HostedPlugin& plugin, const juce::AudioBuffer<float>& input, double rate,
                                     int block)
{
    // The input is copied first because render processes the buffer in place, and the caller still
    // needs the untouched input to compare against.
    juce::AudioBuffer<float> output (input);
    plugin.render (output, rate, block);
    return output;
}

// Number of samples from `first` on where the buffers differ at all; reports the first one.
int countDifferences (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int first)
{
    int differences = 0;
    // Compares every channel with exact equality from `first` to the end. The post-increment makes
    // only the first mismatch add a failure, while every later mismatch is still counted in the
    // returned total.
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = first; i < a.getNumSamples(); ++i)
            if (a.getSample (channel, i) != b.getSample (channel, i) && differences++ == 0)
                ADD_FAILURE() << "first difference at channel " << channel << ", sample " << i << ": "
                              << a.getSample (channel, i) << " vs " << b.getSample (channel, i);
    return differences;
}
} // namespace

TEST (HostedQuor, DescribesItselfAsTheProductDoes)
{
    const auto plugin = loadQuor();
    ASSERT_NE (plugin, nullptr);
    // The description is read from the loaded bundle, so these fields check what a host would list
    // for it.
    const auto& d = plugin->getDescription();
    EXPECT_EQ (d.name, "Quor");
    EXPECT_EQ (d.manufacturerName, "Zavrin");
    EXPECT_EQ (d.version, "1.3.3");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.category, "Fx|Dynamics");
}

TEST (HostedQuor, AcceptsMonoAndStereoAndRefusesOtherLayouts)
{
    const auto plugin = loadQuor();
    ASSERT_NE (plugin, nullptr);

    const std::pair<const char*, bool> expected[] = {
        { "mono -> mono", true },    { "stereo -> stereo", true }, { "mono -> stereo", false },
        { "stereo -> mono", false }, { "5.1 -> 5.1", false },
    };
    // probeLayouts returns its named probes in a fixed order, which `expected` mirrors. The size
    // is asserted first so the loop never reads past either array.
    const auto probes = plugin->probeLayouts();
    ASSERT_EQ (probes.size(), std::size (expected));
    for (size_t i = 0; i < probes.size(); ++i)
    {
        EXPECT_EQ (probes[i].name, expected[i].first);
        EXPECT_EQ (probes[i].accepted, expected[i].second) << expected[i].first;
    }

    // Besides the probes, the instance really switches. An accepted count must become the channel
    // count, and a refused one must explain itself with an error that mentions the refusal.
    for (const auto& [channels, accepted] : { std::pair { 1, true }, { 2, true }, { 3, false }, { 6, false } })
    {
        SCOPED_TRACE (channels);
        juce::String error;
        EXPECT_EQ (plugin->useChannels (channels, error), accepted);
        if (accepted)
            EXPECT_EQ (plugin->getNumChannels(), channels);
        else
            EXPECT_TRUE (error.contains ("refuses")) << error;
    }
}

TEST (HostedQuor, ShowsTheParametersInLayoutOrderWithTheWrappersBypassLast)
{
    // The module shows the table's ids and names (the processor's tests hold those to the ids hosts
    // know); its defaults and their texts, in the table's order.
    const struct
    {
        float plainDefault;
        const char* defaultText;
    } defaults[] = { { 0.0f, "Off" },      { 0.0f, "0.00" }, { 0.0f, "0.00" },  { 100.0f, "100.00" },
                     { -18.0f, "-18.00" }, { 0.0f, "Off" },  { 1.0f, "On" },    { 0.0f, "Off" },
                     { 0.0f, "Off" },      { 0.0f, "Off" },  { 1.0f, "1.000" }, { 0.0f, "OFF" },
                     { 20001.0f, "OFF" },  { 0.0f, "3A" },   { 1.0f, "Safe" },  { 0.0f, "Off" },
                     { 0.0f, "0.00" },     { 0.0f, "0.00" }, { 0.0f, "0.00" },  { 0.0f, "0.000" },
                     { 0.0f, "0.00" },     { 1.0f, "On" } };
    // Ties the table's length to the parameter table at compile time, so adding a parameter breaks
    // the build here until its default is listed.
    static_assert (std::size (defaults) == quor::numParameters);

    const auto plugin = loadQuor();
    ASSERT_NE (plugin, nullptr);
    const auto rows = plugin->getParameterRows();
    // There is one row more than the module's parameters, because the wrapper appends its own
    // bypass after them.
    ASSERT_EQ (rows.size(), std::size (defaults) + 1);

    for (size_t i = 0; i < std::size (defaults); ++i)
    {
        const auto& row = rows[i];
        const auto& want = defaults[i];
        const auto& parameter = quor::parameterTable[i];
        SCOPED_TRACE (parameter.id);
        EXPECT_EQ (row.index, static_cast<int> (i));
        EXPECT_EQ (row.id, parameter.id);
        // The id the host really sees is the wrapper's hash of the text id.
        EXPECT_EQ (row.vst3Id, juce::String (vst3IdForParameterId (parameter.id)));
        EXPECT_EQ (row.name, parameter.name);
        EXPECT_TRUE (row.hasPlainValues);
        EXPECT_FLOAT_EQ (row.plainDefault, want.plainDefault);
        EXPECT_EQ (row.defaultText, want.defaultText);
        // The current text must equal the default text, which shows that a freshly loaded instance
        // starts at its defaults.
        EXPECT_EQ (row.text, want.defaultText);
        EXPECT_FALSE (row.isHostBypass);
    }

    const auto& bypass = rows.back();
    EXPECT_TRUE (bypass.isHostBypass);
    EXPECT_EQ (bypass.name, "Bypass");
    EXPECT_FALSE (bypass.hasPlainValues);
    // The host bypass starts off, at normalised 0, and has no plain range of its own.
    EXPECT_EQ (bypass.normalised, 0.0f);
}

TEST (HostedQuor, PlainValuesAndTextsLandAsTheModuleShowsThem)
{
    const auto plugin = loadQuor();
    ASSERT_NE (plugin, nullptr);

    const struct
    {
        const char* id;
        double plain;
        const char* text;
    } plainCases[] = {
        // Clamped into the range.
        { ids::threshold, -30.0, "-30.00" },
        { ids::threshold, -100.0, "-40.00" },
        { ids::inputGain, 45.0, "45.00" },
        // The linear half of the release's split range, then the skewed half.
        { ids::releaseMs, 55.0, "55.00" },
        { ids::releaseMs, 475.0, "475.00" },
        { ids::mix, 0.5, "0.500" },
        // The sidechain filter's value is an index, not hertz.
        { ids::scHpf, 20.0, "29 Hz" },
        { ids::scHpf, 241.0, "250 Hz" },
        // The edges of the output filters' on zones survive.
        { ids::outputHpf, 10.0, "10" },
        { ids::outputHpf, 9.0, "OFF" },
        { ids::outputLpf, 20000.0, "20000" },
        // Off above the low-pass range; choices and switches show their texts.
        { ids::outputLpf, 20001.0, "OFF" },
        { ids::mode, 3.0, "0C" },
        { ids::safeMode, 2.0, "Aggro" },
        // Switches and the drive.
        { ids::kneeHard, 1.0, "On" },
        { ids::detectorPeak, 0.0, "Off" },
        { ids::drive, 0.25, "0.250" },
    };
    for (const auto& c : plainCases)
    {
        SCOPED_TRACE (juce::String (c.id) + "=" + juce::String (c.plain));
        juce::String error;
        // setPlainValue takes values in the parameter's own units and clamps them. So -100 for the
        // threshold lands at the bottom of its range and reads "-40.00".
        ASSERT_TRUE (plugin->setPlainValue (c.id, c.plain, error)) << error;
        EXPECT_EQ (textOf (*plugin, c.id), c.text);
    }

    const struct
    {
        const char* id;
        const char* typed;
        const char* text;
    } textCases[] = {
        // Choices and a switch by their names.
        { ids::mode, "2A", "2A" },
        { ids::safeMode, "Off", "Off" },
        { ids::trafoOn, "Off", "Off" },
        // Filters by their texts, in any case.
        { ids::scHpf, "120 Hz", "120 Hz" },
        { ids::outputLpf, "off", "OFF" },
        { ids::outputHpf, "250", "250" },
        // A number with fewer decimals than shown.
        { ids::threshold, "-12.5", "-12.50" },
    };
    for (const auto& c : textCases)
    {
        SCOPED_TRACE (juce::String (c.id) + " '" + c.typed + "'");
        juce::String error;
        // setText goes through the parameter's own text parsing, as typing into a host's field
        // would.
        ASSERT_TRUE (plugin->setText (c.id, c.typed, error)) << error;
        EXPECT_EQ (textOf (*plugin, c.id), c.text);
    }

    // A numeric VST3 id names the same parameter as its text id.
    juce::String error;
    // The numeric VST3 id is passed as its decimal text.
    ASSERT_TRUE (plugin->setPlainValue (juce::String (vst3IdForParameterId (ids::threshold)), -20.0, error)) << error;
    EXPECT_EQ (textOf (*plugin, ids::threshold), "-20.00");

    EXPECT_FALSE (plugin->setPlainValue ("Threshold", 1.0, error)); // ids are case-sensitive
    EXPECT_TRUE (error.contains ("unknown parameter id 'Threshold'")) << error;
    // An unknown id fails for setText too; `error` is reused and only the result is checked.
    EXPECT_FALSE (plugin->setText ("nosuch", "1", error));
}

TEST (HostedQuor, StateRoundTripsThroughAFreshInstance)
{
    const auto first = loadQuor();
    ASSERT_NE (first, nullptr);
    juce::String error;
    // The asserts stop the test if any setting fails, so the comparison below never runs against a
    // half-configured instance.
    ASSERT_TRUE (first->setPlainValue (ids::threshold, -30.0, error));
    ASSERT_TRUE (first->setText (ids::mode, "1B", error));
    ASSERT_TRUE (first->setPlainValue (ids::scHpf, 70.0, error));

    // The lowest on value of the output high-pass, and a release in hundredths.
    ASSERT_TRUE (first->setPlainValue (ids::outputHpf, 10.0, error));
    ASSERT_TRUE (first->setPlainValue (ids::releaseMs, 321.79, error));
    // The whole saved state is taken as one memory block, which setState on a second instance must
    // accept.
    const auto state = first->getState();

    const auto second = loadQuor();
    ASSERT_NE (second, nullptr);
    // A fresh instance reads the default threshold, so matching texts after setState can only come
    // from the restored state.
    EXPECT_EQ (textOf (*second, ids::threshold), "-18.00");
    ASSERT_TRUE (second->setState (state, error)) << error;

    const auto expected = first->getParameterRows();
    const auto restored = second->getParameterRows();
    ASSERT_EQ (expected.size(), restored.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].id);
        EXPECT_EQ (restored[i].text, expected[i].text);
        // Normalised values are compared as well, because texts rounded to the shown decimals
        // could hide a drift smaller than they display.
        EXPECT_FLOAT_EQ (restored[i].normalised, expected[i].normalised);
    }
    // Index 70 of the sidechain filter shows as 79 Hz, the same mapping the preset tests rely on.
    EXPECT_EQ (textOf (*second, ids::scHpf), "79 Hz");
    EXPECT_EQ (textOf (*second, ids::outputHpf), "10");
}

TEST (HostedQuor, RefusesDataThatIsNotASavedState)
{
    const auto plugin = loadQuor();
    ASSERT_NE (plugin, nullptr);

    // Frames a text as a fixed 32-bit marker, the text's UTF-8 byte count, the text and a trailing
    // zero byte. The cases built with it then differ only in the XML they carry.
    auto binaryXml = [] (const juce::String& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream stream (block, false);
        stream.writeInt (0x21324356);
        stream.writeInt (text.getNumBytesAsUTF8());
        stream << text;
        stream.writeByte (0);
        stream.flush();
        return block;
    };
    // 100 levels of nesting with nothing inside, expected to be refused as unreadable.
    const juce::String nested = juce::String::repeatedString ("<a>", 100) + juce::String::repeatedString ("</a>", 100);

    const struct
    {
        const char* name;
        juce::MemoryBlock data;
        const char* reason;
    } cases[] = {
        { "empty", {}, "not a plug-in state" },
        { "text", juce::MemoryBlock ("hello world", 11), "not a plug-in state" },
        { "other root", binaryXml ("<PARAMETERS_QUOR/>"), "not a plug-in state" },
        { "no component", binaryXml ("<VST3PluginState/>"), "not a plug-in state" },
        { "doctype",
          binaryXml ("<!DOCTYPE x [<!ENTITY e SYSTEM "
                     "\"/dev/zero\">]><VST3PluginState><IComponent>&e;</IComponent></VST3PluginState>"),
          "not a readable XML document" },
        { "deep", binaryXml (nested), "not a readable XML document" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::String error;
        EXPECT_FALSE (plugin->setState (c.data, error));
        EXPECT_TRUE (error.contains (c.reason)) << error;
    }
    // After every refusal the threshold still reads its default, so a refused state changes no
    // parameter.
    EXPECT_EQ (textOf (*plugin, ids::threshold), "-18.00");
}

TEST (HostedQuor, BypassOnGivesTheInputBackOnceItsRampIsOver)
{
    const struct
    {
        double rate;
        int channels;
        int block;
    } cases[] = { { 48000.0, 2, 512 }, { 44100.0, 1, 64 }, { 96000.0, 2, 1000 }, { 22050.0, 2, 7 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String (c.channels) + " ch, block "
                      + juce::String (c.block));
        // Each case gets a new instance, so every bypass ramp starts from the same untouched
        // state.
        const auto plugin = loadQuor();
        ASSERT_NE (plugin, nullptr);
        juce::String error;
        ASSERT_TRUE (plugin->useChannels (c.channels, error)) << error;
        // Settings that would change the sound audibly if bypass let any of it through.
        const auto setPlain = [&] (const char* id, double value) { return plugin->setPlainValue (id, value, error); };
        ASSERT_TRUE (setPlain (ids::threshold, -40.0) && setPlain (ids::inputGain, 12.0)) << error;
        ASSERT_TRUE (setPlain (ids::drive, 1.0) && setPlain (ids::mix, 1.0)) << error;
        ASSERT_TRUE (setPlain (ids::outputGain, -6.0)) << error;

        // Bypass is switched on after the audible settings above and before any audio is rendered.
        ASSERT_TRUE (setPlain (ids::bypassOn, 1.0)) << error;

        const auto input = makeTestSignal (c.rate, c.channels, 0.5);
        const auto output = renderCopy (*plugin, input, c.rate, c.block);

        // The ramp lasts 20 ms; the engine may finish it at the end of a block.
        const auto rampEnd = static_cast<int> (std::ceil (0.020 * c.rate));
        // Rounds the ramp's end up to a whole block. At 48000 Hz the ramp covers about 960
        // samples, and with 512-sample blocks (960 + 511) / 512 * 512 gives 1024, the first sample
        // of the block after the ramp.
        const auto firstCompared = (rampEnd + c.block - 1) / c.block * c.block;
        // The test signal must run past that point, or there would be nothing left to compare.
        ASSERT_LT (firstCompared, input.getNumSamples());
        // From that block on, the output must equal the input bit for bit.
        EXPECT_EQ (countDifferences (input, output, firstCompared), 0);
    }
}

TEST (HostedQuor, RenderTimesOnlyTheProcessCallsOfEveryFrame)
{
    const auto plugin = loadQuor();
    ASSERT_NE (plugin, nullptr);
    juce::AudioBuffer<float> audio (makeTestSignal (44100.0, 2, 0.25));
    // render processes the audio in place in blocks of 100 frames and returns timing for the
    // process calls alone.
    const auto timing = plugin->render (audio, 44100.0, 100);
    EXPECT_EQ (timing.frames, audio.getNumSamples());
    EXPECT_GT (timing.processSeconds, 0.0);
    // Per-frame cost is total process time over frames, in nanoseconds. The real-time factor is
    // audio duration over process time, so its tolerance is made relative because the factor can
    // be large.
    EXPECT_NEAR (timing.nanosecondsPerFrame, timing.processSeconds * 1.0e9 / timing.frames, 1e-6);
    EXPECT_NEAR (timing.realTimeFactor, (timing.frames / 44100.0) / timing.processSeconds,
                 1e-6 * timing.realTimeFactor);
}
