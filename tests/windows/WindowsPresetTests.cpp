// The preset library on Windows, run under Wine in a fresh prefix: the shell's roaming
// application-data folder, the factory installation, names that Windows reserves, letter case,
// and the processor's state.
#include "parameters/ParameterTable.h"
#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"
#include "support/FactoryPresetNames.h"
#include "support/ParameterHost.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace ids = quor::ParamIds;

using quor::PresetManager;
using quor::PresetSaveStatus;

namespace
{
// Converts a plain value, such as -30 dB, into the parameter's normalised 0..1 range and sets it
// with host notification, as a host edit would.
void set (juce::AudioProcessorValueTreeState& tree, const char* id, float plainValue)
{
    auto* p = tree.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
}

// Reads the parameter's current value in plain units, the same units `set` takes.
float plain (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    return tree.getRawParameterValue (id)->load();
}

/** Files and folders in `folder`, hidden ones included. */
int entriesIn (const juce::File& folder)
{
    // Adds two counts: entries matching "*" with hidden ones skipped, and entries matching ".*"
    // with hidden ones kept.
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*")
           + folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*");
}

// Each test gets a new parameter host and a manager built on it. SetUp empties the user folder so
// that entry counts start from zero.
class WindowsPresets : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is deleted and then recreated; the ASSERT stops the test if it cannot be made
        // again.
        manager.userFolder.deleteRecursively();
        ASSERT_TRUE (manager.userFolder.createDirectory());
    }

    quor::test::ParameterHost host;
    // `manager` is declared after `host`, so it is constructed once `host.apvts` exists.
    PresetManager manager { host.apvts, "Quor" };
};
} // namespace

TEST (WindowsFolders, PresetFoldersAreBelowTheRoamingApplicationDataFolder)
{
    // Wine sets %APPDATA% to the same folder the shell reports; it is the independent witness.
    const char* appData = std::getenv ("APPDATA");
    ASSERT_NE (appData, nullptr);
    const juce::File expectedRoot = juce::File (appData).getChildFile ("Zavrin\\Quor\\Presets");
    // Checking the tail of the path confirms that APPDATA lies in the roaming profile and that the
    // relative path with backslashes was joined as expected. The full path is printed if the check
    // fails.
    ASSERT_TRUE (expectedRoot.getFullPathName().endsWithIgnoreCase ("\\AppData\\Roaming\\Zavrin\\Quor\\Presets"))
        << expectedRoot.getFullPathName();

    EXPECT_EQ (quor::roamingApplicationDataFolder(), juce::File (appData));
    quor::test::ParameterHost host;
    const PresetManager manager (host.apvts, "Quor");
    EXPECT_EQ (manager.rootFolder, expectedRoot);
    EXPECT_EQ (manager.factoryFolder, expectedRoot.getChildFile ("Factory"));
    EXPECT_EQ (manager.userFolder, expectedRoot.getChildFile ("User"));
    // Constructing the manager is enough to make all three folders exist.
    for (const auto& folder : { manager.rootFolder, manager.factoryFolder, manager.userFolder })
        EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();
}

TEST (WindowsFolders, FactoryPresetsAreInstalledByteIdentical)
{
    // The runner empties the Wine user's Zavrin folder first, so this process made a fresh install.
    quor::test::ParameterHost host;
    const PresetManager manager (host.apvts, "Quor");
    const auto& names = quor::test::factoryPresetNames();
    // The count must equal the number of factory names, so any extra file in the factory folder
    // fails the test.
    EXPECT_EQ (entriesIn (manager.factoryFolder), static_cast<int> (names.size()));
    for (const char* name : names)
    {
        SCOPED_TRACE (name);
        const auto fileName = juce::String (name) + ".zav";
        int size = 0;
        // The embedded resource is looked up under the name derived from the preset's file name.
        // Its bytes must match the installed file exactly.
        const auto* embedded =
            BinaryData::getNamedResource (PresetManager::resourceNameForFile (fileName).toRawUTF8(), size);
        ASSERT_NE (embedded, nullptr);
        ASSERT_GT (size, 0);

        juce::MemoryBlock onDisk;
        ASSERT_TRUE (manager.factoryFolder.getChildFile (fileName).loadFileAsData (onDisk));
        EXPECT_EQ (onDisk, juce::MemoryBlock (embedded, static_cast<size_t> (size)));
    }
}

