#include "ui/editor/PluginEditor.h"

#include "presets/PresetFolderScan.h"
#include "ui/dialogs/DialogFunctions.h"
#include "ui/dialogs/PresetCalloutContent.h"

// The preset browser and the save and delete flows.

namespace
{
const juce::String defaultPresetId { "Factory/Default" };

constexpr int calloutRowHeight = 28;

bool existsAsRegularFile (const juce::File& file) { return file.getFullPathName().isNotEmpty() && file.existsAsFile(); }

bool isFactoryId (const juce::String& id) { return id.startsWithIgnoreCase ("Factory/"); }

struct SaveFailureText
{
    const char* title;
    const char* text;
};

SaveFailureText saveFailureText (quor::PresetSaveStatus status)
{
    switch (status)
    {
        case quor::PresetSaveStatus::invalidName:
            return {
                "Invalid Name",
                "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces."
            };
        case quor::PresetSaveStatus::presetFolderError:
            return { "Preset Folder Error", "The preset folder could not be created." };
        case quor::PresetSaveStatus::noWriteAccess:
            return { "No Write Access", "This preset location is not writable. Check folder permissions." };
        case quor::PresetSaveStatus::temporaryFileError:
            return { "Temporary File Error", "A temporary preset file could not be created." };
        case quor::PresetSaveStatus::writeError:
            return { "Write Error", "The preset data could not be written to disk." };
        case quor::PresetSaveStatus::commitError:
            return { "Commit Error", "The preset file could not replace the target file." };
        case quor::PresetSaveStatus::serialiseFailed:
            return { "Save Failed", "The preset could not be saved." };
        case quor::PresetSaveStatus::ok:
        default:
            return { "Save Failed", "" };
    }
}

const char* const invalidNameText =
    "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces.";
} // namespace

//==============================================================================
void QuorAudioProcessorEditor::rescanPresets()
{
    if (presetManager == nullptr)
        return;

    presetList = quor::listLoadablePresets (*presetManager);
    presetListBuilt = true;
}

void QuorAudioProcessorEditor::stepPreset (int step)
{
    if (presetLoadBusy)
        return;

    if (! presetListBuilt)
        rescanPresets();

    if (presetList.empty())
        return;

    const auto n = static_cast<int> (presetList.size());
    auto current = presetPaths[processorRef.activeSlot()];

    if (current.isEmpty())
        current = presetList.front().id;

    // An exact match first: ids that differ only in case are different files here.
    auto index = -1;

    for (int i = 0; i < n && index < 0; ++i)
        if (presetList[static_cast<size_t> (i)].id == current)
            index = i;

    for (int i = 0; i < n && index < 0; ++i)
        if (presetList[static_cast<size_t> (i)].id.equalsIgnoreCase (current))
            index = i;

    index = juce::jmax (index, 0);
    const auto next = ((n + index + step) % n + n) % n;
    loadPreset (presetList[static_cast<size_t> (next)].id);
}

void QuorAudioProcessorEditor::togglePresetCallout()
{
    if (isClosing)
        return;

    if (presetCallout != nullptr)
    {
        closePresetCallout();
        startCalloutReopenLockout();
        return;
    }

    if (! isCalloutReopenLocked())
        openPresetCallout();
}

