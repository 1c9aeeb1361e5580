/*
 * Tests saving and restoring the processor's host state. getStateInformation writes a
 * binary-framed XML document whose root carries active-slot, shortcut, bypass, preset-path, dirty
 * and baseline attributes, plus two children holding each slot's stored state as text.
 * setStateInformation reads that document back. The fixture takes baselines for both slots,
 * listens for change messages, and offers helpers to save, restore and frame arbitrary text. The
 * cases cover round trips, attribute defaults and precedence, and malformed documents or slot
 * texts, which must leave live parameters, preset paths and saved output unchanged and never let a
 * non-finite value through.
 */
#include "parameters/ParameterTable.h"
#include "processor/PluginProcessor.h"
#include "processor/SlotState.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ids = quor::ParamIds;

using namespace quor;

namespace
{
// Counts delivered change messages so tests can require that a restore sent none.
struct ChangeCounter : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

// Wraps an XML element in the binary frame that setStateInformation expects.
juce::MemoryBlock toBinary (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// Builds the frame by hand from a four-byte marker, a length, the UTF-8 text and a trailing zero,
// so tests can hand the restore path text that is not valid XML.
juce::MemoryBlock toBinaryText (const juce::String& text)
{
    // The binary XML frame around arbitrary text.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    // The length counts the trailing zero byte written below.
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out << text;
    out.writeByte (0);
    return block;
}

// Builds depth opening tags followed by as many closing tags; depth 2 gives "<a><a></a></a>", and
// the tests use 5000 levels.
juce::String nested (int depth)
{
    juce::String s;
    for (int i = 0; i < depth; ++i)
        s << "<a>";
    for (int i = 0; i < depth; ++i)
        s << "</a>";
    return s;
}

struct HostStateTest : ::testing::Test
{
    QuorAudioProcessor processor;
    ChangeCounter changes;

    // Both slots get baselines before the listener is added, so setup messages go to no listener
    // of this fixture.
    void SetUp() override
    {
        processor.ensureBaseline (0);
        processor.ensureBaseline (1);
        processor.addChangeListener (&changes);
    }
    void TearDown() override { processor.removeChangeListener (&changes); }

    void set (QuorAudioProcessor& p, const char* id, float value)
    {
        auto* param = p.apvts.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }
    // Reads the parameter's stored value in real units, not its normalised value.
    float raw (QuorAudioProcessor& p, const char* id) { return p.apvts.getRawParameterValue (id)->load(); }

    std::unique_ptr<juce::XmlElement> savedDocument()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        // Returns null when the saved block is not a readable frame; DocumentLayout asserts
        // non-null before using it.
        return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    }

    void restore (QuorAudioProcessor& target, const juce::MemoryBlock& block)
    {
        target.setStateInformation (block.getData(), (int) block.getSize());
    }

    // A slot blob text holding the given XML.
    static juce::String slotText (const juce::String& xmlText) { return toBinaryText (xmlText).toBase64Encoding(); }
};
} // namespace

TEST_F (HostStateTest, DocumentLayout)
{
    const auto xml = savedDocument();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "QuorState");
    // The root has exactly these 11 attributes in this order and two children, STATE_A then
    // STATE_B. A fresh processor has slot A active and slot B at Factory/Default.
    const char* expected[] = { "isStateA",       "uiShortcutsEnabled",
                               "globalBypassOn", "presetAPath",
                               "presetBPath",    "presetA",
                               "presetB",        "dirtyA",
                               "dirtyB",         "baseA",
                               "baseB" };
    ASSERT_EQ (xml->getNumAttributes(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (xml->getAttributeName (i), expected[i]);
    EXPECT_EQ (xml->getStringAttribute ("isStateA"), "1");
    EXPECT_EQ (xml->getStringAttribute ("presetBPath"), "Factory/Default");
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "STATE_A");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "STATE_B");
}

