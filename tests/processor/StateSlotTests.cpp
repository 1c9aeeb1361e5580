/*
 * Tests slot A/B handling in QuorAudioProcessor: loading blobs into the active or inactive slot,
 * refusing blobs that are not plugin state, skipping non-finite values, migrating old filter-off
 * values, switching, copying, resetting, preset info and baselines, clamping of out-of-range slot
 * numbers, and checked base64 decoding. The fixture builds blobs by copying the live parameter
 * tree, renaming its root, optionally dropping the version property and overriding values, then
 * serialising with stateTreeToBlob. Each test starts from a fresh processor whose two slots both
 * had ensureBaseline called in SetUp. Live values such as threshold -18, mix 1 and tilt 0 are the
 * untouched state the assertions rely on.
 */
#include "processor/PluginProcessor.h"
#include "processor/SlotState.h"

#include "parameters/ParameterTable.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <limits>

namespace ids = quor::ParamIds;

using namespace quor;

namespace
{
// A new processor per test, so rows and tests never see each other's slot state unless they share
// one test body.
struct SlotTest : ::testing::Test
{
    QuorAudioProcessor processor;

    void SetUp() override
    {
        processor.ensureBaseline (0);
        processor.ensureBaseline (1);
    }

    // Takes a plain value and converts it to the 0..1 range, so the change goes through
    // setValueNotifyingHost and the same parameter callbacks that automation uses.
    void set (const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    // Reads the plain value from the atomic that processing reads, not the tree, which can lag
    // behind.
    float raw (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    // A blob of the live state with some values changed.
    juce::MemoryBlock blobWith (std::initializer_list<std::pair<const char*, float>> values, bool withVersion = true,
                                const char* rootType = "PARAMETERS_QUOR")
    {
        // Starting from the live copy means every parameter child already exists, so only the
        // listed ids change.
        auto tree = processor.apvts.copyState();
        juce::ValueTree renamed (rootType);
        renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
        // A blob without the version property stands in for state saved before the filter-off
        // migration; OldFilterOffValuesAreMigratedOnApply relies on this.
        if (! withVersion)
            renamed.removeProperty (filterOffSentinelsVersionProperty, nullptr);
        for (auto [id, value] : values)
        {
            auto param = renamed.getChildWithProperty ("id", id);
            // Ids missing from the tree get a fresh PARAM child, so overrides never fail silently.
            if (! param.isValid())
            {
                param = juce::ValueTree ("PARAM");
                param.setProperty ("id", id, nullptr);
                renamed.appendChild (param, nullptr);
            }
            param.setProperty ("value", value, nullptr);
        }
        juce::MemoryBlock blob;
        stateTreeToBlob (renamed, blob);
        return blob;
    }

    static juce::ValueTree treeOf (const juce::MemoryBlock& blob) { return blobToStateTree (blob); }
};
} // namespace

// Loading into inactive slot B stores the values, readable back through getSlotState, but leaves
// live threshold at its initial -18 and B's preset path at Factory/Default.
TEST_F (SlotTest, LoadIntoInactiveSlotChangesNothingLive)
{
    EXPECT_TRUE (processor.loadSlotState (1, blobWith ({ { ids::threshold, -30.0f }, { ids::mode, 2.0f } })));
    EXPECT_EQ (raw (ids::threshold), -18.0f);
    EXPECT_EQ (processor.getSlotPresetPath (1), "Factory/Default");

    juce::MemoryBlock stored;
    ASSERT_TRUE (processor.getSlotState (1, stored));
    EXPECT_EQ ((float) treeOf (stored).getChildWithProperty ("id", ids::threshold)["value"], -30.0f);
}

TEST_F (SlotTest, LoadIntoActiveSlotChangesAllButBypass)
{
    set (ids::bypassOn, 0.0f);

    // The bypass is stored in the blob, but no slot carries it.
    const auto blob = blobWith ({
        { ids::threshold, -30.0f },
        { ids::bypassOn, 1.0f },
        { ids::mix, 0.25f },
    });
    EXPECT_TRUE (processor.loadSlotState (0, blob));

    EXPECT_EQ (raw (ids::threshold), -30.0f);
    EXPECT_EQ (raw (ids::mix), 0.25f);
    EXPECT_EQ (raw (ids::bypassOn), 0.0f);
    // The active-slot marker stays true, since slot A was already active.
    EXPECT_TRUE ((bool) processor.apvts.state["isStateA"]);

    juce::MemoryBlock stored;
    ASSERT_TRUE (processor.getSlotState (0, stored));
    const auto tree = treeOf (stored);
    // The stored slot tree has no bypass child and no isStateA marker, and it is stamped with
    // version 1.
    EXPECT_FALSE (tree.getChildWithProperty ("id", ids::bypassOn).isValid());
    EXPECT_FALSE (tree.hasProperty ("isStateA"));
    EXPECT_EQ ((int) tree[filterOffSentinelsVersionProperty], 1);
}

// Three rows: an empty blob, plain text, and a well-formed tree with a foreign root type. Each
// must be refused for both slots and leave live threshold at -18.
TEST_F (SlotTest, RefusesWhatIsNotOurState)
{
    const char junk[] = "not binary xml at all";
    juce::MemoryBlock rows[] = {
        {},
        { junk, sizeof (junk) },
        blobWith ({ { ids::threshold, -30.0f } }, true, "SOMETHING_ELSE"),
    };
    for (auto& blob : rows)
    {
        EXPECT_FALSE (processor.loadSlotState (0, blob));
        EXPECT_FALSE (processor.loadSlotState (1, blob));
        EXPECT_EQ (raw (ids::threshold), -18.0f);
    }
}

// Each unusable value keeps the live value it would have replaced: threshold keeps the -25 set
// just before, mix keeps 1 and tilt 0. The finite depth of 3 in the same blob still loads.
TEST_F (SlotTest, NonFiniteValuesAreSkipped)
{
    auto blob = blobWith ({ { ids::threshold, -30.0f } });
    auto tree = treeOf (blob);
    tree.getChildWithProperty ("id", ids::threshold).setProperty ("value", "nan", nullptr);
    tree.getChildWithProperty ("id", ids::mix).setProperty ("value", "1e39", nullptr);
    tree.getChildWithProperty ("id", ids::tilt).setProperty ("value", "-inf", nullptr);

    // A finite value beside them still loads.
    tree.getChildWithProperty ("id", ids::depth).setProperty ("value", "3", nullptr);
    stateTreeToBlob (tree, blob);

    set (ids::threshold, -25.0f);
    EXPECT_TRUE (processor.loadSlotState (0, blob));
    EXPECT_EQ (raw (ids::threshold), -25.0f);
    EXPECT_EQ (raw (ids::mix), 1.0f);
    EXPECT_EQ (raw (ids::tilt), 0.0f);

    EXPECT_EQ (raw (ids::depth), 3.0f);
}

TEST_F (SlotTest, OldFilterOffValuesAreMigratedOnApply)
{
    // Without the version property, HPF 10 becomes 0 and LPF 20000 becomes 20001, while 10.00005
    // also becomes 0 and 19999 is left alone. With the property, 10 and 20000 pass through
    // unchanged.
    const struct
    {
        bool withVersion;
        float hpfIn, lpfIn, hpfOut, lpfOut;
    } rows[] = {
        { false, 10.0f, 20000.0f, 0.0f, 20001.0f },
        { false, 10.00005f, 19999.0f, 0.0f, 19999.0f },
        { true, 10.0f, 20000.0f, 10.0f, 20000.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.withVersion);
        // applyStateToLive is the path under test here, not loadSlotState.
        EXPECT_TRUE (processor.applyStateToLive (
            blobWith ({ { ids::outputHpf, r.hpfIn }, { ids::outputLpf, r.lpfIn } }, r.withVersion)));
        EXPECT_EQ (raw (ids::outputHpf), r.hpfOut);
        EXPECT_EQ (raw (ids::outputLpf), r.lpfOut);
    }
}

// Dirty flags belong to slots: leaving dirty A keeps it dirty, B arrives clean with its own
// baseline, and each slot's live values come back on return.
TEST_F (SlotTest, SwitchKeepsBothSlotsAndTheirFlags)
{
    set (ids::threshold, -30.0f);
    EXPECT_TRUE (processor.isSlotDirty (0));

    processor.switchToSlotB();
    EXPECT_FALSE (processor.isActiveSlotA());
    EXPECT_EQ (processor.activeSlot(), 1);
    EXPECT_FALSE ((bool) processor.apvts.state["isStateA"]);
    EXPECT_EQ (raw (ids::threshold), -18.0f); // B still holds the initial state
    EXPECT_TRUE (processor.isSlotDirty (0)) << "the slot being left keeps its flag";
    EXPECT_FALSE (processor.isSlotDirty (1));
    EXPECT_TRUE (processor.slotHasBaseline (1));

    set (ids::mix, 0.5f);
    EXPECT_TRUE (processor.isSlotDirty (1));
    processor.switchToSlotA();
    EXPECT_EQ (processor.activeSlot(), 0);
    EXPECT_EQ (raw (ids::threshold), -30.0f);
    EXPECT_EQ (raw (ids::mix), 1.0f);
    EXPECT_TRUE (processor.isSlotDirty (0));
    EXPECT_TRUE (processor.isSlotDirty (1));
}

// Switching away from an untouched slot must not mark it changed because the incoming slot's
// values passed through the parameter callbacks.
TEST_F (SlotTest, SwitchLeavesTheCleanSlotClean)
{
    processor.switchToSlotB();
    set (ids::threshold, -35.0f);
    processor.switchToSlotA();
    EXPECT_FALSE (processor.isSlotDirty (0));
    EXPECT_TRUE (processor.isSlotDirty (1));
    processor.switchToSlotB();
    EXPECT_FALSE (processor.isSlotDirty (0));
}

TEST_F (SlotTest, SwitchToActiveSlotOrEmptySlot)
{
    int notified = 0;
    // Counts change broadcasts; switching to the already active slot A must send none even after
    // pending messages are pumped.
    struct Counter : juce::ChangeListener
    {
        int& n;
        explicit Counter (int& c)
            : n (c)
        {
        }
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++n; }
    } counter { notified };
    processor.addChangeListener (&counter);

