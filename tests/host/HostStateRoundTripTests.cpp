// Quor's whole host state (both slots, preset ids, dirty flags, baselines, shortcut switch,
// active slot, bypass) through JUCE's VST3 hosting: the component state path a real host takes.
// Through VST3 parameters alone no slot or flag can be varied, and a parameter change reaches the
// module only at its next process call, so this crafts the state document itself and processes
// between steps.
#include "HostTestSupport.h"
#include "KnownParameters.h"
#include "TestSignal.h"
#include "parameters/ParameterTable.h"

#include <cmath>
#include <map>

namespace ids = quor::ParamIds;

using namespace quor::host;
using namespace quor::host::test;

namespace
{
using PlainValues = std::map<juce::String, double>;

// A slot's plain values, given in the table's order without the first, bypassOn, which a slot
// never stores.
PlainValues slotValues (std::initializer_list<double> afterBypass)
{
    static_assert (quor::Param::bypassOn == 0);
    jassert ((int) afterBypass.size() == quor::numParameters - 1);
    PlainValues values;
    auto value = afterBypass.begin();
    for (int i = 1; i < quor::numParameters; ++i)
        values[quor::parameterTable[i].id] = *value++;
    return values;
}

// Most values differ from the defaults and between the slots, so that a restore that does nothing
// cannot pass.
const PlainValues slotAValues = slotValues ({ 6.0,     -3.0, 250.0, -24.0, 1.0, 0.0,  1.0, 0.0, 1.0, 0.75, 80.0,
                                              12000.0, 2.0,  0.0,   60.0,  4.0, -2.0, 3.0, 0.4, 2.5, 0.0 });

const PlainValues slotBValues = slotValues ({ -4.5,   2.0, 400.0, -33.0, 0.0,  1.0, 0.0,  1.0, 0.0, 0.6, 120.0,
                                              9000.0, 3.0, 2.0,   100.0, -6.0, 1.5, -2.0, 0.2, 5.0, 1.0 });

// What the host changes on slot B once it is live.
const PlainValues hostChanges = { { ids::threshold, -12.5 },
                                  { ids::mix, 0.3 },
                                  // Two switches.
                                  { ids::mode, 1.0 },
                                  { ids::trafoOn, 0.0 } };

// One instance of the layout, for the ranges the module maps plain values with.
const KnownParameters& knownRanges()
{
    static const KnownParameters known ("Quor", "Zavrin");
    return known;
}

float normalisedOf (const juce::String& id, double plain)
{
    const auto* parameter = knownRanges().find (vst3IdForParameterId (id));
    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no range for " << id;
        return 0.0f;
    }
    return parameter->convertTo0to1 (static_cast<float> (plain));
}

juce::String signatureOf (const PlainValues& values)
{
    juce::String signature;
    // The order in which the module writes its baseline signatures.
    for (const auto index : quor::trackedParameterOrder)
    {
        const juce::String id = quor::parameterTable[index].id;
        signature << id << "=" << juce::String (static_cast<double> (normalisedOf (id, values.at (id))), 9) << ";";
    }
    return signature;
}