TEST_F (HostStateTest, RoundTripRestoresEverything)
{
    set (processor, ids::threshold, -31.0f);
    // The threshold edit lands in slot A and the mix edit in slot B, so each slot holds a
    // different change and both end up dirty.
    processor.switchToSlotB();
    set (processor, ids::mix, 0.4f);
    processor.setSlotPresetPath (0, "User/Alpha");
    processor.setSlotPresetPath (1, "Factory/Smooth");
    processor.uiShortcutsEnabled = false;
    set (processor, ids::bypassOn, 1.0f);
    // V3 is switched on here but reads false after the restore, so it is not carried by the saved
    // state.
    processor.setV3Enabled (true);

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    QuorAudioProcessor fresh;
    restore (fresh, state);
    EXPECT_FALSE (fresh.isActiveSlotA());
    EXPECT_EQ (fresh.getSlotPresetPath (0), "User/Alpha");
    EXPECT_EQ (fresh.getSlotPresetPath (1), "Factory/Smooth");
    EXPECT_EQ (fresh.isSlotDirty (0), processor.isSlotDirty (0));
    EXPECT_EQ (fresh.isSlotDirty (1), processor.isSlotDirty (1));
    EXPECT_TRUE (fresh.isSlotDirty (0));
    EXPECT_TRUE (fresh.isSlotDirty (1));
    EXPECT_EQ (fresh.getBaselineSignature (0), processor.getBaselineSignature (0));
    EXPECT_EQ (fresh.getBaselineSignature (1), processor.getBaselineSignature (1));
    EXPECT_FALSE (fresh.uiShortcutsEnabled.load());
    EXPECT_EQ (raw (fresh, ids::bypassOn), 1.0f);
    EXPECT_EQ (raw (fresh, ids::mix), 0.4f);
    EXPECT_FALSE (fresh.isV3Enabled());
    // The tree's isStateA property follows the restored active slot.
    EXPECT_FALSE ((bool) fresh.apvts.state["isStateA"]);

    // Switching to A loads slot A's stored values: threshold -31, and mix at 1.0 because its 0.4
    // edit belongs to slot B.
    fresh.switchToSlotA();
    EXPECT_EQ (raw (fresh, ids::threshold), -31.0f);
    EXPECT_EQ (raw (fresh, ids::mix), 1.0f);
}