// Each row pairs a typed name with the cleaned name the table expects. Device names are refused
// bare or with any extension, as in "aux.zav" and "lpt9.x", while "COM0", "COM12" and "CONSOLE"
// pass unchanged. In "Kick: Hard?" the reserved characters go and one space remains, and "Take 1.
// " loses its trailing dot and space.
TEST_F (WindowsPresets, RefusesNamesWindowsReserves)
{
    const struct
    {
        const char* typed;
        const char* cleaned; // null: refused
    } rows[] = {
        { "CON", nullptr },       { "aux.zav", nullptr },     { "con.txt", nullptr },
        { "Nul", nullptr },       { "COM1", nullptr },        { "lpt9.x", nullptr },
        { "...", nullptr },       { "<>:\"/\\|?*", nullptr }, { "Kick: Hard?", "Kick Hard" },
        { "a<b>c|d", "a b c d" }, { "Take 1. ", "Take 1" },   { "COM0", "COM0" },
        { "CONSOLE", "CONSOLE" }, { "COM12", "COM12" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.typed);
        juce::String cleaned, message;
        // The name check alone must give the expected verdict and cleaned text; a refused name
        // leaves `cleaned` empty.
        const bool valid = quor::sanitisePresetName (r.typed, cleaned, message);
        EXPECT_EQ (valid, r.cleaned != nullptr);
        EXPECT_EQ (cleaned, r.cleaned != nullptr ? juce::String (r.cleaned) : juce::String());

        // The ID starts as "stale" so the test can see that a refused save clears it.
        juce::String id = "stale";
        const auto result = manager.savePreset (r.typed, id);
        if (r.cleaned == nullptr)
        {
            EXPECT_EQ (result.status, PresetSaveStatus::invalidName);
            EXPECT_TRUE (id.isEmpty());
        }
        else
        {
            ASSERT_EQ (result.status, PresetSaveStatus::ok) << result.message;
            EXPECT_EQ (id, "User/" + juce::String (r.cleaned));
            // A successful save must produce an ID that resolves back to a file that exists.
            EXPECT_TRUE (manager.resolvePresetFile (id).existsAsFile());
        }
    }
    // A refused device name must not have reached the file system as a file (nor as the device).
    int saved = 0;
    // Six of the fourteen rows have a cleaned name, and each is different, so the user folder must
    // hold exactly six entries.
    for (const auto& r : rows)
        saved += r.cleaned != nullptr ? 1 : 0;
    EXPECT_EQ (entriesIn (manager.userFolder), saved);
}

// Three parameters are changed before saving. After loading into a separate host, every parameter
// is compared, not only those three.
TEST_F (WindowsPresets, SavedPresetReloadsIntoAFreshTree)
{
    set (host.apvts, ids::threshold, -30.0f);
    set (host.apvts, ids::mode, 2.0f);
    set (host.apvts, ids::outputLpf, 8000.0f);
    juce::String id;
    ASSERT_EQ (manager.savePreset ("Vocal Take", id).status, PresetSaveStatus::ok);
    EXPECT_EQ (id, "User/Vocal Take");
    const auto file = manager.resolvePresetFile (id);
    EXPECT_EQ (file, manager.userFolder.getChildFile ("Vocal Take.zav"));
    // A single entry shows that the save left nothing beside the preset file.
    EXPECT_EQ (entriesIn (manager.userFolder), 1) << "temporary file left behind";

    quor::test::ParameterHost other;
    PresetManager otherManager (other.apvts, "Quor");
    otherManager.loadPresetFile (otherManager.resolvePresetFile (id));
    for (const char* pid : quor::allParameterIds)
        EXPECT_FLOAT_EQ (plain (other.apvts, pid), plain (host.apvts, pid)) << pid;

    // deletePreset must both report success and remove the file.
    EXPECT_TRUE (manager.deletePreset (id));
    EXPECT_FALSE (file.exists());
}

TEST_F (WindowsPresets, IdsThatDifferOnlyInLetterCaseNameTheSameFile)
{
    set (host.apvts, ids::threshold, -30.0f);
    juce::String id;
    ASSERT_EQ (manager.savePreset ("My Mix", id).status, PresetSaveStatus::ok);
    const auto file = manager.resolvePresetFile ("User/My Mix");

    // Each variant must resolve to the same file: lower case, upper case, a backslash with the
    // ".zav" extension, and a bare name with no folder.
    for (const char* other : { "User/my mix", "USER/MY MIX", "user\\My Mix.zav", "my mix" })
    {
        SCOPED_TRACE (other);
        const auto resolved = manager.resolvePresetFile (other);
        EXPECT_TRUE (resolved.existsAsFile());
        EXPECT_EQ (resolved, file);
    }
    // Lookups in the factory folder ignore letter case as well.
    EXPECT_TRUE (manager.resolvePresetFile ("factory/DEFAULT").existsAsFile());

    // Saving under another case replaces the one file rather than adding a second.
    set (host.apvts, ids::threshold, -12.0f);
    // The threshold is changed to -12 before saving as "MY MIX". The single entry and the reload
    // below show the existing file was overwritten with the new value.
    ASSERT_EQ (manager.savePreset ("MY MIX", id).status, PresetSaveStatus::ok);
    EXPECT_EQ (entriesIn (manager.userFolder), 1);

    quor::test::ParameterHost other;
    PresetManager otherManager (other.apvts, "Quor");
    otherManager.loadPresetFile (otherManager.resolvePresetFile ("User/my mix"));
    EXPECT_FLOAT_EQ (plain (other.apvts, ids::threshold), -12.0f);

    // Deletion accepts a case-mismatched ID too, and leaves the folder empty.
    EXPECT_TRUE (manager.deletePreset ("user/my MIX"));
    EXPECT_EQ (entriesIn (manager.userFolder), 0);
}

// getStateInformation and setStateInformation must carry every parameter value and slot 0's preset
// path into a processor that has never been used.
TEST (WindowsState, HostStateRoundTripsThroughAFreshProcessor)
{
    QuorAudioProcessor first;
    set (first.apvts, ids::threshold, -27.5f);
    set (first.apvts, ids::mode, 3.0f);
    set (first.apvts, ids::scHpf, 41.0f);
    first.setSlotPresetPath (0, "Factory/Sticky");
    juce::MemoryBlock state;
    first.getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    QuorAudioProcessor second;
    second.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    for (const char* pid : quor::allParameterIds)
        EXPECT_FLOAT_EQ (plain (second.apvts, pid), plain (first.apvts, pid)) << pid;
    EXPECT_EQ (second.getSlotPresetPath (0), "Factory/Sticky");
}
