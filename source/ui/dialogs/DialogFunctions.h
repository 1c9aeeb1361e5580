#pragma once

#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/PresetNameContent.h"

#include <functional>

namespace ZavDialog
{
/** Asks a question inside `editor` (an EmbeddedDialogOwner): onResult gets 1 for the ok button
    or Return, 0 for cancel or Escape. An empty cancelText shows the ok button alone. Without an
    editor nothing is shown and onResult is never called. */
void showConfirmDialog (juce::Component* editor, const juce::String& title, const juce::String& message,
                        const juce::String& okText, const juce::String& cancelText, std::function<void (int)> onResult);

/** Asks for a preset name inside `editor`, proposing `initialText` fully selected. onResult gets
    the result (1 confirm, 0 cancel) and the field's text at that moment. */
void showPresetNameDialog (juce::Component* editor, const juce::String& title, const juce::String& hint,
                           const juce::String& initialText, std::function<void (int, const juce::String&)> onResult);

/** Wires the buttons to `result` and puts the content's look-and-feel on the host. */
void configureConfirmContent (ConfirmContent* content, juce::Component* host, std::function<void (int)> result);

/** Wires the buttons and Return to `result`, puts the content's look-and-feel on the host and
    gives the text field the focus with its whole text selected. */
void configurePresetNameContent (PresetNameContent* content, juce::Component* host, std::function<void (int)> result);
} // namespace ZavDialog