TEST_F (HostStateTest, AttributeDefaultsAndPrecedence)
{
    const auto baseState = savedDocument();
    struct Row
    {
        const char* name;
        std::function<void (juce::XmlElement&)> edit;
        std::function<void (QuorAudioProcessor&)> check;
    };
    // presetAPath wins over the older presetA attribute, presetA alone is used when the path is
    // missing, and with no preset ids slot B falls back to Factory/Default. Missing
    // uiShortcutsEnabled means on, a nonzero number is on and non-numeric text is off. isStateA
    // treats false, no and 0 as slot B, and Yes or missing as slot A. A lower-case root tag is
    // accepted. Without baseA the slot gets a baseline and is clean, even when dirtyA says 1.
    const Row rows[] = {
        { "presetA only",
          [] (auto& x)
          {
              x.removeAttribute ("presetAPath");
              x.setAttribute ("presetA", "User/Old");
          },
          [] (auto& p) { EXPECT_EQ (p.getSlotPresetPath (0), "User/Old"); } },
        { "path wins",
          [] (auto& x)
          {
              x.setAttribute ("presetA", "User/Old");
              x.setAttribute ("presetAPath", "User/New");
          },
          [] (auto& p) { EXPECT_EQ (p.getSlotPresetPath (0), "User/New"); } },
        { "empty path", [] (auto& x) { x.setAttribute ("presetAPath", ""); },
          [] (auto& p) { EXPECT_EQ (p.getSlotPresetPath (0), ""); } },
        { "no preset ids",
          [] (auto& x)
          {
              for (auto* a : { "presetA", "presetAPath", "presetB", "presetBPath" })
                  x.removeAttribute (a);
          },
          [] (auto& p) { EXPECT_EQ (p.getSlotPresetPath (1), "Factory/Default"); } },
        { "shortcuts missing", [] (auto& x) { x.removeAttribute ("uiShortcutsEnabled"); },
          [] (auto& p) { EXPECT_TRUE (p.uiShortcutsEnabled.load()); } },
        { "shortcuts 0", [] (auto& x) { x.setAttribute ("uiShortcutsEnabled", "0"); },
          [] (auto& p) { EXPECT_FALSE (p.uiShortcutsEnabled.load()); } },
        { "shortcuts 7", [] (auto& x) { x.setAttribute ("uiShortcutsEnabled", "7"); },
          [] (auto& p) { EXPECT_TRUE (p.uiShortcutsEnabled.load()); } },
        { "shortcuts abc", [] (auto& x) { x.setAttribute ("uiShortcutsEnabled", "abc"); },
          [] (auto& p) { EXPECT_FALSE (p.uiShortcutsEnabled.load()); } },
        { "isStateA false", [] (auto& x) { x.setAttribute ("isStateA", "false"); },
          [] (auto& p) { EXPECT_FALSE (p.isActiveSlotA()); } },
        { "isStateA no", [] (auto& x) { x.setAttribute ("isStateA", "no"); },
          [] (auto& p) { EXPECT_FALSE (p.isActiveSlotA()); } },
        { "isStateA 0", [] (auto& x) { x.setAttribute ("isStateA", "0"); },
          [] (auto& p) { EXPECT_FALSE (p.isActiveSlotA()); } },
        { "isStateA Yes", [] (auto& x) { x.setAttribute ("isStateA", "Yes"); },
          [] (auto& p) { EXPECT_TRUE (p.isActiveSlotA()); } },
        { "isStateA missing", [] (auto& x) { x.removeAttribute ("isStateA"); },
          [] (auto& p) { EXPECT_TRUE (p.isActiveSlotA()); } },
        { "bypass 1", [] (auto& x) { x.setAttribute ("globalBypassOn", "1"); },
          [] (auto& p) { EXPECT_EQ (p.apvts.getRawParameterValue (ids::bypassOn)->load(), 1.0f); } },
        { "lower-case root",
          [] (auto& x)
          {
              x.setTagName ("quorstate");
              x.setAttribute ("presetBPath", "User/Lower");
          },
          [] (auto& p) { EXPECT_EQ (p.getSlotPresetPath (1), "User/Lower"); } },
        { "no baseA",
          [] (auto& x)
          {
              x.removeAttribute ("baseA");
              x.setAttribute ("dirtyA", "1");
          },
          [] (auto& p)
          {
              EXPECT_TRUE (p.slotHasBaseline (0));
              EXPECT_FALSE (p.isSlotDirty (0));
          } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        auto xml = std::make_unique<juce::XmlElement> (*baseState);
        r.edit (*xml);
        QuorAudioProcessor target;
        // The target starts with bypass on, so every restore whose document lacks globalBypassOn
        // or sets it to 0 must turn bypass off.
        set (target, ids::bypassOn, 1.0f);
        if (juce::String (r.name) != "bypass 1")
        {
            restore (target, toBinary (*xml));
            if (! xml->hasAttribute ("globalBypassOn") || xml->getIntAttribute ("globalBypassOn") == 0)
                EXPECT_EQ (raw (target, ids::bypassOn), 0.0f) << "the document's bypass wins";
        }
        else
        {
            // For this row the target starts with bypass off, so only the document's 1 can turn it
            // on.
            set (target, ids::bypassOn, 0.0f);
            restore (target, toBinary (*xml));
        }
        r.check (target);
    }
}

TEST_F (HostStateTest, EmptyStateBKeepsTheStoredBlob)
{
    processor.switchToSlotB();
    set (processor, ids::threshold, -12.0f);
    processor.switchToSlotA();

    auto xml = savedDocument();
    // Emptying STATE_B's text must not erase slot B's stored blob: after the restore, slot B still
    // holds threshold -12.
    xml->getChildByName ("STATE_B")->deleteAllTextElements();
    set (processor, ids::threshold, -5.0f);
    restore (processor, toBinary (*xml));

    juce::MemoryBlock blob;
    ASSERT_TRUE (processor.getSlotState (1, blob));
    // Turns the stored blob back into a tree; the threshold child's value property shows what slot
    // B holds.
    EXPECT_EQ ((float) blobToStateTree (blob).getChildWithProperty ("id", ids::threshold)["value"], -12.0f);
}

// Whatever the host hands back, a restore never throws, never crashes and never lets a
// non-number into a parameter or a baseline.
TEST_F (HostStateTest, HostileDocumentsChangeNothing)
{
    set (processor, ids::threshold, -27.0f);
    processor.setSlotPresetPath (1, "User/Keep");
    const auto before = savedDocument();
    juce::MemoryBlock beforeBlock;
    // A valid saved state, used as the base for the bad-length and bad-marker variants below.
    processor.getStateInformation (beforeBlock);
    // Messages from the setup edits are delivered and the count reset, so the check below counts
    // only what the restores cause.
    test::pumpMessages();
    changes.count = 0;

    juce::Random rng (99);
    juce::MemoryBlock randomBytes (4096);
    rng.fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());

    // Copies the valid state and overwrites the 32-bit word at byte offset 4, where the frame
    // keeps its length, with the given value.
    auto withLength = [&] (juce::uint32 length)
    {
        auto block = beforeBlock;
        juce::ByteOrder::littleEndianInt (block.getData());
        *reinterpret_cast<juce::uint32*> (static_cast<char*> (block.getData()) + 4) = length;
        return block;
    };
    auto wrongMagic = beforeBlock;
    // Flipping bits in the first byte breaks the leading marker.
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x55;

    // Besides random and truncated bytes, the rows include lengths far beyond the data, a root
    // that is not QuorState, 5000 nesting levels, a DOCTYPE declaring an external entity, and text
    // with no XML at all.
    const struct
    {
        const char* name;
        juce::MemoryBlock block;
    } rows[] = {
        { "random bytes", randomBytes },
        { "zero bytes", {} },
        { "four zero bytes", juce::MemoryBlock (4, true) },
        { "wrong magic", wrongMagic },
        { "oversized length", withLength (0xFFFFFFF0u) },
        { "negative length", withLength (0x80000000u) },
        { "foreign root", toBinaryText ("<OtherState isStateA=\"0\" presetAPath=\"User/X\"/>") },
        { "deeply nested", toBinaryText ("<QuorState>" + nested (5000) + "</QuorState>") },
        { "doctype",
          toBinaryText ("<!DOCTYPE QuorState [<!ENTITY e SYSTEM \"/dev/zero\">]><QuorState presetAPath=\"&e;\"/>") },
        { "not xml", toBinaryText ("QuorState but no angle brackets") },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        restore (processor, r.block);
        // Null data and a negative size must be ignored as well.
        processor.setStateInformation (nullptr, 100);
        processor.setStateInformation (r.block.getData(), -5);
        test::pumpMessages();
        EXPECT_EQ (changes.count, 0);
        EXPECT_EQ (raw (processor, ids::threshold), -27.0f);
        EXPECT_EQ (processor.getSlotPresetPath (1), "User/Keep");
        // Saving again after each attempt must give a document equivalent to the one saved before.
        EXPECT_TRUE (savedDocument()->isEquivalentTo (before.get(), false));
    }
}

