/*
 * Runs the preset browser's save and delete flows as chains of steps. Each step starts from a
 * posted message or from a dialog's callback that holds only a weak reference, so a browser
 * deleted in between ends the chain silently. Saving goes from request to name dialog, name check
 * and an optional overwrite prompt, then saves, rescans and loads the new preset. Deleting goes
 * from request to id checks and a confirmation prompt, then deletes, rescans and loads the
 * default. Failures end in an OK-only dialog, with text from the save status or a fixed message.
 */
#include "ui/editor/PresetBrowser.h"

#include "presets/PresetFolderScan.h"
#include "ui/dialogs/DialogFunctions.h"

// The preset browser's save and delete flows.

namespace
{
// Shared by the name check after the dialog and by the invalidName save status, so both failures
// read the same.
const char* const invalidNameText =
    "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces.";

struct SaveFailureText
{
    const char* title;
    const char* text;
};

// Maps a failed save's status to a dialog title and text; ok and any unlisted status fall through
// to "Save Failed" with no text.
SaveFailureText saveFailureText (quor::PresetSaveStatus status)
{
    switch (status)
    {
        case quor::PresetSaveStatus::invalidName:
            return { "Invalid Name", invalidNameText };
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
} // namespace

void PresetBrowser::requestSavePreset()
{
    if (onListOpening)
        onListOpening();

    if (isClosing)
        return;

    // Built on demand so that shownPresetId can check the slot's id against a real list.
    if (! presetListBuilt)
        rescanPresets();

    // The name dialog opens from a posted message, after the current click has finished; the weak
    // reference drops it if the browser is gone by then.
    juce::MessageManager::callAsync (
        [safeThis = juce::WeakReference<PresetBrowser> (this)]
        {
            if (safeThis != nullptr)
                safeThis->showSavePresetDialog();
        });
}

void PresetBrowser::showSavePresetDialog()
{
    const auto id = shownPresetId (processor.activeSlot());
    juce::String proposal = "My Preset";

    // Proposes the shown id's last path part: "User/Warm" proposes "Warm", an id without a slash
    // is proposed whole, and an empty id or the default id (in any letter case) keeps "My Preset".
    if (id.isNotEmpty() && ! id.equalsIgnoreCase (quor::defaultPresetId))
        proposal = id.containsChar ('/') ? id.fromLastOccurrenceOf ("/", false, false) : id;

    const juce::WeakReference<PresetBrowser> safeThis (this);
    ZavDialog::showPresetNameDialog (&editor, "Save Preset", "Enter a name for the new preset", proposal,
                                     [safeThis] (int result, const juce::String& text)
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->savePresetNameEntered (result, text);
                                     });
}

void PresetBrowser::savePresetNameEntered (int result, const juce::String& text)
{
    // Any result but 1 is a cancel and only repaints.
    if (result != 1)
    {
        editor.repaint();
        return;
    }

    juce::String cleaned, message;
    const auto valid = quor::sanitisePresetName (text, cleaned, message);

    // A name the file rules refuse (such as "a..b") is as invalid to the user as a reserved one.
    const auto file = valid && presetManager != nullptr ? presetManager->getUserPresetFile (cleaned) : juce::File();

    if (! valid || (presetManager != nullptr && file.getFullPathName().isEmpty()))
    {
        ZavDialog::showConfirmDialog (&editor, "Invalid Name", invalidNameText, "OK", "", [] (int) {});
        editor.repaint();
        return;
    }

    // A new name saves at once; an existing file asks first, and the prompt's callback keeps its
    // own copy of the cleaned name because this call has returned by the time it runs.
    if (! existsAsRegularFile (file))
    {
        savePresetAs (cleaned);
        editor.repaint();
        return;
    }

    const juce::WeakReference<PresetBrowser> safeThis (this);
    ZavDialog::showConfirmDialog (&editor, "Overwrite Preset", "\"" + cleaned + "\" already exists. Overwrite it?",
                                  "Overwrite", "Cancel",
                                  [safeThis, cleaned] (int answer)
                                  {
                                      if (safeThis == nullptr)
                                          return;

                                      if (answer == 1)
                                          safeThis->savePresetAs (cleaned);

                                      safeThis->editor.repaint();
                                  });
}

void PresetBrowser::savePresetAs (const juce::String& name)
{
    // Checked again because this can run from an overwrite prompt answered after the editor began
    // closing.
    if (isClosing || presetManager == nullptr)
        return;

    juce::String newId;
    const auto result = presetManager->savePreset (name, newId);

    if (result.status == quor::PresetSaveStatus::ok)
    {
        // Rescanned before loading so the new id is in the list when the display resolves it;
        // otherwise the display would fall back to the default.
        rescanPresets();
        loadPreset (newId);
        return;
    }

    const auto failure = saveFailureText (result.status);
    ZavDialog::showConfirmDialog (&editor, failure.title, failure.text, "OK", "", [] (int) {});
}

void PresetBrowser::requestDeleteCurrentPreset()
{
    if (onListOpening)
        onListOpening();

    if (isClosing)
        return;

    if (! presetListBuilt)
        rescanPresets();

    const auto id = shownPresetId (processor.activeSlot());
    const juce::WeakReference<PresetBrowser> safeThis (this);

    auto postNotice = [safeThis] (const juce::String& text)
    {
        juce::MessageManager::callAsync (
            [safeThis, text]
            {
                if (safeThis != nullptr)
                    ZavDialog::showConfirmDialog (&safeThis->editor, "Delete Preset", text, "OK", "", [] (int) {});
            });
    };

    if (id.isEmpty())
    {
        postNotice ("No preset selected. Select a preset to delete.");
        return;
    }

    // Factory presets are refused before any prompt, so only user presets reach the confirmation.
    if (quor::isFactoryPresetId (id))
    {
        postNotice ("Factory presets cannot be deleted.");
        return;
    }

    juce::String folder, name;

    // An id that does not split into folder and name is shown whole in the prompt; the deletion
    // itself uses the full id.
    if (! quor::splitPresetId (id, folder, name))
        name = id;

    juce::MessageManager::callAsync (
        [safeThis, name, id]
        {
            if (safeThis != nullptr)
                safeThis->confirmDeletePreset (name, id);
        });
}

void PresetBrowser::confirmDeletePreset (const juce::String& name, const juce::String& id)
{
    // The editor may have begun closing between the post and this call; then no prompt opens.
    if (isClosing)
        return;

    const juce::WeakReference<PresetBrowser> safeThis (this);
    ZavDialog::showConfirmDialog (&editor, "Delete Preset",
                                  "Are you sure you want to permanently delete\n\"" + name + "\"?", "Delete", "Cancel",
                                  [safeThis, id] (int result)
                                  {
                                      if (safeThis != nullptr)
                                          safeThis->deletePresetConfirmed (result, id);
                                  });
}

void PresetBrowser::deletePresetConfirmed (int result, const juce::String& id)
{
    if (presetManager == nullptr)
        return;

    if (result == 1)
    {
        // A failed delete stops here: no rescan, no repaint, and the shown preset stays.
        if (! presetManager->deletePreset (id))
        {
            ZavDialog::showConfirmDialog (&editor, "Delete Preset", "Delete failed.", "OK", "", [] (int) {});
            return;
        }

        rescanPresets();
        // After the list has dropped the deleted preset, the slot moves to the default.
        loadPreset (quor::defaultPresetId);
    }

    editor.repaint();
}