juce::MemoryBlock slotBlob (const PlainValues& values)
{
    juce::XmlElement tree ("PARAMETERS_QUOR");
    tree.setAttribute ("filterOffSentinelsVersion", 1);
    for (const auto& [id, value] : values)
    {
        auto* param = tree.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (tree, blob);
    return blob;
}

// The component state as JUCE's VST3 wrapper writes it: the module's bytes, then the wrapper's
// own private data (its bypass) framed by sizes and a closing marker.
juce::MemoryBlock componentStateFor (const juce::XmlElement& quorState)
{
    juce::MemoryBlock component;
    juce::AudioProcessor::copyXmlToBinary (quorState, component);

    juce::MemoryOutputStream extra;
    extra.writeInt64 (0);
    juce::ValueTree privateData ("JUCEPrivateData");
    privateData.setProperty ("Bypass", false, nullptr);
    privateData.writeToStream (extra);
    extra.writeInt64 (static_cast<juce::int64> (extra.getDataSize() - sizeof (juce::int64)));
    extra << "JUCEPrivateData";
    component.append (extra.getData(), extra.getDataSize());
    return component;
}

// The host's side as JUCE's VST3PluginInstance writes it: the component state in base64 below
// a VST3PluginState element, in binary XML.
juce::MemoryBlock hostStateFor (const juce::XmlElement& quorState)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (componentStateFor (quorState).toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
{
    const auto outer =
        juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    juce::MemoryBlock component;
    if (outer == nullptr || ! outer->hasTagName ("VST3PluginState"))
        ADD_FAILURE() << "the host state is not a VST3PluginState";
    else if (auto* child = outer->getChildByName ("IComponent");
             child == nullptr || ! component.fromBase64Encoding (child->getAllSubText()))
        ADD_FAILURE() << "the host state has no readable IComponent";
    return component;
}

std::unique_ptr<juce::XmlElement> quorStateOf (const juce::MemoryBlock& hostState)
{
    const auto component = componentStateOf (hostState);
    auto document =
        juce::AudioProcessor::getXmlFromBinary (component.getData(), static_cast<int> (component.getSize()));
    if (document == nullptr || ! document->hasTagName ("QuorState"))
    {
        ADD_FAILURE() << "the component state holds no QuorState";
        return std::make_unique<juce::XmlElement> ("missing");
    }
    return document;
}

/** A slot text of a saved document, decoded into its parameter values. */
PlainValues slotValuesOf (const juce::XmlElement& document, const char* child)
{
    const auto* element = document.getChildByName (child);
    juce::MemoryBlock blob;
    if (element == nullptr || ! blob.fromBase64Encoding (element->getAllSubText()))
    {
        ADD_FAILURE() << child << " is missing or not base64";
        return {};
    }
    const auto tree = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    if (tree == nullptr || tree->getTagName() != "PARAMETERS_QUOR")
    {
        ADD_FAILURE() << child << " does not hold a parameter tree";
        return {};
    }
    // A slot never carries the active slot or the bypass.
    EXPECT_FALSE (tree->hasAttribute ("isStateA")) << child;

    PlainValues values;
    for (auto* param : tree->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        EXPECT_NE (id, ids::bypassOn) << child;
        EXPECT_EQ (values.count (id), 0u) << child << " holds " << id << " twice";
        values[id] = param->getDoubleAttribute ("value");
    }
    return values;
}

void expectSameValues (const PlainValues& actual, const PlainValues& expected, const char* what)
{
    SCOPED_TRACE (what);
    EXPECT_EQ (actual.size(), expected.size());
    for (const auto& [id, value] : expected)
    {
        const auto found = actual.find (id);
        if (found == actual.end())
            ADD_FAILURE() << id << " is missing";
        else
            EXPECT_NEAR (found->second, value, 1.0e-4 * std::max (1.0, std::abs (value))) << id;
    }
}

/** The live values the host sees through the VST3 parameters, against plain values. */
void expectLiveValues (HostedPlugin& plugin, const PlainValues& expected, bool bypassOn, const char* what)
{
    SCOPED_TRACE (what);
    for (const auto& [id, value] : expected)
    {
        auto* parameter = plugin.findParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        EXPECT_NEAR (parameter->getValue(), normalisedOf (id, value), 1.0e-6) << id;
    }
    auto* bypass = plugin.findParameter (ids::bypassOn);
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getValue(), bypassOn ? 1.0f : 0.0f);
}

void processSomeBlocks (HostedPlugin& plugin)
{
    auto audio = makeTestSignal (48000.0, plugin.getNumChannels(), 0.05);
    plugin.render (audio, 48000.0, 256);
}

PlainValues withChanges (PlainValues values, const PlainValues& changes)
{
    for (const auto& [id, value] : changes)
        values[id] = value;
    return values;
}
} // namespace