    processor.switchToSlotA();
    quor::test::pumpMessages();
    EXPECT_EQ (notified, 0);

    // Through the host state, empty slot B; switching there keeps the live values.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    // Replacing STATE_B's text with "0." leaves a zero-length payload, which is why getSlotState
    // on slot B then fails.
    xml->getChildByName ("STATE_B")->deleteAllTextElements();
    xml->getChildByName ("STATE_B")->addTextElement ("0.");
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);
    processor.setStateInformation (edited.getData(), (int) edited.getSize());
    juce::MemoryBlock slotB;
    EXPECT_FALSE (processor.getSlotState (1, slotB));

    // With B empty, the switch changes the active slot but keeps the live threshold of -22.
    set (ids::threshold, -22.0f);
    processor.switchToSlotB();
    EXPECT_FALSE (processor.isActiveSlotA());
    EXPECT_EQ (raw (ids::threshold), -22.0f);
    processor.removeChangeListener (&counter);
}

TEST_F (SlotTest, CopySlot)
{
    // Copying a slot onto itself still reports success.
    EXPECT_TRUE (processor.copySlot (0, 0));

    processor.switchToSlotB();
    set (ids::threshold, -33.0f);
    juce::String savedId;
    ASSERT_TRUE (processor.presetManager->savePreset ("Thing", savedId).wasOk());
    processor.setSlotPresetPath (1, savedId);
    processor.switchToSlotA();
    set (ids::bypassOn, 1.0f);

    // Copying B onto active A brings B's threshold and preset path, here User/Thing, into live.
    // Live bypass stays at 1, because slots carry no bypass. A's dirty flag and baseline signature
    // end up equal to B's.
    EXPECT_TRUE (processor.copySlot (1, 0));
    EXPECT_EQ (raw (ids::threshold), -33.0f);
    EXPECT_EQ (raw (ids::bypassOn), 1.0f);
    EXPECT_EQ (processor.getSlotPresetPath (0), "User/Thing");
    EXPECT_EQ (processor.isSlotDirty (0), processor.isSlotDirty (1));
    EXPECT_EQ (processor.getBaselineSignature (0), processor.getBaselineSignature (1));
}

