#include "ui/editor/PluginEditor.h"

#include "ui/components/UiClock.h"
#include "ui/dialogs/ZavStateMenu.h"

// The A/B state menu, the state clipboard, clicks and keyboard commands.

namespace
{
namespace ids = quor::ParamIds;

constexpr int stateMenuWidth = 160;
constexpr int stateMenuHeight = 128;
constexpr int calloutFadeMs = 150;
constexpr int helpFadeMs = 150;
constexpr int helpCloseSettleMs = 210;
constexpr juce::uint32 autoReleaseHoldMs = 250;
constexpr float flashIntensity = 0.4f;
const juce::Colour slotFlashColour { 0xffb84444 };

int clampSlot (int slot) noexcept { return slot <= 0 ? 0 : 1; }

juce::String orDefaultPreset (const juce::String& id)
{
    const auto trimmed = id.trim();
    return trimmed.isEmpty() ? juce::String ("Factory/Default") : trimmed;
}

/** True when `blob` holds a parameter state of the given tree type. */
bool isParameterState (const juce::MemoryBlock& blob, const juce::Identifier& type)
{
    if (blob.isEmpty() || blob.getSize() > static_cast<size_t> (std::numeric_limits<int>::max()))
        return false;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);
    return tree.isValid() && tree.hasType (type);
}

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

/** Takes a call-out box out of use at once: no look-and-feel of ours, no modal state. */
void dismissNow (juce::CallOutBox& box)
{
    box.setLookAndFeel (nullptr);
    box.exitModalState (0);
}
} // namespace

StateClipboard& getStateClipboard()
{
    static StateClipboard clipboard;
    return clipboard;
}

//==============================================================================
// A/B state menu and state clipboard.

void QuorAudioProcessorEditor::openStateMenu (int slot, quor::ui::BarButton& anchor)
{
    if (isClosing.load())
        return;

    const int s = clampSlot (slot);

    // Any live box, shown or not: two menus must never be open at once.
    if (stateMenuCallout != nullptr)
        closeStateMenu();
    closePresetCallout();

    juce::MemoryBlock copied;
    {
        auto& clipboard = getStateClipboard();
        const juce::ScopedLock lock (clipboard.lock);
        // Copied by construction: JUCE 7's copy assignment hands memcpy a null pointer when empty.
        copied = juce::MemoryBlock (clipboard.state);
    }
    const bool pasteEnabled = isParameterState (copied, processorRef.apvts.state.getType());

    const juce::Component::SafePointer<QuorAudioProcessorEditor> safeThis (this);
    auto menu = std::make_unique<ZavDialog::ZavStateMenu> (
        s == 0 ? "Copy A to B" : "Copy B to A", pasteEnabled,
        [safeThis, s]
        {
            if (safeThis != nullptr)
                safeThis->copySlotToOther (s, 1 - s);
        },
        [safeThis, s]
        {
            if (safeThis != nullptr && safeThis->copyStateToClipboard (s))
                safeThis->flashSlotButton (s);
        },
        [safeThis, s]
        {
            if (safeThis != nullptr && safeThis->pasteStateFromClipboard (s))
                safeThis->flashSlotButton (s);
        },
        [safeThis, s]
        {
            if (safeThis != nullptr)
                safeThis->resetSlot (s);
        },
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->closeStateMenu();
        });
    menu->setSize (stateMenuWidth, stateMenuHeight);

    const auto target = getLocalArea (&anchor, anchor.getLocalBounds()).translated (0, -12);
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (menu), target, this);

    if (calloutLookAndFeel != nullptr)
        box.setLookAndFeel (calloutLookAndFeel.get());
    box.setArrowSize (0.0f);
    // Without border and arrow the box shrinks to the menu, so no invisible margin catches clicks.
    box.updatePosition (target, getLocalBounds());
    box.addComponentListener (this);

    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, calloutFadeMs);

    stateMenuCallout = &box;
    updateZOrder();
}

void QuorAudioProcessorEditor::closeStateMenu()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
        return;

    if (! messageManager->isThisTheMessageThread())
    {
        if (isClosing.load())
            return;

        juce::MessageManager::callAsync (
            [safeThis = juce::Component::SafePointer<QuorAudioProcessorEditor> (this)]
            {
                if (safeThis != nullptr)
                    safeThis->closeStateMenu();
            });
        return;
    }

    // A box still fading out uses our look-and-feel: an editor that closes meanwhile takes every
    // such box out of use before that look-and-feel goes.
    if (isClosing.load())
    {
        for (auto& fading : fadingStateMenus)
            if (auto* box = fading.getComponent())
                dismissNow (*box);
        fadingStateMenus.clear();
    }

    if (auto* box = stateMenuCallout.getComponent())
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, false);
        box->removeComponentListener (this);
        box->setInterceptsMouseClicks (false, false);

        if (isClosing.load())
        {
            dismissNow (*box);
        }
        else
        {
            if (box->isShowing())
                juce::Desktop::getInstance().getAnimator().fadeOut (box, calloutFadeMs);
            box->setVisible (false);

            fadingStateMenus.erase (std::remove (fadingStateMenus.begin(), fadingStateMenus.end(), nullptr),
                                    fadingStateMenus.end());
            fadingStateMenus.emplace_back (box);

            juce::Timer::callAfterDelay (calloutFadeMs,
                                         [safeBox = juce::Component::SafePointer<juce::CallOutBox> (box)]
                                         {
                                             if (auto* b = safeBox.getComponent())
                                             {
                                                 b->setLookAndFeel (nullptr);
                                                 b->dismiss();
                                             }
                                         });
        }
    }

    stateMenuCallout = nullptr;
}

