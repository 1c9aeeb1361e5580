#pragma once

#include <juce_core/juce_core.h>

namespace ZavDialog
{
/** One row of the preset callout, built by the editor. */
struct PresetCalloutRow
{
    enum Type : int
    {
        folderHeader = 0,
        preset = 1,
        separator = 2,
        savePreset = 3,
        deleteCurrentPreset = 4
    };

    int type = preset;
    /** Preset id of a preset row, folder name of a header row, empty otherwise. */
    juce::String id;
    /** The preset's name, or the folder name in upper case. */
    juce::String text;
    /** The preset is the one loaded in the active slot. */
    bool isCurrent = false;
    /** The id starts with "Factory/" ignoring case. */
    bool isFactory = false;

    /** The key a header row's expansion state is stored under: its id, else its text. */
    [[nodiscard]] juce::String folderKey() const { return id.isNotEmpty() ? id : text; }
};
} // namespace ZavDialog
