#include "ui/editor/PluginEditor.h"

// The A/B state menu, the state clipboard, clicks and keyboard commands.

void QuorAudioProcessorEditor::openStateMenu (int, quor::ui::BarButton&) { }

void QuorAudioProcessorEditor::closeStateMenu()
{
    if (auto* box = stateMenuCallout.getComponent())
        box->dismiss();
    stateMenuCallout = nullptr;
}

void QuorAudioProcessorEditor::copySlotToOther (int, int) { }

bool QuorAudioProcessorEditor::copyStateToClipboard (int) { return false; }

bool QuorAudioProcessorEditor::pasteStateFromClipboard (int) { return false; }

void QuorAudioProcessorEditor::resetSlot (int) { }

void QuorAudioProcessorEditor::refreshSlotFromProcessor (int) { }

void QuorAudioProcessorEditor::flashSlotButton (int) { }

void QuorAudioProcessorEditor::flashControl (juce::Component&, float) { }

void QuorAudioProcessorEditor::updateShortcutsButton()
{
    shortcutsButton.setToggleState (processorRef.uiShortcutsEnabled.load(), juce::dontSendNotification);
    shortcutsButton.repaint();
}

void QuorAudioProcessorEditor::toggleHelpPanel() { }

void QuorAudioProcessorEditor::buttonClicked (juce::Button*) { }

void QuorAudioProcessorEditor::autoReleaseClicked() { }

void QuorAudioProcessorEditor::detectorClicked() { }

void QuorAudioProcessorEditor::kneeClicked() { }

void QuorAudioProcessorEditor::modeClicked() { }

void QuorAudioProcessorEditor::openManualPage() { }

void QuorAudioProcessorEditor::openWebsitePage() { }

void QuorAudioProcessorEditor::handleCommandMessage (int) { }