TEST_F (HostStateTest, HostileSlotsAreEmptiedAndTheRestStillApplies)
{
    const auto good = savedDocument();
    // A slot's text is a size, a dot and encoded data; the "count beyond the text" row keeps this
    // data but claims a size of 5000.
    const auto goodSlot = good->getChildByName ("STATE_A")->getAllSubText();
    auto foreign = processor.apvts.copyState().createXml();
    // A valid state tree under a tag name the processor does not own.
    foreign->setTagName ("NOT_OURS");

    const struct
    {
        const char* name;
        juce::String text;
    } rows[] = {
        { "negative count", "-1.abcdef" },
        { "huge count", "2000000000.abcdef" },
        { "count beyond the text", "5000." + goodSlot.fromFirstOccurrenceOf (".", false, false) },
        { "not binary xml", juce::MemoryBlock ("garbage", 7).toBase64Encoding() },
        { "deep nesting", slotText ("<PARAMETERS_QUOR>" + nested (5000) + "</PARAMETERS_QUOR>") },
        { "foreign root", slotText (foreign->toString()) },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        QuorAudioProcessor target;
        set (target, ids::threshold, -9.0f);

        // Apart from slot A's text, the document is valid and sets preset paths and slot B's dirty
        // flag, so the test sees that these still apply when slot A's text is bad.
        auto xml = std::make_unique<juce::XmlElement> (*good);
        xml->setAttribute ("presetAPath", "User/FromDocument");
        xml->setAttribute ("presetBPath", "User/B");
        xml->setAttribute ("dirtyB", "1");
        auto* stateA = xml->getChildByName ("STATE_A");
        stateA->deleteAllTextElements();
        stateA->addTextElement (r.text);
        restore (target, toBinary (*xml));

        EXPECT_TRUE (target.isActiveSlotA());
        // With slot A active, a bad slot A text leaves the live parameters untouched.
        EXPECT_EQ (raw (target, ids::threshold), -9.0f) << "live parameters stay";
        EXPECT_EQ (target.getSlotPresetPath (0), "User/FromDocument");
        EXPECT_EQ (target.getSlotPresetPath (1), "User/B");
        EXPECT_TRUE (target.isSlotDirty (1));

        // With B active, slot A's stored entry shows that it was emptied.
        xml->setAttribute ("isStateA", "0");
        QuorAudioProcessor other;
        restore (other, toBinary (*xml));
        juce::MemoryBlock slotA;
        EXPECT_FALSE (other.isActiveSlotA());
        EXPECT_FALSE (other.getSlotState (0, slotA));
        EXPECT_TRUE (slotA.isEmpty());
    }
}

