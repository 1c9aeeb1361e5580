/*
 * Exercises PresetManager's file handling against a real folder. It covers saving in the on-disk
 * format, the id returned for a typed name, how failed saves are reported, loading well-formed,
 * odd and hostile files, the limits on deletion, and installing factory presets. Each test gets a
 * fresh PresetFiles fixture whose config home, parameter host and manager live only for that test.
 * The helpers set parameters by plain value, write files into the home folder, snapshot all raw
 * values and count files, including hidden ones.
 */
#include "PresetTestSupport.h"
#include "parameters/ParameterTable.h"

#include <sys/stat.h>

namespace ids = quor::ParamIds;

using quor::PresetManager;
using quor::PresetSaveStatus;

namespace
{
// Members are built in declaration order. host therefore exists before manager takes its apvts,
// and home is built first and destroyed last.
class PresetFiles : public testing::Test
{
protected:
    quor::test::ScopedConfigHome home;
    quor::test::ParameterHost host;
    PresetManager manager { host.apvts, "Quor" };

    // Converts the plain value to the parameter's 0..1 range before setting it, so callers pass
    // real units such as dB or Hz.
    void set (const char* id, float plainValue)
    {
        auto* p = host.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    juce::File writeFile (const juce::String& name, const juce::String& text)
    {
        const auto file = home.folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    /** All 22 raw values, to compare states. */
    std::vector<float> rawValues() const
    {
        // Values come in allParameterIds order, so two snapshots compare element by element with
        // ==.
        std::vector<float> values;
        for (const char* id : quor::allParameterIds)
            values.push_back (host.raw (id));
        return values;
    }

    int filesIn (const juce::File& folder) const
    {
        // The second call also counts dot-named entries that the first skips as hidden, such as a
        // temporary file left behind by a save.
        return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*")
               + folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*");
    }
};

// rootAttributes is pasted right after the root name, so it must start with a space, as every
// caller's does.
juce::String paramDoc (const juce::String& root, const juce::String& params, const juce::String& rootAttributes = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + rootAttributes + ">" + params + "</" + root + ">";
}
} // namespace

TEST_F (PresetFiles, SaveWritesTheLiveStateInTheFileFormat)
{
    set (ids::threshold, -30.0f);
    set (ids::mode, 2.0f);
    // isStateA is a property of the live tree, not a parameter; the file must leave it out while
    // the tree keeps it.
    host.apvts.state.setProperty ("isStateA", true, nullptr);

    juce::String id;
    const auto result = manager.savePreset ("My Mix", id);
    ASSERT_EQ (result.status, PresetSaveStatus::ok) << result.message;
    EXPECT_TRUE (result.message.isEmpty());
    EXPECT_EQ (id, "User/My Mix");

    const auto file = manager.userFolder.getChildFile ("My Mix.zav");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (manager.resolvePresetFile (id), file);
    EXPECT_EQ (filesIn (manager.userFolder), 1) << "temporary file left behind";

    juce::StringArray lines;
    lines.addTokens (file.loadFileAsString(), "\n", "");
    ASSERT_EQ (lines.size(), 27); // header, empty line, root, 22 PARAM lines, closing tag, final line end
    // Splitting on \n leaves the \r at the end of each of the 26 real lines, plus an empty 27th
    // token after the final line end.
    for (int i = 0; i < 26; ++i)
        EXPECT_TRUE (lines[i].endsWith ("\r")) << "line " << i << " is not CR LF";
    EXPECT_EQ (lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r");
    EXPECT_EQ (lines[1], "\r");
    EXPECT_EQ (lines[2], "<PARAMETERS_QUOR filterOffSentinelsVersion=\"1\">\r");
    EXPECT_EQ (lines[25], "</PARAMETERS_QUOR>\r");
    EXPECT_EQ (lines[26], "");
    EXPECT_FALSE (file.loadFileAsString().contains ("isStateA"));
    int paramLines = 0;
    for (int i = 3; i < 25; ++i)
        paramLines += lines[i].startsWith ("  <PARAM id=\"") ? 1 : 0;
    EXPECT_EQ (paramLines, 22);
    // The plain value -30 is written with one decimal place.
    EXPECT_TRUE (file.loadFileAsString().contains ("<PARAM id=\"threshold\" value=\"-30.0\"/>"));
    EXPECT_TRUE (host.apvts.state.hasProperty ("isStateA")) << "the live state must not change";

    // Overwrite silently, and read back into a fresh tree.
    set (ids::threshold, -12.5f);
    // Saving the same name again replaces the file in place, with still one file and no leftover
    // temporary.
    ASSERT_EQ (manager.savePreset ("My Mix", id).status, PresetSaveStatus::ok);
    EXPECT_EQ (filesIn (manager.userFolder), 1);

    quor::test::ParameterHost other;
    PresetManager otherManager (other.apvts, "Quor");
    // Reading back into a separate host checks that the file alone carries every raw value.
    otherManager.loadPresetFile (file);
    for (const char* pid : quor::allParameterIds)
        EXPECT_FLOAT_EQ (other.raw (pid), host.raw (pid)) << pid;
}

TEST_F (PresetFiles, ReturnedIdNamesTheFileWritten)
{
    // Regression: the id came from the cleaned name, not from the file, and could differ from it.
    const struct
    {
        // typed is the name passed to savePreset, id the id it should return, and file the name
        // expected in userFolder. A lower-case ".zav" is stripped repeatedly, even after a
        // trailing dot, so "Mix.zav.zav" and "Mix.zav." both give Mix. "Song.ZAV" keeps its suffix
        // and gains ".zav".
        const char* typed;
        const char* id;
        const char* file;
    } rows[] = {
        { "Mix.zav.zav", "User/Mix", "Mix.zav" },
        { "Mix.zav.", "User/Mix", "Mix.zav" },
        { "Song.ZAV", "User/Song.ZAV", "Song.ZAV.zav" },
        { "~x", "User/~x", "~x.zav" },
        { "~", "User/~", "~.zav" },
        { "~root", "User/~root", "~root.zav" },
    };
    // Names starting with "~" once sent the temporary file to the working directory; one that
    // is gone cannot take files even for root.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    const auto elsewhere = home.folder.getChildFile ("cwd");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (elsewhere.setAsCurrentWorkingDirectory());
    // Deleting the directory while it is current leaves the process in a working directory that no
    // longer exists, so anything written relative to it fails.
    ASSERT_TRUE (elsewhere.deleteFile());

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.typed);
        juce::String id;
        const auto result = manager.savePreset (r.typed, id);
        ASSERT_EQ (result.status, PresetSaveStatus::ok) << result.message;
        EXPECT_EQ (id, r.id);
        // juce::File::getChildFile treats a path starting with "~" as absolute, so the "./" prefix
        // keeps names like "~x.zav" inside userFolder.
        const auto file = manager.userFolder.getChildFile ("./" + juce::String (r.file));
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (manager.resolvePresetFile (id), file);
    }
    // Restored before the count, so later tests run in the original directory.
    previous.setAsCurrentWorkingDirectory();
    // There are six saves, but "Mix.zav.zav" and "Mix.zav." write the same Mix.zav, so five files
    // remain.
    EXPECT_EQ (filesIn (manager.userFolder), (int) std::size (rows) - 1) << "Mix.zav is written twice";
}

TEST_F (PresetFiles, FailedSavesReportAndKeepTheOldFile)
{
    const auto target = manager.userFolder.getChildFile ("Keep.zav");
    ASSERT_TRUE (target.replaceWithText ("old"));

    juce::String id = "stale";
    // "..." is refused as a name, and the returned id is cleared rather than left as "stale".
    auto result = manager.savePreset ("...", id);
    EXPECT_EQ (result.status, PresetSaveStatus::invalidName);
    EXPECT_TRUE (result.message.startsWith ("That preset name is not valid"));
    EXPECT_TRUE (id.isEmpty());

    id = "stale";
    // "a..b" passes the name check but is reported as a folder failure; id is cleared here too.
    result = manager.savePreset ("a..b", id);
    EXPECT_EQ (result.status, PresetSaveStatus::presetFolderError);
    EXPECT_EQ (result.message, "Failed to create preset parent directory.");
    EXPECT_TRUE (id.isEmpty());

    {
        SCOPED_TRACE ("a directory at the target path");
        // A directory named Folder.zav, made non-empty by its child, sits where the preset file
        // would go. The final replace step fails, and the directory survives.
        ASSERT_TRUE (manager.userFolder.getChildFile ("Folder.zav/inside").createDirectory());
        result = manager.savePreset ("Folder", id);
        EXPECT_EQ (result.status, PresetSaveStatus::commitError);
        EXPECT_EQ (result.message, "Failed to replace preset target with temporary file.");
        EXPECT_TRUE (manager.userFolder.getChildFile ("Folder.zav").isDirectory());
    }
    {
        SCOPED_TRACE ("a name too long for the file system");
        // 64 copies of U+1F600 take 4 bytes each in UTF-8, 256 bytes in all, which is over a
        // 255-byte file name limit. The temporary file therefore cannot even be opened.
        const auto longName = juce::String::repeatedString (juce::String::charToString (0x1F600), 64);
        result = manager.savePreset (longName, id);
        EXPECT_EQ (result.status, PresetSaveStatus::temporaryFileError);
        EXPECT_EQ (result.message, "Failed to open temporary preset file.");
    }
    // None of the failures changed Keep.zav or left a temporary file, so only Keep.zav and
    // Folder.zav remain.
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (filesIn (manager.userFolder), 2) << "only Keep.zav and the directory";

    {
        SCOPED_TRACE ("a file where the User folder should be");
        ASSERT_TRUE (manager.userFolder.deleteRecursively());
        // userFolder becomes a plain file; the save must report a folder error and leave that
        // file's content as it was.
        ASSERT_TRUE (manager.userFolder.replaceWithText ("not a folder"));
        result = manager.savePreset ("Keep", id);
        EXPECT_EQ (result.status, PresetSaveStatus::presetFolderError);
        EXPECT_EQ (manager.userFolder.loadFileAsString(), "not a folder");
    }
}

TEST_F (PresetFiles, ReadOnlyTargetIsRefused)
{
    if (quor::test::runningAsRoot())
        GTEST_SKIP() << "permissions do not bind root";

    const auto target = manager.userFolder.getChildFile ("Locked.zav");
    ASSERT_TRUE (target.replaceWithText ("old"));
    ASSERT_TRUE (target.setReadOnly (true));
    juce::String id;
    auto result = manager.savePreset ("Locked", id);
    EXPECT_EQ (result.status, PresetSaveStatus::noWriteAccess);
    EXPECT_EQ (result.message, "Write access denied for preset target.");
    // The content is still "old", so the refusal comes before anything is written.
    EXPECT_EQ (target.loadFileAsString(), "old");

    // A read-only User folder refuses new files the same way.
    ASSERT_TRUE (manager.userFolder.setReadOnly (true));
    result = manager.savePreset ("New", id);
    EXPECT_EQ (result.status, PresetSaveStatus::noWriteAccess);
    // Restores write access to userFolder after the check.
    manager.userFolder.setReadOnly (false);
}

TEST_F (PresetFiles, LoadAppliesParamElementsWhateverTheRoot)
{
    // Away from every factory value first, so that each of the 22 must be set by the load.
    set (ids::bypassOn, 1.0f);
    set (ids::safeMode, 2.0f);
    set (ids::trafoOn, 0.0f);
    // Levels.
    set (ids::mix, 0.5f);
    set (ids::threshold, -3.0f);
    // Filters.
    set (ids::outputHpf, 300.0f);
    set (ids::outputLpf, 5000.0f);
    set (ids::scHpf, 100.0f);

    const auto preset = writeFile ("Vocal Push.zav", quor::test::expectedFactoryPresetText ("Vocal Push"));
    manager.loadPresetFile (preset);
    // In the table's order: bypass, input, output, release, threshold, knee, detector, auto release,
    // auto gain, dual mono, mix, output filters, type, limiter, sidechain filter, depth, tone,
    // clarity, drive, detail, transformer.
    const float expected[] = { 0.0f, 14.0f,    -5.03f, 162.75f, -23.08f, 0.0f,   1.0f, 0.0f,  0.0f, 0.0f, 1.0f,
                               0.0f, 20001.0f, 1.0f,   1.0f,    70.0f,   -24.0f, 0.0f, 0.36f, 0.1f, 4.4f, 1.0f };
    static_assert (std::size (expected) == quor::numParameters);
    // expected follows allParameterIds order, and the static_assert ties its length to
    // numParameters. For example, scHpf is 70 from the row and outputLpf is 20001 from the shared
    // values.
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_NEAR (host.raw (quor::allParameterIds[i]), expected[i], 1.0e-4f) << quor::allParameterIds[i];

    // Another root name with PARAM elements at any depth loads the same way.
    manager.loadPresetFile (
        writeFile ("other.xml", paramDoc ("Whatever", "<g><PARAM id=\"threshold\" value=\"-7\"/></g>")));
    // The PARAM nested under <g> is found and applied, although the root is not ours and has no
    // filterOffSentinelsVersion.
    EXPECT_FLOAT_EQ (host.raw (ids::threshold), -7.0f);
}

TEST_F (PresetFiles, LoadSkipsUnusableValues)
{
    // Empty, not a number and infinite...
    set (ids::threshold, -10.0f);
    set (ids::inputGain, 3.0f);
    set (ids::depth, 2.0f);
    // ...negative infinite, beyond a float and under a wrongly cased id...
    set (ids::tilt, 1.0f);
    set (ids::clarity, 1.0f);
    set (ids::detail, 1.0f);
    // ...and a text that reads 0.
    set (ids::outputGain, 1.0f);

    // Every PARAM below is unusable except the last. They are an unknown id, an empty id, an empty
    // value, nan, inf, -inf, 1e39 (above the float maximum of about 3.4e38), an id in the wrong
    // case and a missing id. The last one has its id trimmed, and its value "abc" reads as 0.
    const auto doc = paramDoc ("PARAMETERS_QUOR",
                               "<PARAM id=\"foo\" value=\"1\"/>"
                               "<PARAM id=\"\" value=\"1\"/>"
                               "<PARAM id=\"threshold\" value=\"\"/>"
                               "<PARAM id=\"inputGain\" value=\"nan\"/>"
                               "<PARAM id=\"depth\" value=\"inf\"/>"
                               "<PARAM id=\"tilt\" value=\"-inf\"/>"
                               "<PARAM id=\"clarity\" value=\"1e39\"/>"
                               "<PARAM id=\"Detail\" value=\"5\"/>"
                               "<PARAM value=\"5\"/>"
                               "<PARAM id=\" outputGain \" value=\" abc \"/>",
                               " filterOffSentinelsVersion=\"1\"");
    manager.loadPresetFile (writeFile ("skips.zav", doc));
    EXPECT_FLOAT_EQ (host.raw (ids::threshold), -10.0f);
    EXPECT_FLOAT_EQ (host.raw (ids::inputGain), 3.0f);
    EXPECT_FLOAT_EQ (host.raw (ids::depth), 2.0f);

    EXPECT_FLOAT_EQ (host.raw (ids::tilt), 1.0f);
    EXPECT_FLOAT_EQ (host.raw (ids::clarity), 1.0f);
    EXPECT_FLOAT_EQ (host.raw (ids::detail), 1.0f);

    EXPECT_FLOAT_EQ (host.raw (ids::outputGain), 0.0f) << "'abc' reads 0 (trimmed id)";
    // No skipped value may leave a nan or an infinity behind in any parameter.
    for (const char* id : quor::allParameterIds)
        EXPECT_TRUE (std::isfinite (host.raw (id))) << id;
}

TEST_F (PresetFiles, DocumentWithoutParamsReplacesStateOnlyForOurRoot)
{
    set (ids::threshold, -10.0f);
    const auto before = host.apvts.copyState();

    // Regression: any root replaced the whole state and then travelled into slots and presets.
    manager.loadPresetFile (writeFile ("foreign.xml", paramDoc ("html", "<body/>", " uiInfoPanelVisible=\"1\"")));
    EXPECT_TRUE (host.apvts.state.hasType ("PARAMETERS_QUOR"));
    EXPECT_FALSE (host.apvts.state.hasProperty ("uiInfoPanelVisible"));
    // A foreign root without PARAM elements changes nothing, neither properties nor parameters.
    EXPECT_TRUE (host.apvts.copyState().isEquivalentTo (before));

    manager.loadPresetFile (
        writeFile ("ours.zav", paramDoc ("PARAMETERS_QUOR", "<Other/>",
                                         " filterOffSentinelsVersion=\"1\" uiInfoPanelVisible=\"1\" isStateA=\"1\"")));
    EXPECT_TRUE (host.apvts.state.hasType ("PARAMETERS_QUOR"));
    EXPECT_EQ (host.apvts.state.getProperty ("uiInfoPanelVisible").toString(), "1");
    EXPECT_FALSE (host.apvts.state.hasProperty ("isStateA"));
    EXPECT_TRUE (host.apvts.state.getChildWithName ("Other").isValid());
    // -18 is threshold's default, the same value as in the Default preset's row.
    EXPECT_FLOAT_EQ (host.raw (ids::threshold), -18.0f) << "a parameter without a node goes to its default";
}

TEST_F (PresetFiles, OldFilesGetTheCurrentFilterOffValues)
{
    const juce::String filters = "<PARAM id=\"outputHpf\" value=\"10.0\"/><PARAM id=\"outputLpf\" value=\"20000.0\"/>";

    // Without filterOffSentinelsVersion the file counts as old, so its filter values 10 and 20000
    // are replaced by the current off values 0 and 20001.
    manager.loadPresetFile (writeFile ("old.zav", paramDoc ("PARAMETERS_QUOR", filters)));
    EXPECT_EQ (host.raw (ids::outputHpf), 0.0f);
    EXPECT_EQ (host.raw (ids::outputLpf), 20001.0f);

    manager.loadPresetFile (
        writeFile ("new.zav", paramDoc ("PARAMETERS_QUOR", filters, " filterOffSentinelsVersion=\"1\"")));
    EXPECT_EQ (host.raw (ids::outputHpf), 10.0f);
    EXPECT_EQ (host.raw (ids::outputLpf), 20000.0f);
}

TEST_F (PresetFiles, LoadReachesParametersAheadOfTheTree)
{
    // The tree follows the parameters on a timer; a value equal to the stale tree value must
    // still be applied.
    manager.loadPresetFile (
        writeFile ("a.zav", paramDoc ("PARAMETERS_QUOR", "<PARAM id=\"threshold\" value=\"-20\"/>")));
    // The tree may still hold -20 from the first load when the second load arrives. A load that
    // skipped values equal to the tree would leave the parameter at -5.
    set (ids::threshold, -5.0f);
    manager.loadPresetFile (
        writeFile ("b.zav", paramDoc ("PARAMETERS_QUOR", "<PARAM id=\"threshold\" value=\"-20\"/>")));
    EXPECT_FLOAT_EQ (host.raw (ids::threshold), -20.0f);
}

TEST_F (PresetFiles, HostileOrBrokenFilesChangeNothing)
{
    set (ids::threshold, -10.0f);
    const auto before = rawValues();
    const juce::String param = "<PARAM id=\"threshold\" value=\"-30\"/>";

    // 100000 nested, never closed <g> elements test how deep the parser goes.
    std::string deep = "<PARAMETERS_QUOR>";
    for (int i = 0; i < 100000; ++i)
        deep += "<g>";
    deep += param.toStdString();

    // Each entry must be refused as a whole. They are an external entity pointing at /dev/zero,
    // the deep nesting, a valid document padded past 1 MiB with 1 << 20 spaces, a truncated
    // document, plain text, an empty file, a missing file, a directory and /dev/zero itself.
    std::vector<juce::File> files {
        writeFile ("entity.zav", "<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS_QUOR [<!ENTITY e SYSTEM \"/dev/zero\">]>"
                                 "<PARAMETERS_QUOR>"
                                     + param + "&e;</PARAMETERS_QUOR>"),
        writeFile ("deep.zav", deep),
        writeFile ("big.zav", paramDoc ("PARAMETERS_QUOR", param + juce::String::repeatedString (" ", 1 << 20))),
        writeFile ("broken.zav", "<PARAMETERS_QUOR>" + param),
        writeFile ("text.zav", "hello"),
        writeFile ("empty.zav", ""),
        home.folder.getChildFile ("missing.zav"),
        home.folder,
        juce::File ("/dev/zero"),
    };
    const auto fifo = home.folder.getChildFile ("fifo.zav");
    // Opening a FIFO for reading blocks until a writer appears, so a loader that opened it that
    // way would hang the test.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    files.push_back (fifo);

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        manager.loadPresetFile (file);
        // Even the valid but oversized file must leave threshold at -10, not -30.
        EXPECT_EQ (rawValues(), before);
        EXPECT_TRUE (host.apvts.state.hasType ("PARAMETERS_QUOR"));
    }
}

