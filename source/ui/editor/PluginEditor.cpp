#include "ui/editor/PluginEditor.h"

#include "ui/components/EmbeddedPictures.h"
#include "ui/components/Palette.h"
#include "ui/components/ScreenRefresh.h"
#include "ui/components/UiClock.h"
#include "ui/components/WindowBackground.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/editor/ParameterGestures.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
namespace ids = quor::ParamIds;

constexpr juce::uint32 feedbackSuppressionMs = 250;

juce::uint32 now() noexcept { return quor::ui::UiClock::millisecondCounter(); }

constexpr auto insideWindow = quor::ui::UiClock::isInsideWindow;

// Moving a child repaints its area, a hidden one's too, so these move nothing where the children
// already stand as asked; otherwise they move them as toBack or toFront in turn would.

/** Puts `parts` at the back of `parent`, the first of them backmost. */
void sendToBackInOrder (juce::Component& parent, std::initializer_list<juce::Component*> parts)
{
    const auto& children = parent.getChildren();
    if (children.size() >= static_cast<int> (parts.size()) && std::equal (parts.begin(), parts.end(), children.begin()))
        return;
    for (auto it = std::rbegin (parts); it != std::rend (parts); ++it)
        (*it)->toBack();
}

/** Puts `parts` in front of everything else in `parent`, the last of them frontmost. */
void bringToFrontInOrder (juce::Component& parent, const std::vector<juce::Component*>& parts)
{
    const auto& children = parent.getChildren();
    const auto count = static_cast<int> (parts.size());
    if (children.size() >= count && std::equal (parts.begin(), parts.end(), children.end() - count))
        return;
    for (auto* part : parts)
        part->toFront (false);
}

// Toggles and choices, whose buttons wait for the refresh even while our own changes are echoed
// back; the auto gain button follows its attachment alone.
bool isSwitchId (const juce::String& id) noexcept
{
    for (const auto& row : quor::parameterTable)
        if (id == row.id)
            return row.kind != quor::ParameterKind::continuous && row.index != quor::Param::autoGainOn;
    return false;
}

int choiceIndex (juce::RangedAudioParameter* parameter, int maxIndex)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        return juce::jlimit (0, maxIndex, choice->getIndex());
    return 0;
}
} // namespace