TEST_F (SlotTest, ActiveSlotStateIncludesAJustMovedParameter)
{
    // The tree itself only learns of the move at its next flush.
    set (ids::depth, 6.0f);
    ASSERT_NE ((float) processor.apvts.state.getChildWithProperty ("id", ids::depth)["value"], 6.0f);
    juce::MemoryBlock blob;
    // For the active slot, getSlotState reads the live values, so depth 6 is present before the
    // tree flushes.
    ASSERT_TRUE (processor.getSlotState (0, blob));
    EXPECT_EQ ((float) treeOf (blob).getChildWithProperty ("id", ids::depth)["value"], 6.0f);
}

TEST_F (SlotTest, ResetSlotToDefault)
{
    set (ids::threshold, -30.0f);
    set (ids::bypassOn, 1.0f);
    processor.apvts.state.setProperty ("uiInfoPanelVisible", true, nullptr);
    processor.setSlotPresetPath (1, "User/X");

    // Resetting inactive B leaves live values alone, sets its path to Factory/Default and drops
    // its baseline.
    EXPECT_TRUE (processor.resetSlotToDefault (1));
    EXPECT_EQ (raw (ids::threshold), -30.0f);
    EXPECT_EQ (processor.getSlotPresetPath (1), "Factory/Default");
    EXPECT_FALSE (processor.slotHasBaseline (1));

    // Resetting active A puts live threshold back to -18, but it keeps bypass and the
    // uiInfoPanelVisible tree property. A ends clean, with a baseline whose entry 2 is 0.55.
    EXPECT_TRUE (processor.resetSlotToDefault (0));
    EXPECT_EQ (raw (ids::threshold), -18.0f);
    EXPECT_EQ (raw (ids::bypassOn), 1.0f);
    EXPECT_FALSE (processor.isSlotDirty (0));
    EXPECT_TRUE (processor.slotHasBaseline (0));
    EXPECT_TRUE ((bool) processor.apvts.state["uiInfoPanelVisible"]);
    EXPECT_FLOAT_EQ (processor.getBaselineValue (0, 2), 0.55f);
}