TEST_F (PresetFiles, DeleteOnlyBelowTheRootOutsideFactory)
{
    const auto factoryDefault = manager.factoryFolder.getChildFile ("Default.zav");
    ASSERT_TRUE (factoryDefault.replaceWithText ("x"));
    // Factory ids are refused even when the file exists on disk.
    EXPECT_FALSE (manager.deletePreset ("Factory/Default"));
    EXPECT_TRUE (factoryDefault.existsAsFile());

    juce::String id;
    ASSERT_EQ (manager.savePreset ("My Mix", id).status, PresetSaveStatus::ok);
    EXPECT_TRUE (manager.deletePreset (id));
    EXPECT_FALSE (manager.userFolder.getChildFile ("My Mix.zav").exists());
    // Deleting an id that is already gone returns false.
    EXPECT_FALSE (manager.deletePreset (id));

    const auto drums = manager.rootFolder.getChildFile ("Drums/Kick.zav");
    ASSERT_TRUE (drums.create());
    // Folders below rootFolder other than User can be deleted from.
    EXPECT_TRUE (manager.deletePreset ("Drums/Kick"));
    EXPECT_FALSE (drums.exists());

    ASSERT_TRUE (manager.userFolder.getChildFile ("Bare.zav").create());
    // An id without a folder part resolves into the User folder.
    EXPECT_TRUE (manager.deletePreset ("Bare"));

    // Nothing outside the root can be named.
    const auto outside = home.folder.getChildFile ("Outside.zav");
    ASSERT_TRUE (outside.create());
    // Relative climbs, an absolute path, a home path and the empty id must all be refused.
    for (const char* escape : { "../../../Outside", "User/../../../../Outside", "/Outside", "~/Outside", "" })
    {
        SCOPED_TRACE (escape);
        EXPECT_FALSE (manager.deletePreset (escape));
    }
    EXPECT_TRUE (outside.existsAsFile());
    // An id that names a folder rather than a preset is refused.
    EXPECT_FALSE (manager.deletePreset ("User"));
    EXPECT_TRUE (manager.userFolder.isDirectory());
}

