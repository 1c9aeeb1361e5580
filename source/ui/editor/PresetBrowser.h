#pragma once

#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/HeaderBar.h"

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <vector>

/** Preset browsing in the editor: the preset list, stepping with "<" and ">", the list call-out
    with its reopen lockout, loading, the save and delete flows, and the preset display's name and
    dirty mark. The browser shows its own copy of each slot's preset id, read from the processor's
    slots and written back by every load that applies a file. */
class PresetBrowser
{
public:
    /** `editor` hosts the call-out and the dialogs (it is an EmbeddedDialogOwner); `boxListener`
        hears of the call-out being shown, hidden and deleted; `editorClosing` is read before
        anything is opened, loaded or posted. */
    PresetBrowser (QuorAudioProcessor& processor, juce::Component& editor, quor::HeaderBar& headerBar,
                   juce::ComponentListener& boxListener, const std::atomic<bool>& editorClosing);
    ~PresetBrowser();

    /** Called before the list opens (to close other menus). */
    std::function<void()> onListOpening;
    /** Called once the list is up (to restack the editor). */
    std::function<void()> onListOpened;
    /** Called before a load changes any parameter. */
    std::function<void()> onLoading;
    /** Called once a load has applied the file's parameters (to refresh the controls). */
    std::function<void()> onPresetApplied;

    /** The look-and-feel of the list's box; null for the default. */
    void setListLookAndFeel (juce::LookAndFeel* lookAndFeel) noexcept { listLookAndFeel = lookAndFeel; }

    //==============================================================================
    /** Scans the preset folders again. */
    void rescanPresets();
    /** The presets "<" and ">" step through, in id order. */
    [[nodiscard]] const std::vector<quor::PresetListEntry>& getPresetList() const noexcept { return presetList; }
    /** Loads the preset `step` places from the shown one, wrapping. */
    void stepPreset (int step);
    /** The preset display's click: opens or closes the list, unless a load is under way. */
    void presetDisplayClicked();
    /** Opens the list, or closes it and starts the reopen lockout. */
    void togglePresetCallout();
    void openPresetCallout();
    /** Any thread; re-posts itself to the message thread. */
    void closePresetCallout();
    /** The list's box while it is open, else null. */
    [[nodiscard]] juce::CallOutBox* getPresetCallout() const noexcept
    {
        return dynamic_cast<juce::CallOutBox*> (presetCallout.getComponent());
    }
    /** Forgets `component` when it is the list's box (it is being deleted). */
    void forget (juce::Component& component) noexcept;
    /** Lets the header's preset buttons follow the mouse again once the list has gone. */
    void refreshPresetBarHover();
    /** Holds the list shut for 220 ms, so that the click that closed it cannot reopen it. */
    void startCalloutReopenLockout();
    [[nodiscard]] bool isCalloutReopenLocked() const;

    /** Loads a preset into the active slot; a missing file loads "Factory/Default". The bypass
        stays as it is. */
    void loadPreset (const juce::String& id);

    //==============================================================================
    /** Notes the dirty mark to show for a slot; any thread. True when the mark changed. */
    bool noteDirty (int slot, bool dirty) noexcept;
    /** Re-reads a slot's preset id and dirty flag from the processor and shows the active slot. */
    void refreshSlotFromProcessor (int slot);
    /** Shows the active slot's preset name, with " *" when it changed since the preset loaded. */
    void updatePresetDisplay();
    /** The id the display shows for a slot: the slot's id, or "Factory/Default" (else the first
        listed) when the list lacks it or a load found no file for it. */
    [[nodiscard]] juce::String shownPresetId (int slot);

    //==============================================================================
    /** Asks for a name and saves the live state as a user preset, asking before overwriting. */
    void requestSavePreset();
    void showSavePresetDialog();
    /** Asks before deleting the shown user preset, then loads "Factory/Default". */
    void requestDeleteCurrentPreset();

private:
    [[nodiscard]] static bool existsAsRegularFile (const juce::File& file);
    /** Takes a slot's preset id from the processor as the one to show. */
    void takeSlotPresetId (int slot);

    void savePresetNameEntered (int result, const juce::String& text);
    void savePresetAs (const juce::String& name);
    void confirmDeletePreset (const juce::String& name, const juce::String& id);
    void deletePresetConfirmed (int result, const juce::String& id);

    QuorAudioProcessor& processor;
    juce::Component& editor;
    quor::HeaderBar& headerBar;
    juce::ComponentListener& boxListener;
    const std::atomic<bool>& isClosing;
    quor::PresetManager* const presetManager;
    juce::LookAndFeel* listLookAndFeel = nullptr;

    std::vector<quor::PresetListEntry> presetList;
    bool presetListBuilt = false;
    std::map<juce::String, bool> folderExpanded;
    bool presetLoadBusy = false;
    // Held as a plain component: while the box is being deleted it no longer casts to a call-out
    // box, and the editor must still recognise it then to forget it.
    juce::Component::SafePointer<juce::Component> presetCallout;
    /** Empty until the list is first closed: a deadline never set locks nothing. */
    std::optional<juce::uint32> calloutReopenNotBefore;
    // The dirty mark shown per slot: a copy, because parameter changes inside the 250 ms after a
    // load or slot switch must leave the mark as it is while the processor's flag moves.
    std::atomic<bool> slotDirtyCache[2] { { false }, { false } };
    // The preset id shown per slot. It differs from the processor's only after a load that found
    // no file, not even the default's: that shows "Default" and leaves the slot as it was.
    juce::String presetPaths[2] { quor::defaultPresetId, quor::defaultPresetId };
    // The processor's ids as last read, so that the display sees when a restored state changes them.
    juce::String processorPresetPaths[2] { quor::defaultPresetId, quor::defaultPresetId };

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBrowser)
    JUCE_DECLARE_NON_COPYABLE (PresetBrowser)
};