//==============================================================================
QuorAudioProcessorEditor::QuorAudioProcessorEditor (QuorAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processorRef (p)
    , meterSection (p)
    , compressorSection (p)
    , outputKnobs (p.apvts)
    , scHpfControl (p.apvts)
{
    // Windows opened from here on flush their repaints at the screen's rate, or at the common one
    // where the screen reports none.
    quor::ui::assumeRefreshRateWhereUnreported();

    // Look-and-feels and typefaces.
    setLookAndFeel (&editorLookAndFeel);
    clickFlash.setComponentID ("clickFlash");
    quor::ui::preloadTypefaces();
    calloutLookAndFeel = std::make_unique<ZavDialog::TransparentCalloutLaf>();
    stateMenu.setBoxLookAndFeel (calloutLookAndFeel.get());
    presetBrowser.setListLookAndFeel (calloutLookAndFeel.get());

    // Backgrounds; their pictures come last.
    for (int i = 0; i < 3; ++i)
    {
        addAndMakeVisible (modeBackgrounds[i]);
        modeBackgrounds[i].setComponentID ("modeBackground" + juce::String (i + 1));
        modeBackgrounds[i].setInterceptsMouseClicks (false, false);
        modeBackgrounds[i].hideInstantly();
    }

    // The compressor's knobs, sliders and switches.
    auto& tree = processorRef.apvts;
    addAndMakeVisible (compressorSection);
    compressorSection.onClickFlash = [this] (juce::Component& control) { flashControl (control); };

    // Header bar.
    addAndMakeVisible (headerBar);
    headerBar.showActiveSlot (processorRef.activeSlot());
    wireHeaderAndMenus();

    // The info and v3 panels, the info panel's stored visibility.
    addChildComponent (infoPanel);
    addChildComponent (v3Panel);
    const bool infoVisible = static_cast<bool> (tree.state.getProperty ("uiInfoPanelVisible", false));
    headerBar.showInfoOn (infoVisible);
    infoPanel.setVisible (infoVisible);
    for (auto* onFlash : { &infoPanel.onFlash, &v3Panel.onFlash, &helpPanel.onFlash })
        *onFlash = [this] (juce::Component& control) { flashControl (control); };

    // The side-chain filter and the small knobs in the info panel.
    infoPanel.addAndMakeVisible (scHpfControl);
    infoPanel.addAndMakeVisible (outputKnobs);

    // The help panel, its click catcher and the logo hit box that opens it.
    addChildComponent (helpPanel);
    addChildComponent (helpPanel.dismissOverlay());
    addAndMakeVisible (helpPanel.logoToggle());
    helpPanel.onShownOrHidden = [this] { updateZOrder(); };

    // Displays, baselines and listening.
    presetBrowser.updatePresetDisplay();

    const int active = processorRef.activeSlot();
    processorRef.ensureBaseline (active);
    processorRef.ensureBaseline (1 - active);

    for (const auto& id : quor::allParameterIds)
        if (tree.getParameter (id) != nullptr)
            tree.addParameterListener (id, this);
    processorRef.addChangeListener (&dirtyWatcher);

    // Meters and the bypass cover.
    addAndMakeVisible (meterSection);

    addAndMakeVisible (bypassCover);
    bypassCover.setComponentID ("bypassCover");
    bypassCover.setInterceptsMouseClicks (false, false);
    bypassCover.setFillColour (juce::Colours::black);
    bypassCover.setCornerRadius (0.0f);
    const bool bypassed = quor::rawParameterValue (processorRef.apvts, ids::bypassOn) > 0.5f;
    bypassCover.setAlpha (bypassed ? 0.8f : 0.0f);
    bypassCover.setVisible (bypassed);
    compressorSection.onStackingChanged = [this] { updateZOrder(); };

    // The background picture, taken last so that its decoding overlaps all of the above.
    backgroundImage = quor::ui::embeddedPicture ("Quor_BG_png");

    // Every child exists; lay them out and stack them.
    setSize (editorWidth, editorHeight);
    updateZOrder();

    // The mode background shows at once.
    showModeBackground (true);

    // Keys.
    setWantsKeyboardFocus (true);
    if (isShowing() || isOnDesktop())
        grabKeyboardFocus();
    keyListener = std::make_unique<ZavDialog::InfoKeyListener> (
        *this, [this] { return processorRef.uiShortcutsEnabled.load(); }, [this] { return ! dialogHosts.empty(); });
}

QuorAudioProcessorEditor::~QuorAudioProcessorEditor()
{
    stopTimer();
    isClosing.store (true);
    stateMenu.closeStateMenu();
    cancelPendingUpdate();
    processorRef.removeChangeListener (&dirtyWatcher);

    // Only this editor's animations: other instances in the process share the desktop's animator.
    std::function<void (juce::Component&)> cancelAnimations = [&] (juce::Component& c)
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (&c, false);
        for (auto* child : c.getChildren())
            cancelAnimations (*child);
    };
    cancelAnimations (*this);

    for (auto& host : dialogHosts)
    {
        host->setLookAndFeel (nullptr);
        if (auto* embedded = dynamic_cast<ZavDialog::EmbeddedDialogHost*> (host.get()))
            embedded->setResultCallback ({});
        removeChildComponent (host.get());
    }
    dialogHosts.clear();
    for (auto& host : closingDialogHosts)
        if (auto* embedded = dynamic_cast<ZavDialog::EmbeddedDialogHost*> (host.get()))
            embedded->setResultCallback ({});
    closingDialogHosts.clear();
    activeDialog = nullptr;

    presetBrowser.closePresetCallout();

    for (const auto& id : quor::allParameterIds)
        if (processorRef.apvts.getParameter (id) != nullptr)
            processorRef.apvts.removeParameterListener (id, this);

    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (isParentOf (modal))
            modal->exitModalState (0);

    stateMenu.setBoxLookAndFeel (nullptr);
    presetBrowser.setListLookAndFeel (nullptr);
    calloutLookAndFeel.reset();
    setLookAndFeel (nullptr);
    keyListener.reset();
}

//==============================================================================
// Dialog hosting.

