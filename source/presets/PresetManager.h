#pragma once

#include "presets/ApplicationDataFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quor
{
/** The preset every slot starts with and falls back to. */
inline constexpr const char* defaultPresetId = "Factory/Default";

/** True for the ids of the presets that ship with the plug-in, which are never deleted. */
[[nodiscard]] inline bool isFactoryPresetId (const juce::String& id) { return id.startsWithIgnoreCase ("Factory/"); }

/** Outcome of a save. The numbers are stable: the editor maps each to its own wording. */
enum class PresetSaveStatus : int
{
    ok = 0,
    invalidName = 1,
    presetFolderError = 2,
    noWriteAccess = 3,
    temporaryFileError = 4,
    writeError = 5,
    commitError = 6,
    serialiseFailed = 7
};

struct PresetSaveResult
{
    PresetSaveResult (PresetSaveStatus s, juce::String m)
        : status (s)
        , message (std::move (m))
    {
    }

    [[nodiscard]] bool wasOk() const noexcept { return status == PresetSaveStatus::ok; }

    PresetSaveStatus status;
    /** The library's own wording of a failure, for diagnosis; empty on success. */
    juce::String message;
};

/** One preset in the editor's lists. */
struct PresetListEntry
{
    juce::String id;
    /** The id itself in the flat list, the id's last part in the grouped lists. */
    juce::String name;
    bool isFactory = false;
};

/** Flat list order: ids by natural comparison. */
bool presetEntryIdNaturalLess (const PresetListEntry& a, const PresetListEntry& b);
/** Order inside one folder group: "Factory/Default" first when `defaultFirst`, then names. */
bool presetEntryNameLess (const PresetListEntry& a, const PresetListEntry& b, bool defaultFirst);
/** Order of the presets that lie directly in the preset root. */
bool presetEntryIdLess (const PresetListEntry& a, const PresetListEntry& b);
/** Order of the folder groups. */
bool folderNameLess (const juce::String& a, const juce::String& b);

/** Cleans and checks a typed preset name; false (cleaned empty, message set) when it cannot be
    a file name on macOS and Windows. */
bool sanitisePresetName (const juce::String& typed, juce::String& cleaned, juce::String& errorMessage);

/** Appends `tree` when it is a PARAM node, then those below it, depth first in document order. */
void collectParamNodes (const juce::ValueTree& tree, juce::Array<juce::ValueTree>& nodes);

/** The preset library: the preset folders, the factory presets written into them, and saving,
    loading and deleting preset files. Message thread only. */
class PresetManager
{
public:
    /** Creates the folders and, once per process, installs the factory presets. */
    PresetManager (juce::AudioProcessorValueTreeState& tree, const juce::String& productName);

    /** The file of a preset id; empty when the id is refused or a bare name has no file. */
    juce::File resolvePresetFile (const juce::String& presetId) const;

    /** The file a cleaned name is saved to; empty when the name is refused. */
    juce::File getUserPresetFile (const juce::String& cleanedName) const;

    /** Saves the live state as a user preset; `newPresetId` is set only on success. */
    PresetSaveResult savePreset (const juce::String& typedName, juce::String& newPresetId);

    PresetSaveResult prepareTargetFolder (const juce::File& target) const;

    /** Writes the live state to `target` through a temporary file; the target is never left
        half-written. */
    PresetSaveResult writePresetFile (const juce::File& target);

    /** Applies a preset file to the live parameters; an unreadable file changes nothing. */
    void loadPresetFile (const juce::File& file);

    /** Sets every usable PARAM node's value through the tree; true when any was applied. */
    bool applyParamNodes (const juce::ValueTree& tree);

    /** Deletes a preset below the root outside the Factory folder; true when deleted. */
    bool deletePreset (const juce::String& presetId);

    /** Writes one embedded factory preset; true when the target is in place afterwards. */
    static bool installFactoryPreset (const juce::String& fileName, const juce::File& target, bool overwrite);

    /** The embedded-resource identifier for the file name a resource was made from. */
    static juce::String resourceNameForFile (const juce::String& fileName);

    juce::AudioProcessorValueTreeState* const apvts;
    const juce::String productName;
    /** Application-data folder / "Zavrin" / product / "Presets"; empty without a base folder. */
    const juce::File rootFolder;
    const juce::File factoryFolder;
    const juce::File userFolder;

private:
    void installFactoryPresets();

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
} // namespace quor