void QuorAudioProcessorEditor::openPresetCallout()
{
    stateMenu.close();

    if (isClosing || presetLoadBusy)
        return;

    if (! presetListBuilt)
        rescanPresets();

    if (presetManager == nullptr)
        return;

    if (presetCallout != nullptr)
    {
        closePresetCallout();
        startCalloutReopenLockout();
        return;
    }

    auto groups = quor::groupPresetsByFolder (presetList);

    std::vector<juce::String> folderNames;
    for (const auto& group : groups.folders)
        folderNames.push_back (group.first);

    std::sort (folderNames.begin(), folderNames.end(), quor::folderNameLess);
    const auto factory = std::find_if (folderNames.begin(), folderNames.end(),
                                       [] (const auto& name) { return name.equalsIgnoreCase ("Factory"); });

    if (factory != folderNames.end())
        std::rotate (folderNames.begin(), factory, std::next (factory));

    using Row = ZavDialog::PresetCalloutRow;
    const auto activeId = presetPaths[processorRef.activeSlot()];
    std::vector<Row> rows;
    rows.reserve (256);
    auto visibleRows = 0;

    for (const auto& folder : folderNames)
    {
        rows.push_back ({ Row::folderHeader, folder, folder.toUpperCase(), false, false });
        ++visibleRows;
        const auto expansion = folderExpanded.find (folder);
        const auto expanded = expansion == folderExpanded.end() || expansion->second;

        for (const auto& entry : groups.folders[folder])
        {
            rows.push_back ({ Row::preset, entry.id, entry.name, entry.id == activeId, isFactoryId (entry.id) });

            if (expanded)
                ++visibleRows;
        }
    }

    rows.push_back ({ Row::separator, {}, {}, false, false });
    rows.push_back ({ Row::savePreset, {}, {}, false, false });
    rows.push_back ({ Row::deleteCurrentPreset, {}, {}, false, false });
    visibleRows += 3;

    const auto deleteEnabled = ! isFactoryId (activeId);
    juce::Component::SafePointer<QuorAudioProcessorEditor> safeThis (this);

    auto content = std::make_unique<ZavDialog::PresetCalloutContent> (
        std::move (rows),
        [safeThis] (const juce::String& id)
        {
            if (safeThis != nullptr)
                safeThis->loadPreset (id);
        },
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->requestSavePreset();
        },
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->requestDeleteCurrentPreset();
        },
        deleteEnabled, &folderExpanded,
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->closePresetCallout();
        });

    headerBar.holdPresetHighlight();

    const auto h = juce::jmin (calloutRowHeight * visibleRows, 392) + 8;
    const auto bounds = headerBar.presetListArea (h);
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    auto* contentComponent = content.get();
    contentComponent->setSize (w, h);

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), { x, y, w, 1 }, this);

    if (calloutLookAndFeel != nullptr)
        box.setLookAndFeel (calloutLookAndFeel.get());

    box.setArrowSize (0.0f);
    box.addComponentListener (this);

    box.setBounds (bounds);
    contentComponent->calloutPosition = { x, y };
    contentComponent->calloutWidth = juce::jmax (w, 1);
    contentComponent->hasCalloutPosition = true;

    juce::Component::SafePointer<juce::CallOutBox> safeBox (&box);

    for (auto delayMs : { 1, 30 })
    {
        juce::Timer::callAfterDelay (delayMs,
                                     [safeBox, bounds]
                                     {
                                         if (safeBox != nullptr)
                                             safeBox->setBounds (bounds);
                                     });
    }

    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, 150);

    presetCallout = &box;
    updateZOrder();
}

void QuorAudioProcessorEditor::closePresetCallout()
{
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        if (isClosing)
            return;

        juce::MessageManager::callAsync (
            [safeThis = juce::Component::SafePointer<QuorAudioProcessorEditor> (this)]
            {
                if (safeThis != nullptr)
                    safeThis->closePresetCallout();
            });
        return;
    }

    if (auto* box = presetCallout.getComponent())
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->removeComponentListener (this);
        box->setLookAndFeel (nullptr);
        box->dismiss();
    }

    presetCallout = nullptr;

    if (isClosing)
    {
        headerBar.repaintPresetButtons();
    }
    else
    {
        refreshPresetBarHover();
    }
}

void QuorAudioProcessorEditor::loadPreset (const juce::String& requestedId)
{
    if (isClosing || presetManager == nullptr || requestedId.isEmpty() || presetLoadBusy)
        return;

    presetLoadBusy = true;
    const juce::ScopeGuard clearBusy { [this] { presetLoadBusy = false; } };

    suppressParameterFeedback();
    const auto slot = processorRef.activeSlot();
    auto* bypass = parameter (quor::ParamIds::bypassOn);
    const auto wasBypassed = bypass != nullptr && bypass->getValue() > 0.5f;

    auto id = requestedId;
    auto file = presetManager->resolvePresetFile (id);

    if (! existsAsRegularFile (file))
    {
        const auto fallback = presetManager->resolvePresetFile (defaultPresetId);

        if (existsAsRegularFile (fallback))
        {
            id = defaultPresetId;
            file = fallback;
        }
    }

    if (! existsAsRegularFile (file))
    {
        presetPaths[slot] = defaultPresetId;
        updatePresetDisplay();
        return;
    }

    presetManager->loadPresetFile (file);

    // A preset never changes the bypass. Put it back before the engine takes the new values, so
    // a bypassed signal never sees the file's bypass state, not even for one block.
    if (bypass != nullptr)
    {
        const auto target = wasBypassed ? 1.0f : 0.0f;

        if (bypass->getValue() != target)
            bypass->setValueNotifyingHost (target);
    }

    processorRef.applyParametersNow();
    refreshControlsFromParameters();

    presetPaths[slot] = id;
    processorRef.setSlotPresetPath (slot, id);

    headerBar.flashPresetDisplay();

    processorRef.captureBaseline (slot);
    slotDirtyCache[slot] = processorRef.isSlotDirty (slot);
    updatePresetDisplay();
    updateDualMonoButton();
    processorRef.updateHostDisplay();
}