TEST_F (SlotTest, SetSlotPresetInfoChecksThePresetFile)
{
    juce::String savedId;
    ASSERT_TRUE (processor.presetManager->savePreset ("Padded", savedId).wasOk());
    // Surrounding whitespace is trimmed before the user preset is checked. A user path with no
    // file falls back to Factory/Default, while the factory path given is kept.
    processor.setSlotPresetInfo (0, "  " + savedId + " \t", false, false, {});
    EXPECT_EQ (processor.getSlotPresetPath (0), savedId);
    processor.setSlotPresetInfo (0, "User/Does Not Exist", false, false, {});
    EXPECT_EQ (processor.getSlotPresetPath (0), "Factory/Default");
    processor.setSlotPresetInfo (0, "Factory/Smooth", false, false, {});
    EXPECT_EQ (processor.getSlotPresetPath (0), "Factory/Smooth");
}

TEST_F (SlotTest, SetSlotPresetInfoAndBaseline)
{
    // A blank path falls back to Factory/Default. The five values are clamped into 0..1, so 1.7
    // becomes 1 and -3 becomes 0, and padded with zeros to 21 entries.
    processor.setSlotPresetInfo (1, "   ", true, true, { 0.1f, 1.7f, -3.0f, 0.4f, 0.5f });
    EXPECT_EQ (processor.getSlotPresetPath (1), "Factory/Default");
    EXPECT_TRUE (processor.isSlotDirty (1));
    std::vector<float> baseline;
    processor.getSlotBaseline (1, baseline);
    ASSERT_EQ (baseline.size(), 21u);
    EXPECT_FLOAT_EQ (baseline[0], 0.1f);
    EXPECT_FLOAT_EQ (baseline[1], 1.0f);
    EXPECT_FLOAT_EQ (baseline[2], 0.0f);
    for (size_t i = 5; i < 21; ++i)
        EXPECT_EQ (baseline[i], 0.0f);

    // With both flags false, the baseline reads back as 21 zeros and the slot reports no baseline.
    processor.setSlotPresetInfo (1, "User/Y", false, false, {});
    processor.getSlotBaseline (1, baseline);
    EXPECT_EQ (baseline, std::vector<float> (21, 0.0f));
    EXPECT_FALSE (processor.slotHasBaseline (1));
}

