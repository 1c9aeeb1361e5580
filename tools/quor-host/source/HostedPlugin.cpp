/*
 * Loads a VST3 module from a bundle path, or an installed LV2 plug-in by URI, into a JUCE plug-in
 * instance and drives it for the command-line tool: bus layouts, parameters, saved state and
 * offline rendering. Every parameter lookup goes through findParameter, which matches a key by
 * numeric VST3 id, by the hash of a text id, or by name for LV2. The `known` table, built from the
 * description's name and manufacturer, supplies text ids and plain-value ranges where it has an
 * entry for a parameter's VST3 id. render calls prepareToPlay and releaseResources itself, so
 * state and parameter setters can be called before it without preparing the instance.
 */
#include "HostedPlugin.h"

#include "PresetFile.h"

#include <chrono>
#include <cmath>

namespace quor::host
{
namespace
{
    // Formats like this: 0.5 gives "0.500000" and then "0.5"; 100 gives "100.000000", then "100.",
    // then "100". The '.' stops the zero trim, so integer digits survive.
    juce::String plainText (double value)
    {
        // Up to six decimals, no trailing zeros: what the module's text-to-value path reads.
        auto text = juce::String (value, 6);
        // Only trimmed when a decimal point is present, so zeros of a whole number are never
        // stripped.
        if (text.containsChar ('.'))
            text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        // A tiny negative value such as -0.0000001 prints as "-0.000000", which trims to "-0";
        // that is mapped to "0".
        return text == "-0" ? juce::String ("0") : text;
    }

    // Replaces only bus 0 on each side and keeps every other bus of the given layout. A side with
    // no buses is left empty rather than given one.
    juce::AudioProcessor::BusesLayout withMainBuses (juce::AudioProcessor::BusesLayout layout,
                                                     const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        if (! layout.inputBuses.isEmpty())
            layout.inputBuses.getReference (0) = in;
        if (! layout.outputBuses.isEmpty())
            layout.outputBuses.getReference (0) = out;
        return layout;
    }
} // namespace

HostedPlugin::HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> loaded, const juce::PluginDescription& desc)
    : instance (std::move (loaded))
    , description (desc)
    , known (desc.name, desc.manufacturerName)
{
}

HostedPlugin::~HostedPlugin() = default;

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle, juce::String& error)
{
    const auto path = bundle.getFullPathName();
    if (! bundle.exists())
    {
        error = "'" + path + "' does not exist";
        return nullptr;
    }

    // Only the first type found in the module is ever instantiated, here and in loadLv2.
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
#if JUCE_WINDOWS
    // JUCE's Windows hosting loads the module's DLL, not its bundle folder: take the bundle's
    // 64-bit DLL, so that the same bundle path works on both platforms.
    if (bundle.isDirectory() && bundle.hasFileExtension (".vst3"))
    {
        // For a bundle "X.vst3" this looks for Contents/x86_64-win/X.vst3 inside it. If that file
        // is missing, types stays empty and the generic load error below is reported.
        const auto dll =
            bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
        if (dll.existsAsFile())
            format.findAllTypesForFile (types, dll.getFullPathName());
    }
    else
#endif
    {
        // Rejects the path before scanning it, so a non-VST3 file gets a clearer message than the
        // empty-types error.
        if (! format.fileMightContainThisPluginType (path))
        {
            error = "'" + path + "' is not a VST3 module (a .vst3 bundle)";
            return nullptr;
        }
        format.findAllTypesForFile (types, path);
    }
    if (types.isEmpty())
    {
        error = "no VST3 plug-in could be loaded from '" + path + "'";
        return nullptr;
    }

    juce::String reason;
    // The instance is created at 48 kHz with 512-frame blocks; render prepares it again with the
    // caller's rate and block size.
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, reason);
    if (instance == nullptr)
    {
        error = "the module '" + path + "' did not create its plug-in"
                + (reason.isNotEmpty() ? ": " + reason : juce::String());
        return nullptr;
    }

    return std::unique_ptr<HostedPlugin> (new HostedPlugin (std::move (instance), *types[0]));
}

