#include "ui/editor/PluginEditor.h"

#include "ui/dialogs/ZavStateMenu.h"
#include "ui/editor/ParameterGestures.h"

// The A/B state menu, the state clipboard, clicks and keyboard commands.

namespace
{
namespace ids = quor::ParamIds;
using quor::isUserClick;
using quor::stepChoice;
using quor::toggleSwitch;
using quor::writeAsGesture;

constexpr int stateMenuWidth = 160;
constexpr int stateMenuHeight = 128;
constexpr int calloutFadeMs = 150;
constexpr float flashIntensity = QuorAudioProcessorEditor::clickFlashIntensity;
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

/** Lays a pulsing overlay over `control`, in `parent`: the control's parent or one of its ancestors. */
void pulseOver (quor::ui::EphemeralOverlay& overlay, juce::Component& control, juce::Component& parent, float alpha,
                int pulses)
{
    if (overlay.getParentComponent() != &parent)
    {
        if (auto* old = overlay.getParentComponent())
            old->removeChildComponent (&overlay);
        parent.addAndMakeVisible (overlay);
    }

    overlay.setBounds (parent.getLocalArea (&control, control.getLocalBounds()));
    overlay.startPulses (alpha, 60, 260, pulses);
}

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
    auto* parent = button.getParentComponent();
    pulseOver (slotFlash, button, parent != nullptr ? *parent : *this, flashIntensity, 2);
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
    // The compressor section only groups its switches: their flash goes into the window, as the
    // header's does, and so shows above the bypass cover.
    auto* parent = control.getParentComponent();
    if (parent == nullptr || parent == &compressorSection)
        parent = this;
    pulseOver (clickFlash, control, *parent, intensity, 1);
}

void QuorAudioProcessorEditor::flashClicked (juce::Component& control) { flashControl (control, flashIntensity); }

void QuorAudioProcessorEditor::showInfoPanel (bool shown)
{
    infoPanel.setShown (shown);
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
    compressorSection.updateAutoReleaseButton();
}

void QuorAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (isClosing.load() || button == nullptr)
        return;

    const bool attached = button == &bypassButton;
    if (attached && ! isUserClick (*button))
        return;

    if (auto* bar = dynamic_cast<quor::ui::BarButton*> (button))
        if (! static_cast<bool> (bar->getProperties().getWithDefault ("isPresetDisplay", false)))
            flashControl (*bar, flashIntensity);

    if (button == &infoButton)
    {
        const bool on = infoButton.getToggleState();
        infoButton.setButtonText (on ? "-" : "+");
        showInfoPanel (on);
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
    // "BYP": its attachment does the rest.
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
            infoPanel.toggleDualMono();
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
            v3Panel.toggleShown();
            updateZOrder();
            break;

        default:
            break;
    }
}