void QuorAudioProcessorEditor::refreshControlsFromParameters()
{
    const auto infoVisible = static_cast<bool> (processorRef.apvts.state.getProperty ("uiInfoPanelVisible", false));
    headerBar.showInfoOn (infoVisible);
    infoPanel.setVisible (infoVisible);
    bypassCover.toFront (false);

    if (infoVisible)
        bringToFrontWithFocus (infoPanel);

    const auto safeIndex = juce::jlimit (0, 2, static_cast<int> (std::lround (rawValue (quor::ParamIds::safeMode))));
    static const char* const safeTexts[] = { "OFF", "SAFE", "AGGRO" };
    safeButton.getProperties().set ("modeIndex", safeIndex);
    safeButton.setButtonText (safeTexts[safeIndex]);
    safeButton.repaint();

    const auto trafoOn = rawValue (quor::ParamIds::trafoOn) > 0.5f;
    trafoValue = trafoOn ? 1.0f : 0.0f;
    trafoButton.setToggleState (trafoOn, juce::dontSendNotification);
    trafoButton.repaint();

    if (parameter (quor::ParamIds::autoGainOn) != nullptr)
    {
        autoGainButton.setToggleState (rawValue (quor::ParamIds::autoGainOn) > 0.5f, juce::dontSendNotification);
        autoGainButton.repaint();
    }

    updateDualMonoButton();
    updateAutoReleaseButton();
    updateModeButtonText();

    const auto mode = juce::jlimit (0, 3, static_cast<int> (std::lround (rawValue (quor::ParamIds::mode))));

    for (int i = 0; i < 3; ++i)
        modeBackgrounds[i].fadeTo (mode == i + 1 ? 1.0f : 0.0f);

    updateDetectorButtonText();
    updateKneeButtonText();
    updateZOrder();
}

void QuorAudioProcessorEditor::updatePresetDisplay()
{
    if (presetList.empty())
    {
        headerBar.showPresetName ("Default");
        return;
    }

    const int slot = processorRef.activeSlot();
    auto id = presetPaths[slot];
    const auto listed = [this] (const juce::String& wanted)
    {
        return std::any_of (presetList.begin(), presetList.end(),
                            [&wanted] (const auto& entry) { return entry.id.equalsIgnoreCase (wanted); });
    };

    if (id.isEmpty() || ! listed (id))
    {
        id = listed (defaultPresetId) ? defaultPresetId : presetList.front().id;
        presetPaths[slot] = id;
    }

    juce::String folder, name;

    if (! quor::splitPresetId (id, folder, name))
        name = id;

    if (slotDirtyCache[slot].load())
        name << " *";

    headerBar.showPresetName (name);
}

//==============================================================================
void QuorAudioProcessorEditor::requestSavePreset()
{
    stateMenu.close();

    if (isClosing)
        return;

    if (! presetListBuilt)
        rescanPresets();

    juce::MessageManager::callAsync (
        [safeThis = juce::Component::SafePointer<QuorAudioProcessorEditor> (this)]
        {
            if (safeThis != nullptr)
                safeThis->showSavePresetDialog();
        });
}

void QuorAudioProcessorEditor::showSavePresetDialog()
{
    const auto id = presetPaths[processorRef.activeSlot()];
    juce::String proposal = "My Preset";

    if (id.isNotEmpty() && ! id.equalsIgnoreCase (defaultPresetId))
        proposal = id.containsChar ('/') ? id.fromLastOccurrenceOf ("/", false, false) : id;

    juce::Component::SafePointer<QuorAudioProcessorEditor> safeThis (this);
    ZavDialog::showPresetNameDialog (this, "Save Preset", "Enter a name for the new preset", proposal,
                                     [safeThis] (int result, const juce::String& text)
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->savePresetNameEntered (result, text);
                                     });
}