std::unique_ptr<HostedPlugin> HostedPlugin::loadLv2 (const juce::String& uri, juce::String& error)
{
    juce::LV2PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    // The URI is only scanned when the format accepts it; otherwise types stays empty and the
    // unknown-URI error follows.
    if (format.fileMightContainThisPluginType (uri))
        format.findAllTypesForFile (types, uri);
    if (types.isEmpty())
    {
        error = "no installed LV2 plug-in has the URI '" + uri + "'";
        return nullptr;
    }

    juce::String reason;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, reason);
    if (instance == nullptr)
    {
        error = "the LV2 plug-in '" + uri + "' could not be created"
                + (reason.isNotEmpty() ? ": " + reason : juce::String());
        return nullptr;
    }

    return std::unique_ptr<HostedPlugin> (new HostedPlugin (std::move (instance), *types[0]));
}

// Asks the module whether it would accept each common main-bus pair, without changing its layout.
// Each proposal keeps the current extra buses, so a side chain does not cause a rejection by
// itself.
std::vector<LayoutProbe> HostedPlugin::probeLayouts() const
{
    using Set = juce::AudioChannelSet;
    const struct
    {
        const char* name;
        Set in, out;
    } proposals[] = {
        { "mono -> mono", Set::mono(), Set::mono() },
        { "stereo -> stereo", Set::stereo(), Set::stereo() },
        { "mono -> stereo", Set::mono(), Set::stereo() },
        { "stereo -> mono", Set::stereo(), Set::mono() },
        { "5.1 -> 5.1", Set::create5point1(), Set::create5point1() },
    };

    const auto current = instance->getBusesLayout();
    std::vector<LayoutProbe> probes;
    for (const auto& proposal : proposals)
        probes.push_back ({ proposal.name,
                            instance->checkBusesLayoutSupported (withMainBuses (current, proposal.in, proposal.out)) });
    return probes;
}

bool HostedPlugin::useChannels (int numChannels, juce::String& error)
{
    const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    // Zero, negative counts and counts for which JUCE's canonical set is disabled are refused
    // before the module is asked.
    if (numChannels < 1 || set.isDisabled())
    {
        error = "no channel layout has " + juce::String (numChannels) + " channels";
        return false;
    }

    const auto current = instance->getBusesLayout();
    auto mainOnly = withMainBuses (current, set, set);
    // Extra buses (a side chain, say) stay silent; switch them off where the module allows it.
    for (int i = 1; i < mainOnly.inputBuses.size(); ++i)
        mainOnly.inputBuses.getReference (i) = juce::AudioChannelSet::disabled();
    for (int i = 1; i < mainOnly.outputBuses.size(); ++i)
        mainOnly.outputBuses.getReference (i) = juce::AudioChannelSet::disabled();

    // First tries the layout with every extra bus disabled, then falls back to keeping the extra
    // buses as they are. The || stops at the first layout the module accepts.
    if (instance->setBusesLayout (mainOnly) || instance->setBusesLayout (withMainBuses (current, set, set)))
        return true;
    // Some LV2 plug-ins refuse every layout request, even the one they already have.
    if (current.getMainInputChannels() == numChannels && current.getMainOutputChannels() == numChannels)
        return true;

    error = "the module refuses the layout " + set.getDescription() + " (" + juce::String (numChannels)
            + " channels in and out)";
    return false;
}

// Reports the main output bus only, so render copies at most this many channels back.
int HostedPlugin::getNumChannels() const { return instance->getMainBusNumOutputChannels(); }

// Returns 0 for a parameter that is not a hosted one. The id string is parsed as a number and cut
// to 32 bits.
juce::uint32 HostedPlugin::vst3IdOf (const juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        return static_cast<juce::uint32> (hosted->getParameterID().getLargeIntValue());
    return 0;
}

// Prefers the text id from the known table. Otherwise the decimal VST3 id is used, which is "0"
// for a parameter without one.
juce::String HostedPlugin::idOf (const juce::AudioProcessorParameter& parameter) const
{
    const auto vst3Id = vst3IdOf (parameter);
    if (const auto* ranged = known.find (vst3Id))
        return ranged->getParameterID();
    return juce::String (vst3Id);
}