juce::Component* QuorAudioProcessorEditor::showEmbeddedDialog (std::unique_ptr<juce::Component> host)
{
    if (host == nullptr)
        return nullptr;

    presetBrowser.closePresetCallout();
    stateMenu.closeStateMenu();

    auto* raw = host.get();
    dialogHosts.push_back (std::move (host));
    addAndMakeVisible (raw);
    raw->setBounds (0, 0, getWidth(), getHeight());
    activeDialog = raw;
    updateZOrder();
    raw->grabKeyboardFocus();
    return raw;
}

void QuorAudioProcessorEditor::closeEmbeddedDialog (juce::Component* host)
{
    if (host == nullptr)
        return;
    const auto it = std::find_if (dialogHosts.begin(), dialogHosts.end(),
                                  [host] (const auto& owned) { return owned.get() == host; });
    if (it == dialogHosts.end())
        return;

    // Usually called from inside the dialog's own click or Return handling: hide and forget the host
    // now, delete it (and its result callback) once that handling has returned.
    auto owned = std::move (*it);
    dialogHosts.erase (it);
    host->setLookAndFeel (nullptr);
    host->setVisible (false);
    removeChildComponent (host);
    closingDialogHosts.push_back (std::move (owned));
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<QuorAudioProcessorEditor> (this), host]
        {
            if (safe == nullptr)
                return;
            auto& closing = safe->closingDialogHosts;
            const auto pending =
                std::find_if (closing.begin(), closing.end(), [host] (const auto& h) { return h.get() == host; });
            if (pending == closing.end())
                return;
            if (auto* embedded = dynamic_cast<ZavDialog::EmbeddedDialogHost*> (pending->get()))
                embedded->setResultCallback ({});
            closing.erase (pending);
        });

    activeDialog = dialogHosts.empty() ? nullptr : dialogHosts.back().get();
    updateZOrder();
}

//==============================================================================
// Layout, stacking and painting.

void QuorAudioProcessorEditor::paint (juce::Graphics& g)
{
    quor::ui::paintWindowBackground (g, backgroundImage, getLookAndFeel());
}

void QuorAudioProcessorEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // Header bar, from "<" to "BYP".
    headerBar.setBounds (172, 15, std::max (w - 48 - 172, 0), 34);

    // The compressor's body, meters and the bypass cover.
    compressorSection.setBounds (48, 120, quor::CompressorSection::sectionWidth,
                                 quor::CompressorSection::sectionHeight);
    meterSection.setBounds (648, 128, quor::MeterSection::sectionWidth, quor::MeterSection::sectionHeight);
    bypassCover.setBounds (0, 64, w, std::max (h - 64, 0));

    // Help click catcher, mode backgrounds, logo hit box.
    helpPanel.dismissOverlay().setBounds (0, 0, w, h);
    for (auto& background : modeBackgrounds)
        background.setBounds (0, 0, w, h);
    helpPanel.logoToggle().setBounds (32, 0, 128, 64);

    // Help panel.
    helpPanel.setBounds (8, 72, 240, 288);

    // Info panel; it lays out its own switches, the side-chain filter and the small knobs go here.
    infoPanel.setBounds (584, 72, 240, 360);
    scHpfControl.setBounds (56, 144, 128, 32);
    outputKnobs.setBounds (16, 224, quor::OutputKnobs::sectionWidth, quor::OutputKnobs::sectionHeight);

    // V3 panel.
    v3Panel.setBounds (392, 192, 160, 144);

    // Open dialogs cover the whole editor.
    for (auto& host : dialogHosts)
        host->setBounds (getLocalBounds());
}

