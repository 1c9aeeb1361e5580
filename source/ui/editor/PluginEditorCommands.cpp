#include "ui/editor/PluginEditor.h"

#include "ui/components/UiClock.h"

// Clicks, keyboard commands and the slot refresh after the A/B menu.

namespace
{
namespace ids = quor::ParamIds;

constexpr int helpFadeMs = 150;
constexpr int helpCloseSettleMs = 210;
constexpr juce::uint32 autoReleaseHoldMs = 250;
constexpr float flashIntensity = 0.4f;

/** One host-visible edit: a gesture around a single normalised write. */
void writeAsGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

/** Moves a choice parameter to its next index, wrapping; returns that index, or -1 when the
    parameter is missing or has no choices. */
int stepChoice (juce::RangedAudioParameter* parameter)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
    if (choice == nullptr || choice->choices.isEmpty())
        return -1;

    const int n = choice->choices.size();
    const int next = (choice->getIndex() + 1) % n;
    writeAsGesture (*choice, n > 1 ? static_cast<float> (next) / static_cast<float> (n - 1) : 0.0f);
    return next;
}

/** Toggles a switch parameter as one gesture; false when it is missing. */
bool toggleSwitch (juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return false;

    writeAsGesture (*parameter, parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    return true;
}

/** Lays a pulsing overlay over `control`, in the control's parent (or `fallbackParent`). */
void pulseOver (quor::ui::EphemeralOverlay& overlay, juce::Component& control, juce::Component& fallbackParent,
                float alpha, int pulses)
{
    auto* parent = control.getParentComponent();
    if (parent == nullptr)
        parent = &fallbackParent;

    if (overlay.getParentComponent() != parent)
    {
        if (auto* old = overlay.getParentComponent())
            old->removeChildComponent (&overlay);
        parent->addAndMakeVisible (overlay);
    }

    overlay.setBounds (control.getBounds());
    overlay.startPulses (alpha, 60, 260, pulses);
}

/** JUCE 7's button attachments announce every parameter change, host automation included, as a
    click. A click by the user leaves the button pressed or under the mouse; a change from the
    parameter finds it at rest, and the display refresh shows it instead. */
bool isUserClick (const juce::Button& button) noexcept { return button.getState() != juce::Button::buttonNormal; }

} // namespace

//==============================================================================
// Clicks and control callbacks.

void QuorAudioProcessorEditor::flashControl (juce::Component& control, float intensity)
{
    clickFlash.setFillColour (juce::Colours::white);
    if (auto* bar = dynamic_cast<quor::ui::BarButton*> (&control))
        clickFlash.setCornerRadii (bar->cornerRadii);
    else
        clickFlash.setCornerRadius (12.0f);
    pulseOver (clickFlash, control, *this, intensity, 1);
}

void QuorAudioProcessorEditor::updateShortcutsButton()
{
    shortcutsButton.setToggleState (processorRef.uiShortcutsEnabled.load(), juce::dontSendNotification);
    shortcutsButton.repaint();
}

void QuorAudioProcessorEditor::toggleHelpPanel()
{
    if (helpPanel.isVisible())
    {
        animator.fadeOut (&helpPanel, helpFadeMs);
        juce::Timer::callAfterDelay (helpCloseSettleMs,
                                     [safeThis = juce::Component::SafePointer<QuorAudioProcessorEditor> (this)]
                                     {
                                         if (safeThis == nullptr || safeThis->isClosing.load())
                                             return;
                                         // Reopened meanwhile: the catcher stays behind the panel.
                                         auto& panel = safeThis->helpPanel;
                                         if (! (panel.isVisible() && panel.getAlpha() > 0.01f))
                                             safeThis->helpDismissOverlay.setVisible (false);
                                         safeThis->updateZOrder();
                                     });
    }
    else
    {
        helpDismissOverlay.setBounds (getLocalBounds());
        helpDismissOverlay.setVisible (true);
        helpDismissOverlay.toFront (false);
        helpPanel.toFront (false);
        animator.fadeIn (&helpPanel, helpFadeMs);
    }

    if (openDialogCount.load() > 0)
        if (auto* dialog = activeDialog.getComponent())
            bringToFrontWithFocus (*dialog);

    updateZOrder();
}

void QuorAudioProcessorEditor::switchSlot (int slot)
{
    suppressParameterFeedback();
    if (slot == 0)
        processorRef.switchToSlotA();
    else
        processorRef.switchToSlotB();
    headerBar.showActiveSlot (slot);
    presetBrowser.noteDirty (slot, processorRef.isSlotDirty (slot));
    processorRef.ensureBaseline (slot);
    presetBrowser.updatePresetDisplay();
    updateAutoReleaseButton();
}

void QuorAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (isClosing.load() || button == nullptr)
        return;

    const bool attached = button == &dualMonoButton || button == &autoGainButton;
    if (attached && ! isUserClick (*button))
        return;

    if (auto* bar = dynamic_cast<quor::ui::BarButton*> (button))
        flashControl (*bar, flashIntensity);

    if (button == &safeButton)
    {
        const int next = stepChoice (parameter (ids::safeMode));
        if (next >= 0)
        {
            safeButton.getProperties().set ("modeIndex", next);
            safeButton.setButtonText (next == 0 ? "OFF" : (next == 1 ? "SAFE" : "AGGRO"));
            safeButton.repaint();
        }
    }
    else if (button == &trafoButton)
    {
        toggleSwitch (parameter (ids::trafoOn));
    }
    else if (button == &v3Button)
    {
        processorRef.setV3Enabled (! processorRef.isV3Enabled());
        updateV3Button();
    }
    else if (button == &shortcutsButton)
    {
        processorRef.uiShortcutsEnabled.store (! processorRef.uiShortcutsEnabled.load());
        updateShortcutsButton();
    }
    // "DUAL MONO", "AUTO GAIN", "MANUAL" and "WEBSITE": their attachments or onClick do the rest.
}