TEST_F (HostStateTest, NonFiniteValuesNeverReachParametersOrBaselines)
{
    auto xml = savedDocument();
    auto tree = processor.apvts.copyState();
    tree.removeProperty ("isStateA", nullptr);
    // Slot A's blob holds nan for threshold, inf for mix and a finite -4 for depth.
    tree.getChildWithProperty ("id", ids::threshold).setProperty ("value", "nan", nullptr);
    tree.getChildWithProperty ("id", ids::mix).setProperty ("value", "inf", nullptr);
    tree.getChildWithProperty ("id", ids::depth).setProperty ("value", "-4", nullptr);
    juce::MemoryBlock blob;
    stateTreeToBlob (tree, blob);
    auto* stateA = xml->getChildByName ("STATE_A");
    stateA->deleteAllTextElements();
    stateA->addTextElement (blob.toBase64Encoding());
    xml->setAttribute ("baseA", "inputGain=nan;outputGain=inf;threshold=-inf;mix=0.7");
    xml->setAttribute ("baseB", "inputGain=1e39");

    QuorAudioProcessor target;
    set (target, ids::threshold, -21.0f);
    restore (target, toBinary (*xml));

    for (auto* parameter : target.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (50);
    // Non-finite entries are not applied: threshold keeps its live -21 and mix reads 1.0, while
    // the finite depth of -4 is applied.
    EXPECT_EQ (raw (target, ids::threshold), -21.0f);
    EXPECT_EQ (raw (target, ids::mix), 1.0f);
    EXPECT_EQ (raw (target, ids::depth), -4.0f);
    for (int slot = 0; slot < 2; ++slot)
        for (int i = 0; i < numTrackedParameters; ++i)
            EXPECT_TRUE (std::isfinite (target.getBaselineValue (slot, i)));
    // In baseA, nan, inf and -inf read 0 while mix=0.7 is kept at index 8; baseB's 1e39 also reads
    // 0.
    EXPECT_EQ (target.getBaselineValue (0, 0), 0.0f);
    EXPECT_EQ (target.getBaselineValue (0, 1), 0.0f);
    EXPECT_FLOAT_EQ (target.getBaselineValue (0, 8), 0.7f);
    EXPECT_EQ (target.getBaselineValue (1, 0), 0.0f);
}
