/*
 * Checks how typed preset names and preset ids are cleaned, mapped to files and ordered, and how
 * the config base folder follows the environment. ScopedEnvironment and the ScopedConfigHome
 * members change process-wide variables for one test and restore them in their destructors, so
 * every PresetManager built in between sees the test's folders. Name cleaning, the User-file
 * mapping, id resolution and the base folder are each driven by a table of inputs and expected
 * results. The ordering test sorts reversed lists with the comparators the preset lists use. The
 * last test removes both variables and checks that nothing is created in the working directory.
 */
#include "PresetTestSupport.h"

#include <algorithm>

using quor::PresetListEntry;
using quor::PresetManager;

namespace
{
/** Sets (or, with null, removes) environment variables for the life of the object. */
class ScopedEnvironment
{
public:
    // For each pair, records whether the variable was set and copies its old text before calling
    // setenv, because setenv may change the storage that getenv's pointer refers to. A null value
    // unsets the variable instead of setting it.
    ScopedEnvironment (std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values)
        {
            const char* old = std::getenv (name);
            saved.push_back ({ name, old != nullptr, old != nullptr ? old : "" });
            if (value != nullptr)
                setenv (name, value, 1);
            else
                unsetenv (name);
        }
    }

    // Puts back each saved variable, setting its old text or unsetting it if it was absent before.
    ~ScopedEnvironment()
    {
        for (const auto& s : saved)
        {
            if (s.wasSet)
                setenv (s.name.c_str(), s.value.c_str(), 1);
            else
                unsetenv (s.name.c_str());
        }
    }

private:
    // Name and value are held as std::string so they outlive the caller's literals and any later
    // change to the environment.
    struct Saved
    {
        std::string name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved;
};

// Same setup as the scan fixture. root() is the folder the manager is expected to use as its
// preset root.
class PresetNames : public testing::Test
{
protected:
    quor::test::ScopedConfigHome home;
    quor::test::ParameterHost host;
    PresetManager manager { host.apvts, "Quor" };

    juce::File root() const { return home.presetRoot(); }
};
} // namespace

TEST (PresetNameSanitising, CleansOrRefusesTypedNames)
{
    // seventy has 70 characters and must be cut to the first 64. emoji holds 70 four-byte
    // characters and must also keep 64, so the cap counts characters, not UTF-8 bytes. The 62 a's
    // plus ". xyz" are cut to "a…a. " at 64 characters, and the trailing dot and space are then
    // stripped, which shows truncation happens before the trim.
    const juce::String seventy = juce::String::repeatedString ("abcdefghij", 7);
    const juce::String emoji = juce::String::repeatedString (juce::String::charToString (0x1F600), 70);
    // Runs of spaces, control characters and reserved characters collapse into single spaces, and
    // the result is trimmed. Trailing dots are stripped, and only one lower-case ".zav" is
    // removed. Device names (aux, con, nul, com1–9, lpt1–9) are refused in any case and with any
    // extension, while near misses such as com0, COM12 and auxiliary are kept.
    const struct
    {
        juce::String typed;
        std::optional<juce::String> cleaned; // empty: refused
    } rows[] = {
        { "  My   Mix  ", "My Mix" },
        { "Kick: Hard?", "Kick Hard" },
        { "Vocals...", "Vocals" },
        { "Take 1. ", "Take 1" },
        { "...", {} },
        { "   ", {} },
        { "", {} },
        { "My Preset.zav", "My Preset" },
        { "My Preset.ZAV", "My Preset.ZAV" },
        { "Mix.zav.zav", "Mix.zav" },
        { "Mix.zav.", "Mix.zav" },
        { "a/b\\c|d*e\"f<g>h", "a b c d e f g h" },
        { juce::String ("tab\there\nnew") + juce::String::charToString (1), "tab here new" },
        { seventy, "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcd" },
        { juce::String::repeatedString ("a", 62) + ". xyz", juce::String::repeatedString ("a", 62) },
        { emoji, emoji.substring (0, 64) },
        { "aux", {} },
        { "Aux.mid", {} },
        { "com3", {} },
        { "LPT1", {} },
        { "Lpt9.x", {} },
        { "NUL", {} },
        { "con.zav", {} },
        { "com0", "com0" },
        { "COM12", "COM12" },
        { "auxiliary", "auxiliary" },
        { "lpt", "lpt" },
        { "CONSOLE", "CONSOLE" },
        { "a..b", "a..b" },
        { "~x", "~x" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.typed);
        // Both outputs start as "stale" to prove every call writes them: cleaned is cleared on
        // refusal and message is cleared on success.
        juce::String cleaned = "stale", message = "stale";
        const bool ok = quor::sanitisePresetName (r.typed, cleaned, message);
        if (r.cleaned.has_value())
        {
            EXPECT_TRUE (ok);
            EXPECT_EQ (cleaned, *r.cleaned);
            EXPECT_TRUE (message.isEmpty());
        }
        else
        {
            EXPECT_FALSE (ok);
            EXPECT_TRUE (cleaned.isEmpty());
            EXPECT_EQ (message,
                       "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing "
                       "dots/spaces.");
        }
    }
}