void QuorAudioProcessorEditor::wireHeaderAndMenus()
{
    headerBar.onClickFlash = [this] (juce::Component& button)
    {
        if (! isClosing.load())
            flashControl (button, flashIntensity);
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
    headerBar.onSlotMenu = [this] (int slot, juce::Component& anchor) { stateMenu.open (slot, anchor); };

    // The A/B menu opened from "A" and "B".
    stateMenu.onOpening = [this] { presetBrowser.closePresetCallout(); };
    stateMenu.onOpened = [this] { updateZOrder(); };
    stateMenu.onSlotChanged = [this] (int slot) { presetBrowser.refreshSlot (slot); };

    // Preset browsing from "<", ">" and the preset display.
    headerBar.onStepPreset = [this] (int step)
    {
        if (! isClosing.load())
            presetBrowser.stepPreset (step);
    };
    headerBar.onPresetDisplayClicked = [this] { presetBrowser.presetDisplayClicked(); };
    presetBrowser.onListOpening = [this] { stateMenu.close(); };
    presetBrowser.onListOpened = [this] { updateZOrder(); };
    presetBrowser.onLoading = [this] { suppressParameterFeedback(); };
    presetBrowser.onPresetApplied = [this] { refreshControlsFromParameters(); };
}

void QuorAudioProcessorEditor::showInfoPanel (bool on)
{
    auto& desktopAnimator = juce::Desktop::getInstance().getAnimator();

    if (on)
    {
        bypassCover.toFront (false);
        desktopAnimator.fadeIn (&infoPanel, helpFadeMs);
        bringToFrontWithFocus (infoPanel);
    }
    else
    {
        desktopAnimator.fadeOut (&infoPanel, helpFadeMs);
        bypassCover.toFront (false);
    }

    // Kept in the tree's state so that it travels with the slots and the host state.
    processorRef.apvts.state.setProperty ("uiInfoPanelVisible", on, nullptr);
    updateZOrder();
}

void QuorAudioProcessorEditor::autoReleaseClicked()
{
    if (! isUserClick (autoReleaseButton))
        return;

    flashControl (autoReleaseButton, flashIntensity);
    const bool on = autoReleaseButton.getToggleState();
    autoReleaseButton.setButtonText (on ? "auto" : "man");
    autoReleaseExpected = on;
    autoReleaseHoldUntilMs = quor::ui::UiClock::millisecondCounter() + autoReleaseHoldMs;
    setReleaseKnobAuto (on, true);
    autoReleaseButton.repaint();
}

void QuorAudioProcessorEditor::detectorClicked()
{
    if (! isUserClick (detectorButton))
        return;

    flashControl (detectorButton, flashIntensity);
    updateDetectorButtonText();
}

void QuorAudioProcessorEditor::kneeClicked()
{
    if (! isUserClick (kneeButton))
        return;

    flashControl (kneeButton, flashIntensity);
    updateKneeButtonText();
}

void QuorAudioProcessorEditor::modeClicked()
{
    flashControl (modeButton, flashIntensity);
    if (stepChoice (parameter (ids::mode)) >= 0)
        updateModeButtonText();
}

void QuorAudioProcessorEditor::openManualPage()
{
    if (openUrl)
        openUrl (juce::URL (manualPageUrl));
}

void QuorAudioProcessorEditor::openWebsitePage()
{
    if (openUrl)
        openUrl (juce::URL (websiteUrl));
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
            switchSlot (1 - processorRef.activeSlot());
            break;

        case ZavDialog::cmdToggleBypass:
            if (auto* bypass = parameter (ids::bypassOn))
                writeAsGesture (*bypass, bypass->getValue() < 0.5f ? 1.0f : 0.0f);
            break;

        case ZavDialog::cmdCopySlot:
        {
            suppressParameterFeedback();
            const int from = processorRef.activeSlot();
            stateMenu.copySlotToOther (from, 1 - from);
            break;
        }

        case ZavDialog::cmdNextMode:
            stepChoice (parameter (ids::mode));
            break;

        case ZavDialog::cmdToggleDualMono:
            if (isStereoInOut() && toggleSwitch (parameter (ids::dualMono)))
                flashControl (dualMonoButton, flashIntensity);
            break;

        case ZavDialog::cmdTogglePresetList:
            presetBrowser.togglePresetCallout();
            break;

        case ZavDialog::cmdNextPreset:
            headerBar.clickStep (1);
            break;

        case ZavDialog::cmdPreviousPreset:
            headerBar.clickStep (-1);
            break;

        case ZavDialog::cmdToggleV3Panel:
            v3PanelVisible = ! v3PanelVisible;
            v3Panel.setVisible (v3PanelVisible);
            updateZOrder();
            if (v3PanelVisible)
                v3Panel.toFront (false);
            break;

        default:
            break;
    }
}