void QuorAudioProcessorEditor::savePresetNameEntered (int result, const juce::String& text)
{
    if (result != 1)
    {
        repaint();
        return;
    }

    juce::String cleaned, message;
    const auto valid = quor::sanitisePresetName (text, cleaned, message);

    // A name the file rules refuse (such as "a..b") is as invalid to the user as a reserved one.
    const auto file = valid && presetManager != nullptr ? presetManager->getUserPresetFile (cleaned) : juce::File();

    if (! valid || (presetManager != nullptr && file.getFullPathName().isEmpty()))
    {
        ZavDialog::showConfirmDialog (this, "Invalid Name", invalidNameText, "OK", "", [] (int) {});
        repaint();
        return;
    }

    if (! existsAsRegularFile (file))
    {
        savePresetAs (cleaned);
        repaint();
        return;
    }

    juce::Component::SafePointer<QuorAudioProcessorEditor> safeThis (this);
    ZavDialog::showConfirmDialog (this, "Overwrite Preset", "\"" + cleaned + "\" already exists. Overwrite it?",
                                  "Overwrite", "Cancel",
                                  [safeThis, cleaned] (int answer)
                                  {
                                      if (safeThis == nullptr)
                                          return;

                                      if (answer == 1)
                                          safeThis->savePresetAs (cleaned);

                                      safeThis->repaint();
                                  });
}

void QuorAudioProcessorEditor::savePresetAs (const juce::String& name)
{
    if (isClosing || presetManager == nullptr)
        return;

    juce::String newId;
    const auto result = presetManager->savePreset (name, newId);

    if (result.status == quor::PresetSaveStatus::ok)
    {
        rescanPresets();
        loadPreset (newId);
        return;
    }

    const auto failure = saveFailureText (result.status);
    ZavDialog::showConfirmDialog (this, failure.title, failure.text, "OK", "", [] (int) {});
}

void QuorAudioProcessorEditor::requestDeleteCurrentPreset()
{
    stateMenu.close();

    if (isClosing)
        return;

    if (! presetListBuilt)
        rescanPresets();

    const auto id = presetPaths[processorRef.activeSlot()];
    juce::Component::SafePointer<QuorAudioProcessorEditor> safeThis (this);

    auto postNotice = [safeThis] (const juce::String& text)
    {
        juce::MessageManager::callAsync (
            [safeThis, text]
            {
                if (safeThis != nullptr)
                    ZavDialog::showConfirmDialog (safeThis.getComponent(), "Delete Preset", text, "OK", "",
                                                  [] (int) {});
            });
    };

    if (id.isEmpty())
    {
        postNotice ("No preset selected. Select a preset to delete.");
        return;
    }

    if (isFactoryId (id))
    {
        postNotice ("Factory presets cannot be deleted.");
        return;
    }

    juce::String folder, name;

    if (! quor::splitPresetId (id, folder, name))
        name = id;

    juce::MessageManager::callAsync (
        [safeThis, name, id]
        {
            if (safeThis != nullptr)
                safeThis->confirmDeletePreset (name, id);
        });
}

void QuorAudioProcessorEditor::confirmDeletePreset (const juce::String& name, const juce::String& id)
{
    if (isClosing)
        return;

    juce::Component::SafePointer<QuorAudioProcessorEditor> safeThis (this);
    ZavDialog::showConfirmDialog (this, "Delete Preset",
                                  "Are you sure you want to permanently delete\n\"" + name + "\"?", "Delete", "Cancel",
                                  [safeThis, id] (int result)
                                  {
                                      if (safeThis != nullptr)
                                          safeThis->deletePresetConfirmed (result, id);
                                  });
}

void QuorAudioProcessorEditor::deletePresetConfirmed (int result, const juce::String& id)
{
    if (presetManager == nullptr)
        return;

    if (result == 1)
    {
        if (! presetManager->deletePreset (id))
        {
            ZavDialog::showConfirmDialog (this, "Delete Preset", "Delete failed.", "OK", "", [] (int) {});
            return;
        }

        rescanPresets();
        loadPreset (defaultPresetId);
    }

    repaint();
}