TEST_F (SlotTest, OutOfRangeSlotNumbersMeanTheSameSlotEverywhere)
{
    // Below A means A and above B means B, for the flags and signatures as for the slot states.
    const struct
    {
        int slot, meant;
    } rows[] = {
        { -1, 0 },
        { std::numeric_limits<int>::min(), 0 },
        { 2, 1 },
        { 5, 1 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.slot);
        // Both flags are cleared per row, since all rows share one processor.
        processor.setSlotDirty (0, false);
        processor.setSlotDirty (1, false);
        processor.setSlotDirty (r.slot, true);
        EXPECT_TRUE (processor.isSlotDirty (r.meant));
        EXPECT_FALSE (processor.isSlotDirty (1 - r.meant));
        EXPECT_TRUE (processor.isSlotDirty (r.slot));

        processor.setBaselineSignature (0, "inputGain=0.1");
        processor.setBaselineSignature (1, "inputGain=0.2");
        EXPECT_EQ (processor.getBaselineSignature (r.slot), processor.getBaselineSignature (r.meant));
        // Writing signature "inputGain=0.3" through the out-of-range number makes entry 0 of that
        // slot's baseline 0.3.
        processor.setBaselineSignature (r.slot, "inputGain=0.3");
        EXPECT_EQ (processor.getBaselineSignature (r.meant), "inputGain=0.3");
        EXPECT_FLOAT_EQ (processor.getBaselineValue (r.slot, 0), 0.3f);

        processor.setSlotPresetPath (r.slot, "Factory/Smooth");
        EXPECT_EQ (processor.getSlotPresetPath (r.meant), "Factory/Smooth");
        // Restores the default path so the next row's Smooth assertion proves a fresh write.
        processor.setSlotPresetPath (r.meant, "Factory/Default");
    }
}

// The text form is a decimal length, a dot and the base64 data, as toBase64Encoding produces. No
// dot gives noDot. Negative lengths, 2000000000, a number too big for int, a leading plus and 64
// bytes claimed for "abc" are refused. Leading whitespace is accepted, and "0." decodes to
// nothing.
TEST (SlotBlobs, Base64Checks)
{
    juce::MemoryBlock source ("hello world", 11);
    const auto good = source.toBase64Encoding();
    const struct
    {
        juce::String text;
        Base64Decode outcome;
    } rows[] = {
        { good, Base64Decode::decoded },
        { "", Base64Decode::noDot },
        { "abc", Base64Decode::noDot },
        { "-1.abc", Base64Decode::refused },
        { "2000000000.abc", Base64Decode::refused },
        { "99999999999999999999.abc", Base64Decode::refused },
        { "64.abc", Base64Decode::refused },
        { "\n 11." + good.fromFirstOccurrenceOf (".", false, false), Base64Decode::decoded },
        { "+11." + good.fromFirstOccurrenceOf (".", false, false), Base64Decode::refused },
        { "0.", Base64Decode::decoded },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.text);
        // Pre-filled so that a failing decode can be seen to leave the output untouched.
        juce::MemoryBlock out ("keep", 4);
        EXPECT_EQ (decodeBase64Checked (r.text, out), r.outcome);
        if (r.outcome == Base64Decode::noDot || r.outcome == Base64Decode::refused)
            EXPECT_EQ (out, juce::MemoryBlock ("keep", 4));
    }
    // A round trip: decoding the good text gives back the original eleven bytes.
    juce::MemoryBlock out;
    decodeBase64Checked (good, out);
    EXPECT_EQ (out, source);
}
