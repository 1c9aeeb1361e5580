#pragma once

#include "presets/PresetManager.h"

#include <map>
#include <vector>

namespace quor
{
/** Splits an id at its first "/" and last "/" into a folder and a name; true when both exist. */
bool splitPresetId (const juce::String& id, juce::String& folder, juce::String& name);

/** The presets below the manager's root that their own ids load, in id order; makes the root
    when it is missing. */
[[nodiscard]] std::vector<PresetListEntry> listLoadablePresets (const PresetManager& manager);

/** A preset list grouped for the list call-out: by the folder before the first "/" (entries
    named by their last part), and the ids without a folder. */
struct PresetFolderGroups
{
    std::map<juce::String, std::vector<PresetListEntry>> folders;
    std::vector<PresetListEntry> looseEntries;
};

/** Groups `entries` by folder, each group in name order ("Factory/Default" first in Factory); an
    empty list gives one loose "Factory/Default". */
[[nodiscard]] PresetFolderGroups groupPresetsByFolder (const std::vector<PresetListEntry>& entries);
} // namespace quor
