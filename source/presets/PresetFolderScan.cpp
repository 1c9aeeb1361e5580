#include "presets/PresetFolderScan.h"

#include <algorithm>

namespace quor
{
namespace
{
    // Deeper than any preset folder a user makes; stops runaway nesting.
    constexpr int maxPresetFolderDepth = 16;

    /** Adds the preset ids of every .zav file below `folder`, relative to `root`, to `ids`. */
    void scanPresetFolder (const juce::File& folder, const juce::File& root, std::vector<juce::String>& ids,
                           int depth = 0)
    {
        if (folder.getFullPathName().isEmpty() || ! folder.isDirectory() || depth > maxPresetFolderDepth)
            return;

        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        {
            if (child.isDirectory())
            {
                // A link to a folder may lead back up the tree: never follow one.
                if (! child.isSymbolicLink())
                    scanPresetFolder (child, root, ids, depth + 1);
            }
            else if (child.getFileName().endsWith (".zav"))
            {
                // Only the lower-case extension: that is the one the loader cuts, so every listed id
                // resolves back to its own file.
                auto id = child.getRelativePathFrom (root).replace ("\\", "/");
                id = id.substring (0, id.lastIndexOf (".zav"));
                ids.push_back (id);
            }
        }
    }

} // namespace

bool splitPresetId (const juce::String& id, juce::String& folder, juce::String& name)
{
    const int i = id.indexOfChar ('/');

    if (i <= 0 || i >= id.length() - 1)
        return false;

    folder = id.substring (0, i);
    name = id.fromLastOccurrenceOf ("/", false, false);
    return folder.isNotEmpty() && name.isNotEmpty();
}

std::vector<PresetListEntry> listLoadablePresets (const PresetManager& manager)
{
    std::vector<PresetListEntry> list;
    const auto root = manager.rootFolder;

    if (root.getFullPathName().isEmpty() || ! root.exists())
        (void) root.createDirectory();

    std::vector<juce::String> ids;
    scanPresetFolder (root, root, ids);

    // Only what its id loads: a bare id means the User folder, so a file lying in the root (or a
    // name the loader cleans into another file's) would load something else when stepped onto.
    for (const auto& id : ids)
        if (manager.resolvePresetFile (id).getRelativePathFrom (root).replace ("\\", "/") == id + ".zav")
            list.push_back ({ id, id, isFactoryPresetId (id) });

    std::sort (list.begin(), list.end(), presetEntryIdNaturalLess);
    return list;
}

PresetFolderGroups groupPresetsByFolder (const std::vector<PresetListEntry>& entries)
{
    PresetFolderGroups groups;

    for (const auto& entry : entries)
    {
        juce::String folder, name;

        if (splitPresetId (entry.id, folder, name))
            groups.folders[folder].push_back ({ entry.id, name, entry.isFactory });
        else
            groups.looseEntries.push_back (entry);
    }

    for (auto it = groups.folders.begin(); it != groups.folders.end();)
        it = it->second.empty() ? groups.folders.erase (it) : std::next (it);

    for (auto& [folder, folderEntries] : groups.folders)
    {
        const auto defaultFirst = folder.equalsIgnoreCase ("Factory");
        std::sort (folderEntries.begin(), folderEntries.end(),
                   [defaultFirst] (const auto& a, const auto& b) { return presetEntryNameLess (a, b, defaultFirst); });
    }

    std::sort (groups.looseEntries.begin(), groups.looseEntries.end(), presetEntryIdLess);

    if (groups.folders.empty() && groups.looseEntries.empty())
        groups.looseEntries.push_back ({ defaultPresetId, "Default", true });

    return groups;
}
} // namespace quor