// The root is the config home's preset root, Factory and User are its children, and building the
// manager creates all three on disk.
TEST_F (PresetNames, FoldersBelowTheConfigHome)
{
    EXPECT_EQ (manager.rootFolder, root());
    EXPECT_EQ (manager.factoryFolder, root().getChildFile ("Factory"));
    EXPECT_EQ (manager.userFolder, root().getChildFile ("User"));
    for (const auto& folder : { manager.rootFolder, manager.factoryFolder, manager.userFolder })
        EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();
}

// Unlike sanitisePresetName, which turns '/' and '\' into spaces, this mapping refuses any name
// containing '/', "..", a drive prefix, or nothing left once ".zav" is removed, while a '\' stays
// as a literal character in the file name. Leading '~' and '.' are plain characters, so every
// accepted name becomes a file directly in User.
TEST_F (PresetNames, UserPresetFileStaysInTheUserFolder)
{
    const auto user = manager.userFolder;
    const struct
    {
        const char* name;
        const char* file; // relative to User; null: refused
    } rows[] = {
        { "My Mix", "My Mix.zav" }, { "  My Mix  ", "My Mix.zav" },
        { "Song.zav", "Song.zav" }, { "Song.ZAV", "Song.ZAV.zav" },
        { "~x", "~x.zav" },         { "~", "~.zav" },
        { "~root", "~root.zav" },   { ".hidden", ".hidden.zav" },
        { "a\\b", "a\\b.zav" },     { "a..b", nullptr },
        { "..", nullptr },          { "a/b", nullptr },
        { "~/x", nullptr },         { "/etc/passwd", nullptr },
        { "C:x", nullptr },         { "", nullptr },
        { ".zav", nullptr },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        const auto file = manager.getUserPresetFile (r.name);
        if (r.file == nullptr)
            EXPECT_EQ (file, juce::File());
        else
            EXPECT_EQ (file.getFullPathName(), user.getFullPathName() + "/" + r.file);
    }
}

TEST_F (PresetNames, ResolveKeepsEveryIdInsideTheRoot)
{
    // Bare ids in the table below resolve only where such a User file exists: Sticky and ~x are
    // written here, while Smooth is not, so Smooth gives an empty result.
    ASSERT_TRUE (manager.userFolder.getChildFile ("Sticky.zav").replaceWithText ("x"));
    ASSERT_TRUE (manager.userFolder.getChildFile ("./~x.zav").replaceWithText ("x"));

    // Backslashes are read as separators, surrounding spaces are trimmed, and a ".zav" suffix is
    // not doubled. Foldered ids resolve even when no file exists. A leading separator, any "..", a
    // drive prefix or an empty id gives an empty File. "~/x" maps to a folder literally named "~"
    // under the root.
    const struct
    {
        const char* id;
        const char* file; // relative to the root; null: empty result
    } rows[] = {
        { "Factory/Default", "Factory/Default.zav" },
        { "Factory\\Default", "Factory/Default.zav" },
        { "Factory/Default.zav", "Factory/Default.zav" },
        { "  Factory/Default  ", "Factory/Default.zav" },
        { "Factory/Nothing Here", "Factory/Nothing Here.zav" },
        { "User/Drums/Kick", "User/Drums/Kick.zav" },
        { "Sticky", "User/Sticky.zav" },
        { "Sticky.zav", "User/Sticky.zav" },
        { "Smooth", nullptr }, // bare names look in User only
        { "~x", "User/~x.zav" },
        { "~/x", "~/x.zav" },
        { "~root/x", "~root/x.zav" },
        { "/Factory/Default", nullptr },
        { "\\Factory\\Default", nullptr },
        { "User/../x", nullptr },
        { "..\\..\\x", nullptr },
        { "Factory/../../etc/passwd", nullptr },
        { "..", nullptr },
        { "C:x", nullptr },
        { "D:\\x", nullptr },
        { "", nullptr },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.id);
        const auto file = manager.resolvePresetFile (r.id);
        if (r.file == nullptr)
        {
            EXPECT_EQ (file, juce::File());
        }
        else
        {
            EXPECT_EQ (file.getFullPathName(), root().getFullPathName() + "/" + r.file);
            // isAChildOf confirms the file lies below the root, beyond the path text matching.
            EXPECT_TRUE (file.isAChildOf (root()));
        }
    }
}

