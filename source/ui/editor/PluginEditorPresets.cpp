#include "ui/editor/PluginEditor.h"

// The preset browser and the save and delete flows.

void scanPresetFolder (const juce::File& folder, const juce::File& root, std::vector<juce::String>& ids)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;

    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
    {
        if (child.isDirectory())
        {
            scanPresetFolder (child, root, ids);
        }
        else if (child.hasFileExtension (".zav"))
        {
            auto id = child.getRelativePathFrom (root).replace ("\\", "/");
            const int extension = id.lastIndexOf (".zav");
            if (extension >= 0)
                id = id.substring (0, extension);
            ids.push_back (id);
        }
    }
}

bool splitPresetId (const juce::String& id, juce::String& folder, juce::String& name)
{
    const int i = id.indexOfChar ('/');
    if (i <= 0 || i >= id.length() - 1)
        return false;
    folder = id.substring (0, i);
    name = id.fromLastOccurrenceOf ("/", false, false);
    return folder.isNotEmpty() && name.isNotEmpty();
}

void QuorAudioProcessorEditor::rescanPresets()
{
    if (presetManager == nullptr)
        return;

    presetList.clear();
    const auto root = presetManager->rootFolder;
    if (root.getFullPathName().isEmpty() || ! root.exists())
        (void) root.createDirectory();

    std::vector<juce::String> ids;
    scanPresetFolder (root, root, ids);
    for (const auto& id : ids)
        presetList.push_back ({ id, id, id.startsWithIgnoreCase ("Factory/") });
    std::sort (presetList.begin(), presetList.end(), quor::presetEntryIdNaturalLess);
    presetListBuilt = true;
}

QuorAudioProcessorEditor::PresetFolderGroups QuorAudioProcessorEditor::groupPresetsByFolder() const { return {}; }

void QuorAudioProcessorEditor::stepPreset (int) { }

void QuorAudioProcessorEditor::togglePresetCallout() { }

void QuorAudioProcessorEditor::openPresetCallout() { }

void QuorAudioProcessorEditor::closePresetCallout()
{
    if (auto* box = presetCallout.getComponent())
        box->dismiss();
    presetCallout = nullptr;
}

void QuorAudioProcessorEditor::loadPreset (const juce::String&) { }

void QuorAudioProcessorEditor::refreshControlsFromParameters() { }

void QuorAudioProcessorEditor::updatePresetDisplay()
{
    if (presetList.empty())
    {
        presetDisplay.getProperties().set ("presetName", "Default");
        presetDisplay.setButtonText (" Default ");
        return;
    }

    const int slot = processorRef.isActiveSlotA() ? 0 : 1;
    auto id = presetPaths[slot];
    const auto listed = [this] (const juce::String& wanted)
    {
        return std::any_of (presetList.begin(), presetList.end(),
                            [&wanted] (const auto& entry) { return entry.id.equalsIgnoreCase (wanted); });
    };
    if (id.isEmpty() || ! listed (id))
    {
        id = listed ("Factory/Default") ? juce::String ("Factory/Default") : presetList.front().id;
        presetPaths[slot] = id;
    }

    juce::String folder, name;
    if (! splitPresetId (id, folder, name))
        name = id;
    if (slotDirtyCache[slot].load())
        name << " *";

    presetDisplay.getProperties().set ("presetName", name);
    presetDisplay.setButtonText (" " + name + " ");
}

void QuorAudioProcessorEditor::requestSavePreset() { }

void QuorAudioProcessorEditor::showSavePresetDialog() { }

void QuorAudioProcessorEditor::savePresetNameEntered (int, const juce::String&) { }

void QuorAudioProcessorEditor::savePresetAs (const juce::String&) { }

void QuorAudioProcessorEditor::requestDeleteCurrentPreset() { }

void QuorAudioProcessorEditor::confirmDeletePreset (const juce::String&, const juce::String&) { }

void QuorAudioProcessorEditor::deletePresetConfirmed (int, const juce::String&) { }