TEST_F (PresetFiles, InstallFactoryPresetKeepsEditsUnlessOverwriting)
{
    const auto target = home.folder.getChildFile ("deep/folder/Sticky.zav");
    // The missing parent folders deep/folder are created, and the embedded text is written byte
    // for byte as expectedFactoryPresetText gives it.
    EXPECT_TRUE (PresetManager::installFactoryPreset ("Sticky.zav", target, false));
    EXPECT_EQ (target.loadFileAsString().toStdString(), quor::test::expectedFactoryPresetText ("Sticky"));

    ASSERT_TRUE (target.replaceWithText ("edited"));
    // Without overwrite, an existing file keeps its edits, yet the call still reports success.
    EXPECT_TRUE (PresetManager::installFactoryPreset ("Sticky.zav", target, false));
    EXPECT_EQ (target.loadFileAsString(), "edited");
    EXPECT_TRUE (PresetManager::installFactoryPreset ("Sticky.zav", target, true));
    EXPECT_EQ (target.loadFileAsString().toStdString(), quor::test::expectedFactoryPresetText ("Sticky"));

    // An unknown resource fails and creates nothing.
    EXPECT_FALSE (PresetManager::installFactoryPreset ("Nothing.zav", home.folder.getChildFile ("Nothing.zav"), true));
    EXPECT_FALSE (home.folder.getChildFile ("Nothing.zav").exists());
    // Only Sticky.zav is in deep/folder, so no temporary file is left from the installs.
    EXPECT_EQ (home.folder.getChildFile ("deep/folder").getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}