std::vector<ParameterRow> HostedPlugin::getParameterRows() const
{
    std::vector<ParameterRow> rows;
    const auto& parameters = instance->getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& parameter = *parameters[i];
        ParameterRow row;
        row.index = i;
        row.id = idOf (parameter);
        row.vst3Id = juce::String (vst3IdOf (parameter));
        row.name = parameter.getName (1024);
        row.isHostBypass = &parameter == instance->getBypassParameter();
        row.defaultNormalised = parameter.getDefaultValue();
        row.normalised = parameter.getValue();
        row.defaultText = parameter.getText (row.defaultNormalised, 1024);
        row.text = parameter.getText (row.normalised, 1024);

        // Without a known range, plain values fall back to the normalised 0..1 values and
        // hasPlainValues stays false.
        if (const auto* ranged = known.find (vst3IdOf (parameter)))
        {
            row.hasPlainValues = true;
            row.plainDefault = ranged->convertFrom0to1 (row.defaultNormalised);
            row.plainValue = ranged->convertFrom0to1 (row.normalised);
        }
        else
        {
            row.plainDefault = row.defaultNormalised;
            row.plainValue = row.normalised;
        }
        rows.push_back (row);
    }
    return rows;
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& key) const
{
    // Surrounding whitespace is ignored, and a blank key matches nothing.
    const auto trimmed = key.trim();
    if (trimmed.isEmpty())
        return nullptr;

    const auto& parameters = instance->getParameters();
    // An all-digit key is tried as a decimal VST3 id first. If none matches, it still goes on to
    // the hash and name checks below.
    if (trimmed.containsOnly ("0123456789"))
        for (auto* parameter : parameters)
            if (juce::String (vst3IdOf (*parameter)) == trimmed)
                return parameter;

    // A text id reaches the module through the wrapper's hash of it.
    const auto hash = static_cast<juce::uint32> (trimmed.hashCode());
    for (auto* parameter : parameters)
    {
        const auto vst3Id = vst3IdOf (*parameter);
        // Both the raw String hash and vst3IdForParameterId are accepted, so either form of a text
        // id resolves.
        if (vst3Id == hash || vst3Id == vst3IdForParameterId (trimmed))
            return parameter;
    }

    // LV2 parameters have no VST3 id: their name stands in for it.
    for (auto* parameter : parameters)
        if (vst3IdOf (*parameter) == 0 && parameter->getName (256).equalsIgnoreCase (trimmed))
            return parameter;
    // The first match wins in each pass, and the passes run in order: numeric id, hashed text id,
    // then name.
    return nullptr;
}

bool HostedPlugin::setPlainValue (const juce::String& key, double plainValue, juce::String& error)
{
    auto* parameter = findParameter (key);
    if (parameter == nullptr)
    {
        error = "unknown parameter id '" + key + "'";
        return false;
    }
    // Checked only after the key resolves, so an unknown key is reported before a bad value.
    if (! std::isfinite (plainValue))
    {
        error = "the value for '" + key + "' is not a finite number";
        return false;
    }

    float normalised = 0.0f;
    // Chooses the conversion in this order: the known range, then a two-step switch (above 0.5 is
    // on), then other discrete steps rounded to an index, e.g. with 5 steps 2.6 rounds to 3 and
    // gives 3/4 = 0.75. Anything else is converted through the module's own text parser.
    const auto steps = parameter->getNumSteps();
    if (const auto* ranged = known.find (vst3IdOf (*parameter)))
        normalised = ranged->convertTo0to1 (static_cast<float> (juce::jlimit (-1.0e9, 1.0e9, plainValue)));
    else if (parameter->isDiscrete() && steps == 2)
        normalised = plainValue > 0.5 ? 1.0f : 0.0f;
    else if (parameter->isDiscrete() && steps > 2)
        normalised = static_cast<float> (juce::jlimit (0.0, static_cast<double> (steps - 1), std::round (plainValue))
                                         / (steps - 1));
    else
        normalised = parameter->getValueForText (plainText (plainValue));

    // Every path is clamped to 0..1 before the module sees it, including a text parse that returns
    // out-of-range values.
    parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    return true;
}

bool HostedPlugin::setText (const juce::String& key, const juce::String& text, juce::String& error)
{
    auto* parameter = findParameter (key);
    if (parameter == nullptr)
    {
        error = "unknown parameter id '" + key + "'";
        return false;
    }
    // Text the module cannot parse still sets whatever value getValueForText returns, clamped to
    // 0..1; no error is reported.
    parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, parameter->getValueForText (text)));
    return true;
}

juce::String HostedPlugin::describe (const juce::String& key) const
{
    if (auto* parameter = findParameter (key))
        return idOf (*parameter) + " = " + parameter->getText (parameter->getValue(), 1024);
    // An unknown key is echoed with "?" instead of failing, so a listing can carry on.
    return key + " = ?";
}