void QuorAudioProcessorEditor::updateZOrder()
{
    // From the back: the mode backgrounds, the body's controls in the order they were added, the
    // release cover, the bypass cover, the meters when a panel shows over the body, the info panel,
    // the help panel's click catcher and the help panel, the header, the flashes, the call-outs and
    // the active dialog. The v3 panel stays where it was shown: the parts named here move around it.
    sendToBackInOrder (*this, { &modeBackgrounds[2], &modeBackgrounds[1], &modeBackgrounds[0] });

    std::vector<juce::Component*> front { &bypassCover };
    if (infoPanel.isVisible())
        front.insert (front.end(), { &meterSection, &infoPanel });
    if (auto& helpDismissOverlay = helpPanel.dismissOverlay(); helpDismissOverlay.isVisible())
        front.push_back (&helpDismissOverlay);
    if (helpPanel.isVisible())
    {
        if (! infoPanel.isVisible())
            front.push_back (&meterSection);
        front.push_back (&helpPanel);
    }
    front.push_back (&headerBar);
    // A flash that shows stays above the control it flashes. It lies in that control's parent:
    // in the window it takes its place among the parts above, in a panel or the header bar it only
    // has to stay in front there.
    const bool flashShows = clickFlash.isVisible() && clickFlash.getParentComponent() != nullptr;
    const bool flashInWindow = flashShows && clickFlash.getParentComponent() == this;
    if (flashInWindow)
        front.push_back (&clickFlash);
    if (auto* list = presetBrowser.getPresetCallout(); list != nullptr && list->isShowing())
        front.push_back (list);
    if (auto* menu = stateMenu.openBox(); menu != nullptr && menu->isShowing())
        front.push_back (menu);
    auto* dialog = activeDialog.getComponent();
    if (dialog != nullptr)
        front.push_back (dialog);
    bringToFrontInOrder (*this, front);
    if (flashShows && ! flashInWindow)
        clickFlash.toFront (false);
    headerBar.keepSlotFlashInFront();

    if (infoPanel.isVisible())
        takeFocusUnlessTyping (infoPanel);
    if (dialog != nullptr)
        takeFocusUnlessTyping (*dialog);
}

void QuorAudioProcessorEditor::showModeBackground (bool instantly)
{
    // Mode m shows background m - 1; mode 0 shows the plain background. Each picture is taken
    // when its background first shows, so an editor opening in the plain mode waits for none.
    static constexpr const char* pictures[3] = { "Quor_BG_SKYBLUE_png", "Quor_BG_BLUE_png", "Quor_BG_PURPLE_png" };
    const int m = choiceIndex (parameter (ids::mode), 3);
    for (int i = 0; i < 3; ++i)
    {
        const bool shown = i == m - 1;
        if (shown && ! modeBackgrounds[i].image.isValid())
            modeBackgrounds[i].setImage (quor::ui::embeddedPicture (pictures[i]));
        if (! instantly)
            modeBackgrounds[i].fadeTo (shown ? 1.0f : 0.0f);
        else if (shown)
            modeBackgrounds[i].showInstantly();
        else
            modeBackgrounds[i].hideInstantly();
    }
}

void QuorAudioProcessorEditor::takeFocusUnlessTyping (juce::Component& component)
{
    if (! component.isShowing())
        return;

    // Automation re-stacks the window on every change: taking focus each time would pull it out of
    // the preset-name field or a value label while the user types.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && (focused == &component || component.isParentOf (focused)))
        return;
    if (dynamic_cast<juce::TextEditor*> (focused) != nullptr)
        return;
    component.grabKeyboardFocus();
}

//==============================================================================
// Display refresh.

const QuorAudioProcessorEditor::PendingRefresh QuorAudioProcessorEditor::pendingRefreshes[] = {
    { quor::Param::bypassOn, &QuorAudioProcessorEditor::pendingBypass,
      [] (QuorAudioProcessorEditor& e)
      {
          if (quor::rawParameterValue (e.processorRef.apvts, ids::bypassOn) > 0.5f)
              e.bypassCover.fadeInAndHold (0.8f);
          else
              e.bypassCover.fadeOutAndHide();
      } },
    { quor::Param::safeMode, &QuorAudioProcessorEditor::pendingSafeMode,
      [] (QuorAudioProcessorEditor& e) { e.infoPanel.updateSafeButton(); } },
    { quor::Param::dualMono, &QuorAudioProcessorEditor::pendingDualMono,
      [] (QuorAudioProcessorEditor& e) { e.infoPanel.updateDualMonoButton(); } },
    { quor::Param::trafoOn, &QuorAudioProcessorEditor::pendingTrafo,
      [] (QuorAudioProcessorEditor& e)
      { e.infoPanel.showTrafo (quor::rawParameterValue (e.processorRef.apvts, ids::trafoOn) > 0.5f); } },
    { quor::Param::mode, &QuorAudioProcessorEditor::pendingMode,
      [] (QuorAudioProcessorEditor& e)
      {
          e.compressorSection.updateModeButtonText();
          e.showModeBackground (false);
      } },
    { quor::Param::scHpf, &QuorAudioProcessorEditor::pendingScHpf,
      [] (QuorAudioProcessorEditor& e) { e.scHpfControl.valueChanged(); } },
    { quor::Param::detectorPeak, &QuorAudioProcessorEditor::pendingDetector,
      [] (QuorAudioProcessorEditor& e) { e.compressorSection.updateDetectorButtonText(); } },
    { quor::Param::kneeHard, &QuorAudioProcessorEditor::pendingKnee,
      [] (QuorAudioProcessorEditor& e) { e.compressorSection.updateKneeButtonText(); } },
    { quor::Param::autoRelease, &QuorAudioProcessorEditor::pendingAutoRelease,
      [] (QuorAudioProcessorEditor& e) { e.compressorSection.autoReleaseParameterChanged(); } },
};

void QuorAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float)
{
    const bool isSwitch = isSwitchId (parameterID);
    for (const auto& pending : pendingRefreshes)
    {
        if (parameterID == quor::parameterTable[pending.parameter].id)
        {
            (this->*pending.flag).store (true);
            break;
        }
    }

    const bool suppressed = insideWindow (now(), suppressUntilMs.load(), feedbackSuppressionMs);
    if (! suppressed && parameterID != ids::bypassOn)
    {
        const int a = processorRef.activeSlot();
        const bool d = processorRef.isSlotDirty (a);
        if (presetBrowser.noteDirty (a, d))
            pendingSlotDirty.store (true);
    }

    // The sidechain pill follows every change, as it did when it polled.
    if (suppressed && ! isSwitch && parameterID != ids::scHpf)
        return;
    triggerAsyncUpdate();
}

bool QuorAudioProcessorEditor::refreshActiveSlotDirty()
{
    if (insideWindow (now(), suppressUntilMs.load(), feedbackSuppressionMs))
        return false;
    const int a = processorRef.activeSlot();
    const bool d = processorRef.isSlotDirty (a);
    return presetBrowser.noteDirty (a, d);
}

void QuorAudioProcessorEditor::DirtyWatcher::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (editor.isClosing.load())
        return;
    if (editor.refreshActiveSlotDirty())
        editor.presetBrowser.updatePresetDisplay();
}

void QuorAudioProcessorEditor::handleAsyncUpdate()
{
    if (isClosing.load())
        return;

    for (const auto& pending : pendingRefreshes)
        if ((this->*pending.flag).exchange (false))
            pending.refresh (*this);
    // The processor's own listener may run after ours, so its dirty flag is read again here.
    const bool dirtyChanged = refreshActiveSlotDirty();
    if (pendingSlotDirty.exchange (false) || dirtyChanged)
        presetBrowser.updatePresetDisplay();

    updateZOrder();
}

void QuorAudioProcessorEditor::timerCallback()
{
    // The debug text is read only while the v3 panel shows it.
    if (isClosing.load() || ! v3Panel.isVisible())
    {
        stopTimer();
        return;
    }
    v3Panel.refreshReadout();
}

void QuorAudioProcessorEditor::suppressParameterFeedback() { suppressUntilMs.store (now() + feedbackSuppressionMs); }

bool QuorAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // The window's shortcuts; keys it does not use go on to the host.
    return keyListener != nullptr && keyListener->keyPressed (key, this);
}

void QuorAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    if (isClosing.load() || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;
    juce::Timer::callAfterDelay (1,
                                 [safe = juce::Component::SafePointer<QuorAudioProcessorEditor> (this)]
                                 {
                                     if (safe != nullptr)
                                         safe->presetBrowser.refreshPresetBarHover();
                                 });
}

void QuorAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (isClosing.load())
        return;
    presetBrowser.forget (component);
    stateMenu.forget (component);
    presetBrowser.refreshPresetBarHover();
}

juce::RangedAudioParameter* QuorAudioProcessorEditor::parameter (const char* id) const
{
    return processorRef.apvts.getParameter (id);
}