void QuorAudioProcessorEditor::copySlotToOther (int from, int to)
{
    if (processorRef.copySlot (from, to))
    {
        refreshSlotFromProcessor (to);
        flashSlotButton (to);
    }
}

bool QuorAudioProcessorEditor::copyStateToClipboard (int slot)
{
    const int s = clampSlot (slot);

    juce::MemoryBlock blob;
    if (! processorRef.getSlotState (s, blob))
        return false;

    std::vector<float> baseline;
    processorRef.getSlotBaseline (s, baseline);
    const auto presetPath = orDefaultPreset (processorRef.getSlotPresetPath (s));
    const bool dirty = processorRef.isSlotDirty (s);
    const bool hasBaseline = processorRef.slotHasBaseline (s);

    auto& clipboard = getStateClipboard();
    const juce::ScopedLock lock (clipboard.lock);
    clipboard.state = std::move (blob);
    clipboard.presetPath = presetPath;
    clipboard.dirty = dirty;
    clipboard.hasBaseline = hasBaseline;
    clipboard.baseline = std::move (baseline);
    return true;
}

bool QuorAudioProcessorEditor::pasteStateFromClipboard (int slot)
{
    const int s = clampSlot (slot);

    juce::MemoryBlock state;
    juce::String presetPath;
    bool dirty = false;
    bool hasBaseline = false;
    std::vector<float> baseline;
    {
        auto& clipboard = getStateClipboard();
        const juce::ScopedLock lock (clipboard.lock);
        state = juce::MemoryBlock (clipboard.state);
        presetPath = clipboard.presetPath;
        dirty = clipboard.dirty;
        hasBaseline = clipboard.hasBaseline;
        baseline = clipboard.baseline;
    }

    // Checked again: another editor may have changed the clipboard since the menu opened.
    if (! isParameterState (state, processorRef.apvts.state.getType()))
        return false;

    if (! processorRef.loadSlotState (s, state))
        return false;

    processorRef.setSlotPresetInfo (s, orDefaultPreset (presetPath), dirty, hasBaseline, baseline);
    refreshSlotFromProcessor (s);
    return true;
}

void QuorAudioProcessorEditor::resetSlot (int slot)
{
    const int s = clampSlot (slot);
    if (processorRef.resetSlotToDefault (s))
    {
        refreshSlotFromProcessor (s);
        flashSlotButton (s);
    }
}

void QuorAudioProcessorEditor::refreshSlotFromProcessor (int slot)
{
    const int s = clampSlot (slot);
    presetPaths[s] = processorRef.getSlotPresetPath (s);
    slotDirtyCache[s].store (processorRef.isSlotDirty (s));
    updatePresetDisplay();
}

void QuorAudioProcessorEditor::flashSlotButton (int slot)
{
    auto& button = clampSlot (slot) == 0 ? slotAButton : slotBButton;
    slotFlash.setFillColour (slotFlashColour);
    slotFlash.setCornerRadii (button.cornerRadii);
    pulseOver (slotFlash, button, *this, flashIntensity, 2);
}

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
    slotAButton.setSelected (slot == 0);
    slotBButton.setSelected (slot == 1);
    presetPaths[slot] = processorRef.getSlotPresetPath (slot);
    slotDirtyCache[slot].store (processorRef.isSlotDirty (slot));
    processorRef.ensureBaseline (slot);
    updatePresetDisplay();
    updateAutoReleaseButton();
}

void QuorAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (isClosing.load() || button == nullptr)
        return;

    const bool attached = button == &bypassButton || button == &dualMonoButton || button == &autoGainButton;
    if (attached && ! isUserClick (*button))
        return;

    if (auto* bar = dynamic_cast<quor::ui::BarButton*> (button))
        if (! static_cast<bool> (bar->getProperties().getWithDefault ("isPresetDisplay", false)))
            flashControl (*bar, flashIntensity);

    if (button == &infoButton)
    {
        const bool on = infoButton.getToggleState();
        infoButton.setButtonText (on ? "-" : "+");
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
    else if (button == &safeButton)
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
    else if (button == &slotAButton || button == &slotBButton)
    {
        switchSlot (button == &slotAButton ? 0 : 1);
    }
    else if (button == &previousPresetButton || button == &nextPresetButton)
    {
        if (! presetLoadBusy)
            stepPreset (button == &nextPresetButton ? 1 : -1);
    }
    else if (button == &presetDisplay)
    {
        if (presetLoadBusy)
            return;

        if (presetCallout != nullptr)
        {
            closePresetCallout();
            startCalloutReopenLockout();
        }
        else if (! isCalloutReopenLocked())
        {
            openPresetCallout();
        }
    }
    else if (button == &shortcutsButton)
    {
        processorRef.uiShortcutsEnabled.store (! processorRef.uiShortcutsEnabled.load());
        updateShortcutsButton();
    }
    // "BYP", "DUAL MONO", "AUTO GAIN", "MANUAL" and "WEBSITE": their attachments or onClick do the rest.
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
            infoButton.setToggleState (! infoButton.getToggleState(), juce::sendNotificationSync);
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
            copySlotToOther (from, 1 - from);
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
            togglePresetCallout();
            break;

        case ZavDialog::cmdNextPreset:
            buttonClicked (&nextPresetButton);
            break;

        case ZavDialog::cmdPreviousPreset:
            buttonClicked (&previousPresetButton);
            break;

        case ZavDialog::cmdToggleV3Panel:
            v3PanelVisible = ! v3PanelVisible;
            v3Panel.setVisible (v3PanelVisible);
            updateZOrder();
            if (v3PanelVisible)
            {
                v3Panel.toFront (false);
                startTimer (200);
            }
            break;

        default:
            break;
    }
}