juce::MemoryBlock HostedPlugin::getState()
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

bool HostedPlugin::setState (const juce::MemoryBlock& data, juce::String& error)
{
    // The host's state form: JUCE's binary XML holding the module's component and controller states.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
    const auto size = data.getSize();
    // Needs more than 8 bytes and the binary XML magic in the first four bytes read little-endian;
    // anything else is rejected before any parsing.
    if (size <= 8 || juce::ByteOrder::littleEndianInt (data.getData()) != binaryXmlMagic)
    {
        error = "not a plug-in state saved by quor-host";
        return false;
    }

    // Checked with the module's own hardened reader before JUCE's hosting code parses it again.
    const auto root = safexml::parseBinary (data.getData(), size);
    if (root == nullptr)
    {
        error = juce::String ("not a plug-in state saved by quor-host: ") + unreadableXmlReason;
        return false;
    }

    // Only a tree with a VST3PluginState root and an IComponent child is passed on. This is the
    // tree the module's own parser has already accepted.
    if (! root->hasTagName ("VST3PluginState") || root->getChildByName ("IComponent") == nullptr)
    {
        error = "not a plug-in state saved by quor-host";
        return false;
    }

    // The whole block, magic included, goes to the instance, which parses it itself.
    instance->setStateInformation (data.getData(), static_cast<int> (size));
    return true;
}

RenderTiming HostedPlugin::render (juce::AudioBuffer<float>& audio, double sampleRate, int blockSize)
{
    auto& processor = *instance;
    // An LV2 plug-in is created anew in prepareToPlay from its ports, which have not yet seen the
    // values set before: those are set again afterwards.
    const bool lv2 = description.pluginFormatName == "LV2";
    // Values are captured before prepareToPlay, since an LV2 instance rebuilt there starts from
    // its port values.
    std::vector<float> valuesBefore;
    for (auto* parameter : processor.getParameters())
        valuesBefore.push_back (parameter->getValue());
    processor.prepareToPlay (sampleRate, blockSize);
    if (lv2)
        for (size_t i = 0; i < valuesBefore.size(); ++i)
            processor.getParameters()[(int) i]->setValueNotifyingHost (valuesBefore[i]);

    // Channels beyond both the caller's buffer and the module's main output are left silent in the
    // block and are never copied back.
    const auto numAudioChannels = juce::jmin (audio.getNumChannels(), getNumChannels());
    const auto numBufferChannels =
        juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(), 1);
    // One buffer of blockSize frames is allocated up front. Each block below wraps its channel
    // pointers with the needed length, so the loop does not allocate.
    juce::AudioBuffer<float> io (numBufferChannels, blockSize);
    juce::MidiBuffer midi;

    using Clock = std::chrono::steady_clock;
    Clock::duration inProcess {};
    const auto numFrames = audio.getNumSamples();

    for (int start = 0; start < numFrames; start += blockSize)
    {
        // The last block may be short: 1000 frames with 512-frame blocks run as 512 and then 488.
        const auto length = juce::jmin (blockSize, numFrames - start);
        juce::AudioBuffer<float> block (io.getArrayOfWritePointers(), numBufferChannels, length);
        block.clear();
        for (int channel = 0; channel < numAudioChannels; ++channel)
            block.copyFrom (channel, 0, audio, channel, start, length);
        midi.clear();

        // Only processBlock is timed; the copies in and out are not counted.
        const auto before = Clock::now();
        processor.processBlock (block, midi);
        inProcess += Clock::now() - before;

        for (int channel = 0; channel < numAudioChannels; ++channel)
            audio.copyFrom (channel, start, block, channel, 0, length);
    }

    processor.releaseResources();

    RenderTiming timing;
    timing.frames = numFrames;
    timing.processSeconds = std::chrono::duration<double> (inProcess).count();
    // With 48000 frames processed in 0.05 s, this gives about 1041.7 ns per frame. The checks skip
    // division by zero, leaving those fields as RenderTiming initialises them.
    if (numFrames > 0)
        timing.nanosecondsPerFrame = timing.processSeconds * 1.0e9 / numFrames;
    if (timing.processSeconds > 0.0)
        timing.realTimeFactor = (numFrames / sampleRate) / timing.processSeconds;
    return timing;
}
} // namespace quor::host