TEST_F (PresetNames, BareTildeIdNeverReadsTheWorkingDirectory)
{
    // Regression: a name starting with "~" was taken as a path relative to the working directory.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // The working directory is made to hold ~y.zav, so a resolver that read "~y" relative to it
    // would find a file. No User/~y.zav exists, so the only correct answer is an empty File.
    const auto elsewhere = home.folder.getChildFile ("cwd");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (elsewhere.getChildFile ("./~y.zav").replaceWithText ("x"));
    ASSERT_TRUE (elsewhere.setAsCurrentWorkingDirectory());
    const auto resolved = manager.resolvePresetFile ("~y");
    // Restored before the check so later tests run in the original directory whatever the outcome.
    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (resolved, juce::File());
}

TEST (PresetOrderings, SortAsTheListsNeedThem)
{
    // The name defaults to the id, and isFactory comes from a case-insensitive "Factory/" prefix.
    auto entry = [] (juce::String id, juce::String name = {}) {
        return PresetListEntry { id, name.isEmpty() ? id : name, id.startsWithIgnoreCase ("Factory/") };
    };
    auto ids = [] (const std::vector<PresetListEntry>& v)
    {
        std::vector<std::string> out;
        for (const auto& e : v)
            out.push_back (e.id.toStdString());
        return out;
    };

    std::vector<PresetListEntry> flat { entry ("User/My Mix") };
    for (const char* name : quor::test::factoryPresetNames())
        flat.push_back (entry ("Factory/" + juce::String (name)));
    // Reversed so the sort really has to move entries. Natural id order must put "Factory/808
    // Texture" first and the single User entry last.
    std::reverse (flat.begin(), flat.end());
    std::sort (flat.begin(), flat.end(), quor::presetEntryIdNaturalLess);
    EXPECT_EQ (flat.front().id, "Factory/808 Texture");
    EXPECT_EQ (flat[1].id, "Factory/Acoustic Guitar Juice");
    EXPECT_EQ (flat.back().id, "User/My Mix");

    std::vector<PresetListEntry> group { entry ("Factory/Sticky", "Sticky"), entry ("Factory/Default", "Default"),
                                         entry ("Factory/Acoustic Guitar Juice", "Acoustic Guitar Juice") };
    // With true, presetEntryNameLess lifts Default to the front; with false it orders purely by
    // name.
    auto withDefault = group, without = group;
    std::sort (withDefault.begin(), withDefault.end(),
               [] (const auto& a, const auto& b) { return quor::presetEntryNameLess (a, b, true); });
    std::sort (without.begin(), without.end(),
               [] (const auto& a, const auto& b) { return quor::presetEntryNameLess (a, b, false); });
    EXPECT_EQ (ids (withDefault),
               (std::vector<std::string> { "Factory/Default", "Factory/Acoustic Guitar Juice", "Factory/Sticky" }));
    EXPECT_EQ (ids (without),
               (std::vector<std::string> { "Factory/Acoustic Guitar Juice", "Factory/Default", "Factory/Sticky" }));

    std::vector<juce::String> folders { "user", "Factory", "Drums" };
    std::sort (folders.begin(), folders.end(), quor::folderNameLess);
    EXPECT_EQ (folders, (std::vector<juce::String> { "Drums", "Factory", "user" }));

    // "Take 9" must precede "Take 10" under every comparator, so numbers compare by value, not
    // digit by digit; in plain text order "1" would win.
    const auto take9 = entry ("User/Take 9", "Take 9"), take10 = entry ("User/Take 10", "Take 10");
    EXPECT_TRUE (quor::presetEntryIdNaturalLess (take9, take10));
    EXPECT_FALSE (quor::presetEntryIdNaturalLess (take10, take9));
    EXPECT_TRUE (quor::presetEntryNameLess (take9, take10, true));
    EXPECT_TRUE (quor::presetEntryNameLess (take9, take10, false));
    EXPECT_TRUE (quor::presetEntryIdLess (take9, take10));
    EXPECT_TRUE (quor::folderNameLess ("Take 9", "take 10"));
    // In byte order 'B' (66) precedes 'a' (97), so presetEntryIdLess must ignore case to put "a"
    // first.
    EXPECT_TRUE (quor::presetEntryIdLess (entry ("a"), entry ("B")));
    EXPECT_FALSE (quor::presetEntryIdLess (entry ("B"), entry ("a")));
}

