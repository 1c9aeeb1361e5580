// The scan of the preset folders for the editor's list, and its grouping by folder.
#include "PresetTestSupport.h"
#include "presets/PresetFolderScan.h"

#include <algorithm>

using quor::PresetListEntry;

namespace
{
// Fixture that gives each test its own config home, a parameter host and a PresetManager. Members
// are built in declaration order, so home has already pointed XDG_CONFIG_HOME at a temporary
// folder when the manager is made, and the manager's root lies inside that folder.
class PresetFolderScan : public testing::Test
{
protected:
    quor::test::ScopedConfigHome home;
    quor::test::ParameterHost host;
    quor::PresetManager manager { host.apvts, "Quor" };

    void SetUp() override
    {
        // Factory presets land in the first test's root only: every test starts from an empty root.
        for (const auto& child : manager.rootFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            child.deleteRecursively();
    }

    // Creates the file and any missing parent folders below the root, with a minimal preset body.
    // An ASSERT failing here only returns from this helper, not from the calling test.
    void write (const juce::String& relativePath)
    {
        const auto file = manager.rootFolder.getChildFile (relativePath);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<PARAMETERS_QUOR/>"));
    }

    // Keeps only the ids, in the order listLoadablePresets returns them, so callers can compare
    // against exact vectors.
    std::vector<juce::String> listedIds() const
    {
        std::vector<juce::String> ids;
        for (const auto& entry : quor::listLoadablePresets (manager))
            ids.push_back (entry.id);
        return ids;
    }
};

TEST_F (PresetFolderScan, ListsOnlyFilesTheirOwnIdsLoad)
{
    struct Case
    {
        const char* path;
        const char* listedAs; // null: not listed
    };
    // Every case is written before the scan, so the list must hold exactly the non-null listedAs
    // values. Loose.zav sits at the root, but a bare id would resolve to User/Loose.zav, so
    // listing it would point at a different file.
    const Case cases[] = {
        { "Factory/Smooth.zav", "Factory/Smooth" },
        { "User/Warm.zav", "User/Warm" },
        { "User/Drums/Kick.zav", "User/Drums/Kick" },
        { "User/Quiet.ZAV.zav", "User/Quiet.ZAV" }, // resolves to itself
        { "Loose.zav", nullptr }, // a bare id means the User folder
        { "User/Shouty.ZAV", nullptr }, // the loader would look for Shouty.ZAV.zav
        { "User/Spaced .zav", nullptr }, // the id loses its trailing space to the loader
        { "User/notes.txt", nullptr },
    };
    for (const auto& c : cases)
        write (c.path);

    // Both lists are sorted the same case-sensitive way before joining, so this check ignores the
    // scan's own order, which the is_sorted check below covers.
    juce::StringArray expected, listed;
    for (const auto& c : cases)
        if (c.listedAs != nullptr)
            expected.add (c.listedAs);
    const auto ids = listedIds();
    for (const auto& id : ids)
        listed.add (id);
    expected.sort (false);
    listed.sort (false);
    EXPECT_EQ (listed.joinIntoString ("|"), expected.joinIntoString ("|"));

    // Round trip: each listed id must resolve back to the very file that produced it, root/id plus
    // ".zav". For example, "User/Quiet.ZAV" resolves to User/Quiet.ZAV.zav.
    for (const auto& id : ids)
        EXPECT_EQ (manager.resolvePresetFile (id), manager.rootFolder.getChildFile (id + ".zav")) << id;

    auto entries = quor::listLoadablePresets (manager);
    // The scan's output must already be in natural id order, and isFactory must be true exactly
    // for the ids under Factory/.
    EXPECT_TRUE (std::is_sorted (entries.begin(), entries.end(), quor::presetEntryIdNaturalLess));
    for (const auto& entry : entries)
        EXPECT_EQ (entry.isFactory, entry.id.startsWith ("Factory/")) << entry.id;
}

TEST_F (PresetFolderScan, NeitherALinkLoopNorDeepNestingHangsTheScan)
{
    write ("User/Warm.zav");
    // User/Loop links back to the root, so a scan that follows links would walk into User again
    // and again; the result must still be the single User/Warm.
    ASSERT_TRUE (manager.rootFolder.createSymbolicLink (manager.rootFolder.getChildFile ("User/Loop"), true));

    juce::String deep = "User";
    // Builds User/d0/…/d19, twenty folders below User. The exact vector checked below shows that a
    // preset this deep is left out of the list.
    for (int depth = 0; depth < 20; ++depth)
        deep << "/d" << depth;
    write (deep + "/Deep.zav");

    EXPECT_EQ (listedIds(), std::vector<juce::String> { "User/Warm" });
}

TEST_F (PresetFolderScan, AMissingRootIsMadeAndListsNothing)
{
    // With the root removed, the scan must recreate the folder and return an empty list rather
    // than fail.
    ASSERT_TRUE (manager.rootFolder.deleteRecursively());
    EXPECT_TRUE (listedIds().empty());
    EXPECT_TRUE (manager.rootFolder.isDirectory());
}

// A split needs a non-empty folder before the first slash and a non-empty name after the last one.
// For "User/Drums/Kick" the folder is "User" and the name "Kick"; the middle segment is dropped.
TEST (PresetIdSplit, FolderAndNameOrNothing)
{
    struct Case
    {
        const char* id;
        bool splits;
        const char* folder;
        const char* name;
    };
    for (const auto& c :
         { Case { "Factory/Default", true, "Factory", "Default" }, Case { "User/Drums/Kick", true, "User", "Kick" },
           Case { "Loose", false, "", "" }, Case { "/Lead", false, "", "" }, Case { "User/", false, "", "" },
           Case { "", false, "", "" } })
    {
        SCOPED_TRACE (c.id);
        juce::String folder, name;
        ASSERT_EQ (quor::splitPresetId (c.id, folder, name), c.splits);
        if (c.splits)
        {
            EXPECT_EQ (folder, c.folder);
            EXPECT_EQ (name, c.name);
        }
    }
}

TEST (PresetGroups, FoldersInNameOrderWithDefaultFirstInFactory)
{
    // The names given here equal the ids, yet the grouped entries must show only the last path
    // segment, so the grouping sets the names itself.
    const std::vector<PresetListEntry> entries { { "Factory/Alpha", "Factory/Alpha", true },
                                                 { "Factory/Default", "Factory/Default", true },
                                                 { "User/Drums/Kick", "User/Drums/Kick", false },
                                                 { "User/Bass", "User/Bass", false },
                                                 { "Loose", "Loose", false } };
    const auto groups = quor::groupPresetsByFolder (entries);

    ASSERT_EQ (groups.folders.size(), 2u);
    auto names = [] (const std::vector<PresetListEntry>& group)
    {
        juce::StringArray shown;
        for (const auto& entry : group)
            shown.add (entry.name);
        return shown.joinIntoString (",");
    };
    // Factory lists Default first and then the rest by name. User sorts Bass before Kick even
    // though Kick lives in the Drums subfolder, and Kick keeps its full id.
    EXPECT_EQ (names (groups.folders.at ("Factory")), "Default,Alpha");
    EXPECT_EQ (names (groups.folders.at ("User")), "Bass,Kick");
    EXPECT_EQ (groups.folders.at ("User")[1].id, "User/Drums/Kick");
    EXPECT_EQ (names (groups.looseEntries), "Loose");

    // Empty input does not give empty output: the grouping falls back to a single loose
    // Factory/Default entry named Default, with no folders.
    const auto empty = quor::groupPresetsByFolder ({});
    EXPECT_TRUE (empty.folders.empty());
    ASSERT_EQ (empty.looseEntries.size(), 1u);
    EXPECT_EQ (empty.looseEntries[0].id, "Factory/Default");
    EXPECT_EQ (empty.looseEntries[0].name, "Default");
}
} // namespace