TEST (HostedQuorState, WholeStateSurvivesTheVst3PathThroughAFreshInstance)
{
    const auto baseA = signatureOf (withChanges (slotAValues, { { ids::threshold, -20.0 } }));
    const auto baseB = signatureOf (slotBValues);

    juce::XmlElement crafted ("QuorState");
    crafted.setAttribute ("isStateA", "0");
    crafted.setAttribute ("uiShortcutsEnabled", "0");
    crafted.setAttribute ("globalBypassOn", "1");
    crafted.setAttribute ("presetAPath", "Factory/Smooth");
    crafted.setAttribute ("presetBPath", "Factory/Sticky");
    crafted.setAttribute ("presetA", "Factory/Smooth");
    crafted.setAttribute ("presetB", "Factory/Sticky");
    crafted.setAttribute ("dirtyA", "1");
    crafted.setAttribute ("dirtyB", "0");
    crafted.setAttribute ("baseA", baseA);
    crafted.setAttribute ("baseB", baseB);
    crafted.createNewChildElement ("STATE_A")->addTextElement (slotBlob (slotAValues).toBase64Encoding());
    crafted.createNewChildElement ("STATE_B")->addTextElement (slotBlob (slotBValues).toBase64Encoding());

    const auto first = loadQuor();
    ASSERT_NE (first, nullptr);

    // The crafted host state has the form a real save has.
    const auto component = componentStateOf (first->getState());
    ASSERT_GT (component.getSize(), 15u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (component.getData()) + component.getSize() - 15, 15),
               "JUCEPrivateData");

    juce::String error;
    ASSERT_TRUE (first->setState (hostStateFor (crafted), error)) << error;
    processSomeBlocks (*first);
    expectLiveValues (*first, slotBValues, true, "slot B is live after the load");

    // Loaded and untouched: slot B matches its baseline, slot A keeps the document's flag.
    const auto loaded = quorStateOf (first->getState());
    EXPECT_EQ (loaded->getStringAttribute ("dirtyA"), "1");
    EXPECT_EQ (loaded->getStringAttribute ("dirtyB"), "0");
    expectSameValues (slotValuesOf (*loaded, "STATE_B"), slotBValues, "slot B saved as loaded");

    // The active slot's flag is recomputed from the live values, not taken from the document,
    // even when the restore moves no parameter.
    auto claimsDirty = crafted;
    claimsDirty.setAttribute ("dirtyB", "1");
    ASSERT_TRUE (first->setState (hostStateFor (claimsDirty), error)) << error;
    processSomeBlocks (*first);
    EXPECT_EQ (quorStateOf (first->getState())->getStringAttribute ("dirtyB"), "0");

    for (const auto& [id, value] : hostChanges)
        ASSERT_TRUE (first->setPlainValue (id, value, error)) << error;
    processSomeBlocks (*first);
    const auto changedB = withChanges (slotBValues, hostChanges);
    expectLiveValues (*first, changedB, true, "slot B after the host's changes");

    const auto saved = first->getState();
    const auto savedDocument = quorStateOf (saved);

    const auto second = loadQuor();
    ASSERT_NE (second, nullptr);
    expectLiveValues (*second,
                      {
                          { ids::threshold, -18.0 },
                          { ids::mix, 1.0 },
                      },
                      false, "a fresh instance starts from the defaults");
    ASSERT_TRUE (second->setState (saved, error)) << error;
    processSomeBlocks (*second);
    expectLiveValues (*second, changedB, true, "the fresh instance after the restore");
    const auto resavedDocument = quorStateOf (second->getState());

    const struct
    {
        const char* name;
        const juce::XmlElement& document;
    } documents[] = { { "first save", *savedDocument }, { "save after the restore", *resavedDocument } };
    for (const auto& [name, document] : documents)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (document.getStringAttribute ("isStateA"), "0");
        EXPECT_EQ (document.getStringAttribute ("uiShortcutsEnabled"), "0");
        EXPECT_EQ (document.getStringAttribute ("globalBypassOn"), "1");
        for (const auto* attribute : { "presetAPath", "presetA" })
            EXPECT_EQ (document.getStringAttribute (attribute), "Factory/Smooth") << attribute;
        for (const auto* attribute : { "presetBPath", "presetB" })
            EXPECT_EQ (document.getStringAttribute (attribute), "Factory/Sticky") << attribute;
        EXPECT_EQ (document.getStringAttribute ("dirtyA"), "1");
        EXPECT_EQ (document.getStringAttribute ("dirtyB"), "1") << "the host's changes make the active slot dirty";
        EXPECT_EQ (document.getStringAttribute ("baseA"), baseA);
        EXPECT_EQ (document.getStringAttribute ("baseB"), baseB);
        expectSameValues (slotValuesOf (document, "STATE_A"), slotAValues, "slot A");
        expectSameValues (slotValuesOf (document, "STATE_B"), changedB, "slot B");
    }

    // Saving again gives the same slots, value for value.
    EXPECT_EQ (slotValuesOf (*resavedDocument, "STATE_A"), slotValuesOf (*savedDocument, "STATE_A"));
    EXPECT_EQ (slotValuesOf (*resavedDocument, "STATE_B"), slotValuesOf (*savedDocument, "STATE_B"));
}