TEST (ApplicationDataFolder, FollowsTheEnvironment)
{
    // An absolute XDG_CONFIG_HOME is used as is. A relative, empty, missing or '~'-led value falls
    // back to HOME/.config. If HOME itself is missing or not absolute, there is no base and the
    // result is an empty File.
    const struct
    {
        const char* name;
        const char* xdg;
        const char* home;
        const char* expected; // null: no base
    } rows[] = {
        { "config home", "/cfg", "/home/u", "/cfg" },
        { "relative config home", "cfg", "/home/u", "/home/u/.config" },
        { "empty config home", "", "/home/u", "/home/u/.config" },
        { "no config home", nullptr, "/home/u", "/home/u/.config" },
        { "tilde config home", "~/cfg", "/home/u", "/home/u/.config" },
        { "relative home", nullptr, "home/u", nullptr },
        { "tilde home", nullptr, "~", nullptr },
        { "empty home", nullptr, "", nullptr },
        { "nothing", nullptr, nullptr, nullptr },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        // Applies to this row only; the destructor at the end of each loop pass restores both
        // variables.
        ScopedEnvironment env { { "XDG_CONFIG_HOME", r.xdg }, { "HOME", r.home } };
        const auto folder = quor::roamingApplicationDataFolder();
        if (r.expected == nullptr)
            EXPECT_EQ (folder, juce::File());
        else
            EXPECT_EQ (folder.getFullPathName(), r.expected);
    }
}

TEST (ApplicationDataFolder, WithoutABaseThereAreNoFolders)
{
    quor::test::ScopedConfigHome scratch; // restores XDG_CONFIG_HOME afterwards
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // The scratch folder becomes the working directory, so any folder made from an empty or
    // relative path would appear in it, which the final child count catches.
    ASSERT_TRUE (scratch.folder.setAsCurrentWorkingDirectory());

    // Removes both variables after scratch has set one, leaving the manager no base: every folder
    // and file it returns must be empty, and every operation must fail.
    ScopedEnvironment env { { "XDG_CONFIG_HOME", nullptr }, { "HOME", nullptr } };
    quor::test::ParameterHost host;
    PresetManager manager (host.apvts, "Quor");

    EXPECT_EQ (manager.rootFolder, juce::File());
    EXPECT_EQ (manager.factoryFolder, juce::File());
    EXPECT_EQ (manager.userFolder, juce::File());
    EXPECT_EQ (manager.getUserPresetFile ("My Mix"), juce::File());
    EXPECT_EQ (manager.resolvePresetFile ("Factory/Default"), juce::File());
    EXPECT_FALSE (manager.deletePreset ("User/My Mix"));

    // id starts as "stale" to prove that savePreset clears it when the save fails.
    juce::String id = "stale";
    const auto result = manager.savePreset ("My Mix", id);
    EXPECT_EQ (result.status, quor::PresetSaveStatus::presetFolderError);
    EXPECT_EQ (result.message, "Failed to create preset parent directory.");
    EXPECT_TRUE (id.isEmpty());

    // Restored before counting, so the count checks only what the manager left behind.
    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
