/*
 * Turns header clicks, A/B menu events and keyboard commands into editor actions.
 * wireHeaderAndMenus connects the header bar, the A/B menu and the preset browser once. After
 * that, the header's flash, info, slot and step callbacks and every keyboard command return early
 * once isClosing is set. Keyboard commands mostly go through the same paths a click takes, so both
 * stay in step. Slot changes start the feedback-suppression window before the processor switches,
 * so the parameter changes the switch causes leave the dirty mark alone.
 */
#include "ui/editor/PluginEditor.h"

#include "ui/editor/ParameterGestures.h"

// Clicks, keyboard commands and the slot refresh after the A/B menu.

namespace
{
namespace ids = quor::ParamIds;
using quor::isUserClick;
using quor::stepChoice;
using quor::toggleSwitch;
using quor::writeAsGesture;

/** Lays a pulsing overlay over `control`, in `parent`: the control's parent or one of its ancestors. */
void pulseOver (quor::ui::EphemeralOverlay& overlay, juce::Component& control, juce::Component& parent, float alpha,
                int pulses)
{
    // The overlay is shared between flashes and may still sit in another parent from an earlier
    // one, so it is moved only when the parent differs.
    if (overlay.getParentComponent() != &parent)
    {
        if (auto* old = overlay.getParentComponent())
            old->removeChildComponent (&overlay);
        parent.addAndMakeVisible (overlay);
    }

    // Maps the control's bounds into the parent's coordinates: a switch at (10, 5) inside a child
    // placed at (100, 200) gets (110, 205). This only works because parent is the control's parent
    // or an ancestor.
    overlay.setBounds (parent.getLocalArea (&control, control.getLocalBounds()));
    overlay.startPulses (alpha, 60, 260, pulses);
}

} // namespace
//==============================================================================
// Clicks and control callbacks.

void QuorAudioProcessorEditor::flashControl (juce::Component& control)
{
    clickFlash.setFillColour (juce::Colours::white);
    // Bar buttons carry their own per-corner radii, so the flash follows their shape; every other
    // control gets a 12-pixel rounded rectangle.
    if (auto* bar = dynamic_cast<quor::ui::BarButton*> (&control))
        clickFlash.setCornerRadii (bar->cornerRadii);
    else
        clickFlash.setCornerRadius (12.0f);
    // The compressor section only groups its switches: their flash goes into the window, as the
    // header's does, and so shows above the bypass cover.
    auto* parent = control.getParentComponent();
    // A control with no parent also falls back to the editor, so the flash always has somewhere to
    // go.
    if (parent == nullptr || parent == &compressorSection)
        parent = this;
    pulseOver (clickFlash, control, *parent, clickFlashIntensity, 1);
}

void QuorAudioProcessorEditor::showInfoPanel (bool shown)
{
    infoPanel.setShown (shown);
    // Showing or hiding the panel changes what must sit on top, so the stacking order is redone
    // after each toggle.
    updateZOrder();
}

void QuorAudioProcessorEditor::switchSlot (int slot)
{
    // The window opens before the processor switches, so the parameter changes the switch itself
    // makes leave the dirty mark alone.
    suppressParameterFeedback();
    if (slot == 0)
        processorRef.switchToSlotA();
    else
        processorRef.switchToSlotB();
    // The header shows the selection, then the browser re-reads the slot's preset id and dirty
    // flag. The processor then ensures the slot has a baseline, and the auto-release button is
    // updated for the new slot.
    headerBar.showActiveSlot (slot);
    presetBrowser.refreshSlotFromProcessor (slot);
    processorRef.ensureBaseline (slot);
    compressorSection.updateAutoReleaseButton();
}

void QuorAudioProcessorEditor::wireHeaderAndMenus()
{
    // Callbacks can still arrive after the destructor has set isClosing; this check turns them
    // into no-ops.
    headerBar.onClickFlash = [this] (juce::Component& button)
    {
        if (! isClosing.load())
            flashControl (button);
    };
    headerBar.onInfoToggled = [this] (bool on)
    {
        if (! isClosing.load())
            showInfoPanel (on);
    };
    headerBar.onSlotClicked = [this] (int slot)
    {
        if (! isClosing.load())
            switchSlot (slot);
    };
    headerBar.onSlotMenu = [this] (int slot, juce::Component& anchor) { stateMenu.openStateMenu (slot, anchor); };

    // The A/B menu opened from "A" and "B".
    stateMenu.onOpening = [this] { presetBrowser.closePresetCallout(); };
    stateMenu.onOpened = [this] { updateZOrder(); };
    stateMenu.onSlotChanged = [this] (int slot) { presetBrowser.refreshSlotFromProcessor (slot); };

    // Preset browsing from "<", ">" and the preset display.
    headerBar.onStepPreset = [this] (int step)
    {
        if (! isClosing.load())
            presetBrowser.stepPreset (step);
    };
    headerBar.onPresetDisplayClicked = [this] { presetBrowser.presetDisplayClicked(); };
    presetBrowser.onListOpening = [this] { stateMenu.closeStateMenu(); };
    presetBrowser.onListOpened = [this] { updateZOrder(); };
    // A preset changes many parameters at once. The window keeps those changes from touching the
    // dirty mark, and onPresetApplied then redraws the controls from the new values.
    presetBrowser.onLoading = [this] { suppressParameterFeedback(); };
    presetBrowser.onPresetApplied = [this] { refreshControlsFromParameters(); };
}

//==============================================================================
// Keyboard commands.

void QuorAudioProcessorEditor::handleCommandMessage (int commandId)
{
    if (isClosing.load())
        return;

    switch (commandId)
    {
        case ZavDialog::cmdToggleInfoPanel:
            // The click path does everything a click on "+" does.
            headerBar.toggleInfo();
            break;

        case ZavDialog::cmdSwitchSlot:
            // Flips the slot by subtracting it from 1, so 0 becomes 1 and 1 becomes 0.
            switchSlot (1 - processorRef.activeSlot());
            break;

        case ZavDialog::cmdToggleBypass:
            // Written as a gesture on the normalised value: a value of 0.3 is below 0.5, so it
            // writes 1.0 (on); a value of 0.8 writes 0.0.
            if (auto* bypass = parameter (ids::bypassOn))
                writeAsGesture (*bypass, bypass->getValue() < 0.5f ? 1.0f : 0.0f);
            break;

        case ZavDialog::cmdCopySlot:
        {
            // The feedback window is started before the copy, as it is for slot switches.
            suppressParameterFeedback();
            const int from = processorRef.activeSlot();
            stateMenu.copySlotToOther (from, 1 - from);
            break;
        }

        case ZavDialog::cmdNextMode:
            stepChoice (parameter (ids::mode));
            break;

        case ZavDialog::cmdToggleDualMono:
            infoPanel.toggleDualMono();
            break;

        case ZavDialog::cmdTogglePresetList:
            presetBrowser.togglePresetCallout();
            break;

        case ZavDialog::cmdNextPreset:
            // Goes through the header's own step click, so the key does what clicking ">" or "<"
            // does.
            headerBar.clickStep (1);
            break;

        case ZavDialog::cmdPreviousPreset:
            headerBar.clickStep (-1);
            break;

        case ZavDialog::cmdToggleV3Panel:
            v3Panel.toggleShown();
            updateZOrder();
            // The z-order is redone first; only a panel that is now visible is raised without
            // taking focus, and the editor's timer is started at 200 ms.
            if (v3Panel.isVisible())
            {
                v3Panel.toFront (false);
                startTimer (200);
            }
            break;

        default:
            break;
    }
}
