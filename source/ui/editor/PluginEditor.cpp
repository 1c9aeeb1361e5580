#include "ui/editor/PluginEditor.h"

#include "ui/components/EmbeddedPictures.h"
#include "ui/components/Palette.h"
#include "ui/components/UiClock.h"
#include "ui/dialogs/EmbeddedDialogHost.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
namespace ids = quor::ParamIds;

constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.25f;
constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.75f;
constexpr juce::uint32 feedbackSuppressionMs = 250;
constexpr juce::uint32 calloutReopenLockoutMs = 220;

juce::uint32 now() noexcept { return quor::ui::UiClock::millisecondCounter(); }

/** True while `now` lies before `deadline` in a window of at most `lengthMs`. Deadlines compare on
    the wrapping counter, so an expired deadline does not come back after the counter wraps (about
    every 49.7 days of uptime). Any value is a deadline here: one never set is kept apart. */
bool insideWindow (juce::uint32 nowMs, juce::uint32 deadline, juce::uint32 lengthMs) noexcept
{
    const auto left = static_cast<juce::uint32> (deadline - nowMs);
    return left != 0 && left <= lengthMs;
}

juce::Image imageFromResource (const char* name) { return quor::ui::embeddedPicture (name); }

// Toggles and choices, whose buttons wait for the refresh even while our own changes are echoed
// back; the auto gain button follows its attachment alone.
bool isSwitchId (const juce::String& id) noexcept
{
    for (const auto& row : quor::parameterTable)
        if (id == row.id)
            return row.kind != quor::ParameterKind::continuous && row.index != quor::Param::autoGainOn;
    return false;
}

juce::String safeModeText (int index) { return index == 0 ? "OFF" : (index == 1 ? "SAFE" : "AGGRO"); }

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
    , presetManager (p.presetManager.get())
    , meterSource (p)
    , levelMeter (meterSource)
    , gainReductionMeter (meterSource)
{
    // The first editor of the process decodes its pictures side by side while it builds the rest.
    const quor::ui::EmbeddedPicturePreload picturePreload { "Quor_BG_png", "Quor_BG_SKYBLUE_png", "Quor_BG_BLUE_png",
                                                            "Quor_BG_PURPLE_png", "Quor_SLIDER_png" };

    // Look-and-feels and typefaces.
    setLookAndFeel (&editorLookAndFeel);
    quor::ui::preloadTypefaces();
    calloutLookAndFeel = std::make_unique<ZavDialog::TransparentCalloutLaf>();

    // What the processor kept for the slots, and the preset list.
    presetListBuilt = false;
    for (int s = 0; s < 2; ++s)
    {
        presetPaths[s] = processorRef.getSlotPresetPath (s);
        slotDirtyCache[s].store (processorRef.isSlotDirty (s));
    }
    if (presetManager != nullptr)
        rescanPresets();

    // Backgrounds.
    backgroundImage = imageFromResource ("Quor_BG_png");
    modeImages[0] = imageFromResource ("Quor_BG_SKYBLUE_png");
    modeImages[1] = imageFromResource ("Quor_BG_BLUE_png");
    modeImages[2] = imageFromResource ("Quor_BG_PURPLE_png");
    for (int i = 0; i < 3; ++i)
    {
        addAndMakeVisible (modeBackgrounds[i]);
        modeBackgrounds[i].setInterceptsMouseClicks (false, false);
        modeBackgrounds[i].setImage (modeImages[i]);
        modeBackgrounds[i].hideInstantly();
        modeBackgrounds[i].toBack();
    }

    // Big knobs, with the release cover between release and output.
    auto& tree = processorRef.apvts;
    auto bigKnob = [this, &tree] (quor::ui::InteractiveSlider& slider, const char* id,
                                  std::unique_ptr<SliderAttachment>& attachment,
                                  std::function<juce::String (double)> toText)
    {
        setupBigKnob (slider, "blueBig");
        slider.readoutBold = false;
        slider.readoutFontSize = 26.0f;
        attachment = std::make_unique<SliderAttachment> (tree, id, slider);
        slider.valueToText = std::move (toText);
    };
    bigKnob (inputKnob, ids::inputGain, inputGainAttachment, [this] (double v) { return formatGainText (v); });
    bigKnob (thresholdKnob, ids::threshold, thresholdAttachment, [this] (double v) { return formatGainText (v); });
    bigKnob (releaseKnob, ids::releaseMs, releaseMsAttachment, [this] (double v) { return formatReleaseText (v); });
    addAndMakeVisible (releaseCover);
    releaseCover.setFillColour (juce::Colour (0xff808080));
    releaseCover.setVisible (false);
    releaseCover.setAlpha (0.0f);
    bigKnob (outputKnob, ids::outputGain, outputGainAttachment, [this] (double v) { return formatGainText (v); });

    // Character knobs.
    auto characterKnob = [this, &tree] (quor::ui::InteractiveSlider& slider, const char* id,
                                        std::unique_ptr<SliderAttachment>& attachment)
    {
        setupBigKnob (slider, "whiteSmall");
        slider.readoutBold = false;
        slider.readoutFontSize = 14.0f;
        attachment = std::make_unique<SliderAttachment> (tree, id, slider);
    };
    characterKnob (clarityKnob, ids::clarity, clarityAttachment);
    characterKnob (toneKnob, ids::tilt, tiltAttachment);
    characterKnob (depthKnob, ids::depth, depthAttachment);
    for (auto* knob : { &clarityKnob, &toneKnob, &depthKnob, &mixKnob })
    {
        knob->setColour (juce::Slider::textBoxTextColourId, quor::ui::Palette::smallKnobText);
        knob->setColour (juce::CaretComponent::caretColourId, quor::ui::Palette::smallKnobText);
    }

    // Vertical sliders with their value labels.
    sliderThumbImage = imageFromResource ("Quor_SLIDER_png");
    verticalSliderLookAndFeel = std::make_unique<quor::ui::VerticalSliderLookAndFeel> (sliderThumbImage, 0.5f);
    auto verticalSlider = [this, &tree] (quor::ui::InteractiveSlider& slider, const char* id,
                                         std::unique_ptr<SliderAttachment>& attachment, juce::Label& label,
                                         const juce::String& name, bool isDetail)
    {
        addAndMakeVisible (slider);
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setPopupDisplayEnabled (false, false, nullptr, 2000);
        slider.setColour (juce::Slider::trackColourId, juce::Colours::transparentBlack);
        slider.setLookAndFeel (verticalSliderLookAndFeel.get());
        slider.readoutBold = true;
        slider.readoutFontSize = 13.0f;
        slider.showValueInKnob = false;
        attachment = std::make_unique<SliderAttachment> (tree, id, slider);
        if (isDetail)
            slider.valueToText = [this] (double v) { return formatDetailText (v); };
        else
            slider.valueToText = [this] (double v) { return formatDriveText (v); };

        addAndMakeVisible (label);
        label.setText (name, juce::dontSendNotification);
        label.setFont (juce::Font (quor::ui::montserratFont (16.0f)));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setJustificationType (juce::Justification::centred);
        // Double-click edits; losing focus discards the typed text, as Escape does.
        label.setEditable (false, true, true);
        slider.attachValueLabel (&label);
        label.onEditorShow = [this, &label] { prepareValueLabelEditor (label); };
        if (isDetail)
            label.onEditorHide = [this] { applyDetailLabelText(); };
        else
            label.onEditorHide = [this] { applyDriveLabelText(); };
    };
    verticalSlider (detailSlider, ids::detail, detailAttachment, detailValueLabel, "detail", true);
    verticalSlider (driveSlider, ids::drive, driveAttachment, driveValueLabel, "drive", false);

    // Header bar and its flashes.
    setupHeaderButton (previousPresetButton, false);
    previousPresetButton.setWantsKeyboardFocus (false);
    setupHeaderButton (nextPresetButton, false);
    nextPresetButton.setWantsKeyboardFocus (false);
    setupHeaderButton (presetDisplay, false);
    presetDisplay.textJustification = juce::Justification::centred;
    presetDisplay.getProperties().set ("isPresetDisplay", true);
    presetDisplay.lightText = true;
    presetDisplay.setTriggeredOnMouseDown (true);
    presetDisplay.setWantsKeyboardFocus (false);
    setupHeaderButton (slotAButton, false);
    setupHeaderButton (slotBButton, false);
    setupHeaderButton (infoButton, true);
    infoButton.setFont (juce::Font (quor::ui::montserratFont (23.0f)));
    setupHeaderButton (bypassButton, true);

    slotAButton.setSelected (processorRef.isActiveSlotA());
    slotBButton.setSelected (! processorRef.isActiveSlotA());
    slotAButton.onRightClick = [this] (const juce::MouseEvent&) { openStateMenu (0, slotAButton); };
    slotBButton.onRightClick = [this] (const juce::MouseEvent&) { openStateMenu (1, slotBButton); };
    bypassOnAttachment = std::make_unique<ButtonAttachment> (tree, ids::bypassOn, bypassButton);
    for (auto* b : { &previousPresetButton, &nextPresetButton, &presetDisplay })
        b->lightText = true;
    for (auto* b : { &previousPresetButton, &nextPresetButton, &presetDisplay, &slotAButton, &slotBButton, &infoButton,
                     &bypassButton })
    {
        b->fadeFillOnHover = true;
        b->hoverOutline = false;
    }
    previousPresetButton.setCornerRadii (12.0f, 0.0f, 0.0f, 12.0f);
    nextPresetButton.setCornerRadii (0.0f, 12.0f, 12.0f, 0.0f);
    presetDisplay.setCornerRadii (0.0f, 0.0f, 0.0f, 0.0f);
    for (auto* b : { &slotAButton, &slotBButton, &infoButton, &bypassButton })
        b->setCornerRadius (12.0f);
    slotAButton.setCornerRadii (12.0f, 0.0f, 0.0f, 12.0f);
    slotBButton.setCornerRadii (0.0f, 12.0f, 12.0f, 0.0f);

    addChildComponent (presetFlash);
    presetFlash.setFillColour (juce::Colours::white);
    presetFlash.setCornerRadii (presetDisplay.cornerRadii);
    addChildComponent (slotFlash);
    slotFlash.setFillColour (quor::ui::Palette::slotFlashRed);
    slotFlash.setCornerRadius (12.0f);

    // Compressor switches.
    for (auto* b : { &autoReleaseButton, &detectorButton, &kneeButton })
    {
        addAndMakeVisible (*b);
        b->setClickingTogglesState (true);
    }
    detectorButton.getProperties().set ("invertToggleVisual", true);
    autoReleaseButton.onClick = [this] { autoReleaseClicked(); };
    detectorButton.onClick = [this] { detectorClicked(); };
    kneeButton.onClick = [this] { kneeClicked(); };
    addAndMakeVisible (modeButton);
    modeButton.onClick = [this] { modeClicked(); };
    modeButton.setClickingTogglesState (false);
    updateModeButtonText();
    autoReleaseAttachment = std::make_unique<ButtonAttachment> (tree, ids::autoRelease, autoReleaseButton);
    detectorPeakAttachment = std::make_unique<ButtonAttachment> (tree, ids::detectorPeak, detectorButton);
    kneeHardAttachment = std::make_unique<ButtonAttachment> (tree, ids::kneeHard, kneeButton);
    updateDetectorButtonText();
    updateKneeButtonText();
    updateAutoReleaseButton();

    // The info and v3 panels, the info panel's stored visibility.
    addChildComponent (infoPanel);
    addChildComponent (v3Panel);
    const bool infoVisible = static_cast<bool> (tree.state.getProperty ("uiInfoPanelVisible", false));
    infoButton.setToggleState (infoVisible, juce::dontSendNotification);
    if (infoVisible)
    {
        infoPanel.setVisible (true);
        bringToFrontWithFocus (infoPanel);
    }

    // Info panel switches, the v3 panel, the side-chain filter and the small knobs.
    setupPanelToggle (safeButton, {}, "SAFE", nullptr);
    safeButton.setClickingTogglesState (false);
    safeButton.getProperties().set ("role", "clip");
    safeButton.lightText = false;
    safeButton.setTriggeredOnMouseDown (true);
    safeButton.setWantsKeyboardFocus (false);
    safeButton.setFont (juce::Font (quor::ui::montserratFont (15.0f)));

    infoPanel.addAndMakeVisible (trafoButton);
    trafoButton.addListener (this);
    trafoButton.usesRolePalette = true;
    trafoButton.hoverToAccent = false;
    trafoButton.setCornerRadius (12.0f);
    trafoButton.lightText = true;
    trafoButton.setClickingTogglesState (true);
    trafoButton.setFont (juce::Font (quor::ui::montserratFont (15.0f)));
    const bool trafoOn = rawValue (ids::trafoOn) > 0.5f;
    trafoButton.setToggleState (trafoOn, juce::dontSendNotification);
    trafoValue.store (trafoOn ? 1.0f : 0.0f);

    setupPanelToggle (dualMonoButton, ids::dualMono, "DUAL MONO", &dualMonoAttachment);
    dualMonoButton.setFont (juce::Font (quor::ui::montserratFont (15.0f)));
    if (parameter (ids::dualMono) != nullptr)
        dualMonoButton.setButtonText (rawValue (ids::dualMono) > 0.5f ? "DUAL MONO" : "STEREO");
    updateDualMonoButton();

    setupPanelToggle (autoGainButton, ids::autoGainOn, "AUTO GAIN", &autoGainOnAttachment);
    autoGainButton.setFont (juce::Font (quor::ui::montserratFont (15.0f)));

    v3Panel.addAndMakeVisible (v3Button);
    v3Button.addListener (this);
    v3Button.setClickingTogglesState (false);
    v3Button.usesRolePalette = true;
    v3Button.hoverToAccent = false;
    v3Button.setCornerRadius (12.0f);
    v3Button.lightText = false;
    v3Button.setFont (juce::Font (quor::ui::montserratFont (15.0f)));
    updateV3Button();

    v3Panel.addAndMakeVisible (autoGainDebugLabel);
    autoGainDebugLabel.setFont (juce::Font (quor::ui::montserratFont (10.0f)));
    autoGainDebugLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.88f));
    autoGainDebugLabel.setJustificationType (juce::Justification::topLeft);
    autoGainDebugLabel.setInterceptsMouseClicks (false, false);

    infoPanel.addAndMakeVisible (scHpfControl);
    scHpfControl.setCallbacks ([this] { return getScHpfFrequency(); }, [this] (float hz) { setScHpfFrequency (hz); },
                               [this] { beginScHpfGesture(); }, [this] { endScHpfGesture(); });

    auto smallKnob = [this, &tree] (quor::ui::InteractiveSlider& slider, const char* id,
                                    std::unique_ptr<SliderAttachment>& attachment,
                                    std::function<juce::String (double)> toText, juce::Label& caption,
                                    const juce::String& captionText)
    {
        setupSmallKnob (slider);
        attachment = std::make_unique<SliderAttachment> (tree, id, slider);
        slider.valueToText = std::move (toText);
        setupCaptionLabel (caption, captionText);
    };
    smallKnob (
        hpfKnob, ids::outputHpf, outputHpfAttachment, [this] (double v) { return formatHpfText (v); }, hpfCaption,
        "hpf");
    smallKnob (
        mixKnob, ids::mix, mixAttachment, [this] (double v) { return formatMixText (v); }, mixCaption, "mix");
    smallKnob (
        lpfKnob, ids::outputLpf, outputLpfAttachment, [this] (double v) { return formatLpfText (v); }, lpfCaption,
        "lpf");

    // The help panel and its click catcher.
    addChildComponent (helpPanel);
    helpPanel.setOpaque (false);
    addChildComponent (helpDismissOverlay);
    helpDismissOverlay.onClick = [this] (const juce::MouseEvent&)
    {
        if (helpPanel.isVisible())
            toggleHelpPanel();
    };

    // Version label, logo hit box, help buttons.
    infoPanel.addAndMakeVisible (versionLabel);
    versionLabel.setText (juce::String ("Quor v") + "1.3.3" + (quor::ui::anyTypefaceFailed() ? "*" : ""),
                          juce::dontSendNotification);
    versionLabel.setFont (juce::Font (quor::ui::montserratBoldFont (16.0f)));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (0xff4cb3ab));
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (helpPanelToggle);
    helpPanelToggle.setButtonText ({});
    for (auto colourId : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                           juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        helpPanelToggle.setColour (colourId, juce::Colours::transparentBlack);
    helpPanelToggle.setWantsKeyboardFocus (false);
    hitboxLookAndFeel = std::make_unique<ZavDialog::ZavrinHitboxLNF>();
    helpPanelToggle.setLookAndFeel (hitboxLookAndFeel.get());
    helpPanelToggle.onClick = [this] { toggleHelpPanel(); };

    const std::pair<quor::ui::BarButton*, const char*> helpButtons[] = { { &manualButton, "manual" },
                                                                         { &websiteButton, "website" },
                                                                         { &shortcutsButton, "shortcut" } };
    for (const auto& [button, role] : helpButtons)
    {
        helpPanel.addAndMakeVisible (*button);
        button->addListener (this);
        button->lightText = false;
        button->usesRolePalette = true;
        button->hoverToAccent = false;
        button->setCornerRadius (12.0f);
        button->setClickingTogglesState (false);
        button->getProperties().set ("role", role);
    }
    manualButton.onClick = [this] { openManualPage(); };
    websiteButton.onClick = [this] { openWebsitePage(); };

    // Displays, baselines and listening.
    updateShortcutsButton();
    updatePresetDisplay();

    listenedParameterIds.assign (quor::allParameterIds.begin(), quor::allParameterIds.end());

    const int active = processorRef.activeSlot();
    processorRef.ensureBaseline (active);
    processorRef.ensureBaseline (1 - active);

    for (const auto& id : listenedParameterIds)
        if (tree.getParameter (id) != nullptr)
            tree.addParameterListener (id, this);
    processorRef.addChangeListener (&dirtyWatcher);

    // Meters, the bypass cover, and the stacking of backgrounds and panels.
    addAndMakeVisible (levelMeter);
    levelMeter.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (gainReductionMeter);
    gainReductionMeter.setInterceptsMouseClicks (false, false);
    for (auto& background : modeBackgrounds)
        background.toBack();

    addAndMakeVisible (bypassCover);
    bypassCover.setInterceptsMouseClicks (false, false);
    bypassCover.setFillColour (juce::Colours::black);
    bypassCover.setCornerRadius (0.0f);
    const bool bypassed = rawValue (ids::bypassOn) > 0.5f;
    bypassValue.store (bypassed ? 1.0f : 0.0f);
    bypassCover.setAlpha (bypassed ? 0.8f : 0.0f);
    bypassCover.setVisible (bypassed);
    bypassCover.toFront (false);

    if (helpPanel.isVisible())
        helpPanel.toFront (false);
    if (infoPanel.isVisible())
        bringToFrontWithFocus (infoPanel);

    // Every child exists; lay them out.
    setSize (editorWidth, editorHeight);

    // The mode background shows at once.
    int m = 0;
    if (auto* modeParameter = parameter (ids::mode))
    {
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (modeParameter))
            m = choice->getIndex();
        else
            m = static_cast<int> (std::lround (rawValue (ids::mode) * 3.0f));
    }
    m = juce::jlimit (0, 3, m);
    for (int i = 0; i < 3; ++i)
    {
        if (i == m - 1)
            modeBackgrounds[i].showInstantly();
        else
            modeBackgrounds[i].hideInstantly();
    }
    for (auto& background : modeBackgrounds)
        background.toBack();

    // Keys.
    setWantsKeyboardFocus (true);
    if (isShowing() || isOnDesktop())
        grabKeyboardFocus();
    keyListener = std::make_unique<ZavDialog::InfoKeyListener> (
        *this, [this] { return processorRef.uiShortcutsEnabled.load(); },
        [this] { return openDialogCount.load() > 0; });
    addKeyListener (keyListener.get());

    // The limiter switch's text.
    int k = 0;
    if (auto* safeParameter = parameter (ids::safeMode))
    {
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (safeParameter))
            k = juce::jlimit (0, 2, choice->getIndex());
        else
        {
            auto v = rawValue (ids::safeMode);
            if (v >= 0.0f && v <= 1.001f)
                v *= 2.0f;
            k = juce::jlimit (0, 2, static_cast<int> (std::lround (v)));
        }
    }
    safeButton.getProperties().set ("modeIndex", k);
    safeButton.setButtonText (safeModeText (k));
    safeButton.repaint();
}

QuorAudioProcessorEditor::~QuorAudioProcessorEditor()
{
    stopTimer();
    isClosing.store (true);
    closeStateMenu();
    cancelPendingUpdate();
    processorRef.removeChangeListener (&dirtyWatcher);

    slotAButton.onRightClick = nullptr;
    slotBButton.onRightClick = nullptr;
    autoReleaseButton.onClick = nullptr;
    detectorButton.onClick = nullptr;
    kneeButton.onClick = nullptr;
    modeButton.onClick = nullptr;
    helpDismissOverlay.onClick = nullptr;
    helpPanelToggle.onClick = nullptr;
    for (auto* b : { &previousPresetButton, &nextPresetButton, &presetDisplay, &slotAButton, &slotBButton, &infoButton,
                     &bypassButton, &safeButton, &trafoButton, &dualMonoButton, &autoGainButton, &v3Button,
                     &manualButton, &websiteButton, &shortcutsButton })
        b->removeListener (this);

    for (auto* a : { &inputGainAttachment, &outputGainAttachment, &thresholdAttachment, &releaseMsAttachment,
                     &clarityAttachment, &detailAttachment, &tiltAttachment, &depthAttachment, &driveAttachment,
                     &outputHpfAttachment, &mixAttachment, &outputLpfAttachment })
        a->reset();
    for (auto* a : { &bypassOnAttachment, &dualMonoAttachment, &autoGainOnAttachment, &kneeHardAttachment,
                     &detectorPeakAttachment, &autoReleaseAttachment })
        a->reset();

    // Only this editor's animations: other instances in the process share the desktop's animator.
    std::function<void (juce::Component&)> cancelAnimations = [&] (juce::Component& c)
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (&c, false);
        animator.cancelAnimation (&c, false);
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
    openDialogCount.store (0);

    closePresetCallout();
    helpDismissOverlay.setVisible (false);

    detailSlider.attachValueLabel (nullptr);
    driveSlider.attachValueLabel (nullptr);
    for (auto* label : { &detailValueLabel, &driveValueLabel })
    {
        label->onEditorShow = nullptr;
        label->onEditorHide = nullptr;
    }
    for (auto* s : { &inputKnob, &thresholdKnob, &releaseKnob, &outputKnob, &toneKnob, &clarityKnob, &depthKnob,
                     &detailSlider, &driveSlider, &hpfKnob, &mixKnob, &lpfKnob })
    {
        s->setLookAndFeel (nullptr);
        s->resetValueDisplay();
    }

    for (const auto& id : listenedParameterIds)
        if (processorRef.apvts.getParameter (id) != nullptr)
            processorRef.apvts.removeParameterListener (id, this);

    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (isParentOf (modal))
            modal->exitModalState (0);

    stateMenuCallout = nullptr;
    calloutLookAndFeel.reset();
    helpPanelToggle.setLookAndFeel (nullptr);
    hitboxLookAndFeel.reset();
    setLookAndFeel (nullptr);
    if (keyListener != nullptr)
        removeKeyListener (keyListener.get());
    keyListener.reset();
}

//==============================================================================
// Dialog hosting.

juce::Component* QuorAudioProcessorEditor::showEmbeddedDialog (std::unique_ptr<juce::Component> host)
{
    if (host == nullptr)
        return nullptr;

    closePresetCallout();
    closeStateMenu();

    auto* raw = host.get();
    dialogHosts.push_back (std::move (host));
    addAndMakeVisible (raw);
    raw->setBounds (0, 0, getWidth(), getHeight());
    activeDialog = raw;
    ++openDialogCount;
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

    const int before = openDialogCount.load();
    openDialogCount.store (before <= 1 ? 0 : before - 1);
    activeDialog = dialogHosts.empty() ? nullptr : dialogHosts.back().get();
    updateZOrder();
}

//==============================================================================
// Layout, stacking and painting.

void QuorAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
    {
        if (g.getClipBounds().isEmpty())
            return;
        g.drawImageTransformed (backgroundImage, juce::AffineTransform::scale (0.5f));
        return;
    }

    const auto c = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    const auto darker = [] (juce::uint8 v) { return static_cast<juce::uint8> (static_cast<float> (v) * 0.5555556f); };
    g.fillAll (juce::Colour (darker (c.getRed()), darker (c.getGreen()), darker (c.getBlue()), c.getAlpha()));
}

void QuorAudioProcessorEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // Header bar, chained from the right.
    previousPresetButton.setBounds (172, 15, 34, 34);
    bypassButton.setBounds (w - 98, 15, 50, 34);
    infoButton.setBounds (bypassButton.getX() - 46, 15, 34, 34);
    slotBButton.setBounds (infoButton.getX() - 46, 15, 34, 34);
    slotAButton.setBounds (slotBButton.getX() - 34, 15, 34, 34);
    nextPresetButton.setBounds (slotAButton.getX() - 46, 15, 34, 34);
    presetDisplay.setBounds (206, 15, nextPresetButton.getX() - 206, 34);

    // Threshold and release knobs, the release cover.
    thresholdKnob.setBounds (48, 128, 112, 112);
    releaseKnob.setBounds (176, 128, 112, 112);
    releaseCover.setBounds (releaseKnob.getBounds());
    releaseCover.setCornerRadii ({ 56.0f, 56.0f, 56.0f, 56.0f });
    releaseCover.repaint();
    if (releaseCover.isVisible())
        releaseCover.toFront (false);

    // Input, output and character knobs, the vertical sliders.
    inputKnob.setBounds (48, 288, 112, 112);
    outputKnob.setBounds (176, 288, 112, 112);
    clarityKnob.setBounds (336, 128, 64, 64);
    toneKnob.setBounds (336, 232, 64, 64);
    depthKnob.setBounds (336, 336, 64, 64);
    detailSlider.setBounds (430, 120, 35, 171);
    driveSlider.setBounds (478, 120, 35, 171);
    detailValueLabel.setBounds (416, 288, 64, 20);
    driveValueLabel.setBounds (464, 288, 64, 20);

    // Switches, meters and the bypass cover.
    juce::Component* switches[] = { &kneeButton, &detectorButton, &modeButton, &autoReleaseButton };
    for (int i = 0; i < 4; ++i)
        switches[i]->setBounds (544, 128 + 48 * i, 64, 32);
    gainReductionMeter.setBounds (648, 128, 48, 272);
    levelMeter.setBounds (728, 128, 48, 272);
    bypassCover.setBounds (0, 64, w, std::max (h - 64, 0));

    // Header above the body, the open panels above both.
    for (auto* b : { &previousPresetButton, &nextPresetButton, &presetDisplay, &slotAButton, &slotBButton, &infoButton,
                     &bypassButton })
        b->toFront (false);
    presetFlash.toFront (false);
    bypassCover.toFront (false);
    if (infoPanel.isVisible())
        bringToFrontWithFocus (infoPanel);
    if (v3Panel.isVisible())
        bringToFrontWithFocus (v3Panel);

    // Help click catcher, mode backgrounds, logo hit box.
    helpDismissOverlay.setBounds (0, 0, w, h);
    for (auto& background : modeBackgrounds)
        background.setBounds (0, 0, w, h);
    for (auto& background : modeBackgrounds)
        background.toBack();
    helpPanelToggle.setBounds (32, 0, 128, 64);

    // Help panel.
    helpPanel.setBounds (8, 72, 240, 288);
    manualButton.setBounds (56, 152, 128, 32);
    websiteButton.setBounds (56, 192, 128, 32);
    shortcutsButton.setBounds (56, 232, 128, 32);

    // Info panel.
    infoPanel.setBounds (584, 72, 240, 360);
    dualMonoButton.setBounds (56, 24, 128, 32);
    safeButton.setBounds (56, 64, 128, 32);
    trafoButton.setBounds (56, 104, 128, 32);
    scHpfControl.setBounds (56, 144, 128, 32);
    autoGainButton.setBounds (56, 184, 128, 32);
    hpfKnob.setBounds (16, 224, 64, 64);
    mixKnob.setBounds (88, 224, 64, 64);
    lpfKnob.setBounds (160, 224, 64, 64);
    hpfCaption.setBounds (16, 296, 64, 16);
    mixCaption.setBounds (88, 296, 64, 16);
    lpfCaption.setBounds (160, 296, 64, 16);
    versionLabel.setBounds (16, 312, 192, 32);

    // V3 panel.
    v3Panel.setBounds (392, 192, 160, 144);
    v3Button.setBounds (16, 20, 128, 32);
    autoGainDebugLabel.setBounds (12, 57, 137, 80);

    // Info panel controls in front, then the cover and the open info panel.
    for (auto* b : { &safeButton, &trafoButton, &dualMonoButton, &autoGainButton })
        bringToFrontWithFocus (*b);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &hpfKnob, &mixKnob, &lpfKnob, &hpfCaption,
                                                                        &mixCaption, &lpfCaption, &scHpfControl })
        c->toFront (false);
    bypassCover.toFront (false);
    if (infoPanel.isVisible())
        bringToFrontWithFocus (infoPanel);

    updateZOrder();
}

void QuorAudioProcessorEditor::updateZOrder()
{
    for (auto& background : modeBackgrounds)
        background.toBack();
    if (releaseCover.isVisible())
        releaseCover.toFront (false);
    bypassCover.setBounds (0, 64, getWidth(), std::max (getHeight() - 64, 0));
    bypassCover.toFront (false);
    if (infoPanel.isVisible())
        bringToFrontWithFocus (infoPanel);
    if (helpDismissOverlay.isVisible())
        helpDismissOverlay.toFront (false);
    if (helpPanel.isVisible())
        helpPanel.toFront (false);

    if (infoPanel.isVisible())
    {
        gainReductionMeter.toBehind (&infoPanel);
        levelMeter.toBehind (&infoPanel);
    }
    else if (helpPanel.isVisible())
    {
        gainReductionMeter.toBehind (&helpPanel);
        levelMeter.toBehind (&helpPanel);
    }

    for (auto* b : { &previousPresetButton, &nextPresetButton, &presetDisplay, &slotAButton, &slotBButton, &infoButton,
                     &bypassButton })
        b->toFront (false);
    presetFlash.toFront (false);
    // A flash that shows stays above the control it flashes, header buttons included.
    for (auto* flash : { &clickFlash, &slotFlash })
        if (flash->isVisible())
            flash->toFront (false);

    if (presetCallout != nullptr && presetCallout->isShowing())
        presetCallout->toFront (false);
    if (stateMenuCallout != nullptr && stateMenuCallout->isShowing())
        stateMenuCallout->toFront (false);

    if (auto* dialog = activeDialog.getComponent())
    {
        dialog->setBounds (0, 0, getWidth(), getHeight());
        bringToFrontWithFocus (*dialog);
    }
}

void QuorAudioProcessorEditor::bringToFrontWithFocus (juce::Component& component)
{
    component.toFront (false);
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

void QuorAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const bool isSwitch = isSwitchId (parameterID);
    if (parameterID == ids::bypassOn)
    {
        bypassValue.store (newValue);
        pendingBypass.store (true);
    }
    else if (parameterID == ids::safeMode)
        pendingSafeMode.store (true);
    else if (parameterID == ids::dualMono)
        pendingDualMono.store (true);
    else if (parameterID == ids::trafoOn)
    {
        trafoValue.store (newValue);
        pendingTrafo.store (true);
    }
    else if (parameterID == ids::detectorPeak)
        pendingDetector.store (true);
    else if (parameterID == ids::kneeHard)
        pendingKnee.store (true);
    else if (parameterID == ids::mode)
        pendingMode.store (true);
    else if (parameterID == ids::autoRelease)
        pendingAutoRelease.store (true);
    else if (parameterID == ids::scHpf)
        pendingScHpf.store (true);

    const bool suppressed = insideWindow (now(), suppressUntilMs.load(), feedbackSuppressionMs);
    if (! suppressed && parameterID != ids::bypassOn)
    {
        const int a = processorRef.activeSlot();
        const bool d = processorRef.isSlotDirty (a);
        if (slotDirtyCache[a].exchange (d) != d)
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
    return slotDirtyCache[a].exchange (d) != d;
}

void QuorAudioProcessorEditor::DirtyWatcher::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (editor.isClosing.load())
        return;
    if (editor.refreshActiveSlotDirty())
        editor.updatePresetDisplay();
}

void QuorAudioProcessorEditor::handleAsyncUpdate()
{
    if (isClosing.load())
        return;

    if (pendingBypass.exchange (false))
    {
        updateZOrder();
        if (bypassValue.load() > 0.5f)
            bypassCover.fadeInAndHold (0.8f);
        else
            bypassCover.fadeOutAndHide();
    }
    if (pendingSafeMode.exchange (false))
    {
        const int index = choiceIndex (parameter (ids::safeMode), 2);
        safeButton.getProperties().set ("modeIndex", index);
        safeButton.setButtonText (safeModeText (index));
        safeButton.repaint();
    }
    if (pendingDualMono.exchange (false))
        updateDualMonoButton();
    if (pendingTrafo.exchange (false))
        trafoButton.setToggleState (trafoValue.load() > 0.5f, juce::dontSendNotification);
    if (pendingMode.exchange (false))
    {
        updateModeButtonText();
        const int m = choiceIndex (parameter (ids::mode), 3);
        // Mode m shows background m - 1; mode 0 shows the plain background.
        for (int i = 0; i < 3; ++i)
            modeBackgrounds[i].fadeTo (i == m - 1 ? 1.0f : 0.0f);
    }
    if (pendingScHpf.exchange (false))
        scHpfControl.valueChanged();
    if (pendingDetector.exchange (false))
        updateDetectorButtonText();
    if (pendingKnee.exchange (false))
        updateKneeButtonText();
    if (pendingAutoRelease.exchange (false))
    {
        const bool on = rawValue (ids::autoRelease) > 0.5f;
        if (! insideWindow (now(), autoReleaseHoldUntilMs, feedbackSuppressionMs) || on != autoReleaseExpected)
            updateAutoReleaseButton();
        else
        {
            autoReleaseButton.setToggleState (on, juce::dontSendNotification);
            autoReleaseButton.setButtonText (on ? "auto" : "man");
            autoReleaseButton.repaint();
        }
    }
    // The processor's own listener may run after ours, so its dirty flag is read again here.
    const bool dirtyChanged = refreshActiveSlotDirty();
    if (pendingSlotDirty.exchange (false) || dirtyChanged)
        updatePresetDisplay();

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
    const auto text = processorRef.engine != nullptr ? processorRef.engine->getAutoGainDebugText()
                                                     : juce::String ("AG dbg\nnot ready");
    autoGainDebugLabel.setText (text, juce::dontSendNotification);
}

void QuorAudioProcessorEditor::suppressParameterFeedback() { suppressUntilMs.store (now() + feedbackSuppressionMs); }

bool QuorAudioProcessorEditor::isStereoInOut() const
{
    auto* in = processorRef.getBus (true, 0);
    auto* out = processorRef.getBus (false, 0);
    return in != nullptr && out != nullptr && in->getNumberOfChannels() == 2 && out->getNumberOfChannels() == 2;
}

void QuorAudioProcessorEditor::updateDualMonoButton()
{
    const float highlight = dualMonoButton.isMouseOver (true) ? 1.0f : 0.0f;
    if (isStereoInOut())
    {
        if (! dualMonoButton.isEnabled())
            dualMonoButton.setEnabled (true);
        dualMonoButton.animateHighlightTo (highlight);
        const bool on = rawValue (ids::dualMono) > 0.5f;
        dualMonoButton.setToggleState (on, juce::dontSendNotification);
        const juce::String text = on ? "DUAL MONO" : "STEREO";
        if (dualMonoButton.getButtonText() != text)
            dualMonoButton.setButtonText (text);
        return;
    }

    if (dualMonoButton.isEnabled())
        dualMonoButton.setEnabled (false);
    if (dualMonoButton.getButtonText() != "MONO")
        dualMonoButton.setButtonText ("MONO");
    if (dualMonoButton.getToggleState())
        dualMonoButton.setToggleState (false, juce::dontSendNotification);
    dualMonoButton.animateHighlightTo (highlight);
}

void QuorAudioProcessorEditor::updateV3Button()
{
    const bool v = processorRef.isV3Enabled();
    v3Button.setButtonText (v ? "v3 ON" : "v3 OFF");
    v3Button.setToggleState (v, juce::dontSendNotification);
    v3Button.setSelected (v);
}

void QuorAudioProcessorEditor::updateAutoReleaseButton()
{
    const bool on = rawValue (ids::autoRelease) > 0.5f;
    autoReleaseButton.setToggleState (on, juce::dontSendNotification);
    autoReleaseButton.setButtonText (on ? "auto" : "man");
    setReleaseKnobAuto (on, false);
    autoReleaseButton.repaint();
}

void QuorAudioProcessorEditor::setReleaseKnobAuto (bool on, bool animated)
{
    if (on)
    {
        releaseKnob.resetValueDisplay();
        if (releaseKnob.isMouseButtonDown())
        {
            releaseKnob.inputBlocked = true;
            releaseKnob.disableOnMouseUp = true;
        }
        else
        {
            releaseKnob.inputBlocked = false;
            releaseKnob.disableOnMouseUp = false;
            releaseKnob.setEnabled (false);
        }
        releaseKnob.repaint();
        if (animated)
        {
            releaseKnob.refreshValueDisplay();
            releaseCover.fadeInAndHold (0.4f);
        }
        else
        {
            releaseCover.showNow (0.4f);
        }
    }
    else
    {
        releaseKnob.inputBlocked = false;
        releaseKnob.disableOnMouseUp = false;
        releaseKnob.setEnabled (true);
        releaseKnob.repaint();
        if (animated)
            releaseCover.fadeOutAndHide();
        else
        {
            releaseCover.hideNow();
        }
    }

    releaseKnob.repaint();
    releaseCover.repaint();
    releaseCover.toFront (false);
    if (bypassCover.getParentComponent() == this)
        updateZOrder();
}

void QuorAudioProcessorEditor::updateKneeButtonText()
{
    kneeButton.setButtonText (rawValue (ids::kneeHard) > 0.5f ? "hard" : "soft");
}

void QuorAudioProcessorEditor::updateDetectorButtonText()
{
    detectorButton.setButtonText (rawValue (ids::detectorPeak, 1.0f) <= 0.5f ? "rms" : "peak");
}

void QuorAudioProcessorEditor::updateModeButtonText()
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter (ids::mode));
    if (choice == nullptr)
        return;
    static const char* const names[] = { "three", "two", "one", "zero" };
    const int index = choice->getIndex();
    modeButton.setButtonText (index >= 0 && index < 4 ? names[index] : "ERR");
}

void QuorAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    if (isClosing.load() || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;
    juce::Timer::callAfterDelay (1,
                                 [safe = juce::Component::SafePointer<QuorAudioProcessorEditor> (this)]
                                 {
                                     if (safe != nullptr)
                                         safe->refreshPresetBarHover();
                                 });
}

void QuorAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (isClosing.load())
        return;
    if (presetCallout.getComponent() == &component)
        presetCallout = nullptr;
    if (stateMenuCallout.getComponent() == &component)
        stateMenuCallout = nullptr;
    refreshPresetBarHover();
}

void QuorAudioProcessorEditor::refreshPresetBarHover()
{
    if (presetCallout != nullptr && presetCallout->isShowing())
        return;
    for (auto* b : { &previousPresetButton, &presetDisplay, &nextPresetButton })
    {
        if (b->highlightLocked)
        {
            b->highlightLocked = false;
            b->animateHighlightTo (b->isMouseOver (true) ? 1.0f : 0.0f);
        }
    }
}

void QuorAudioProcessorEditor::startCalloutReopenLockout() { calloutReopenNotBefore = now() + calloutReopenLockoutMs; }

bool QuorAudioProcessorEditor::isCalloutReopenLocked() const
{
    return calloutReopenNotBefore.has_value() && insideWindow (now(), *calloutReopenNotBefore, calloutReopenLockoutMs);
}

//==============================================================================
// Set-up routines.

void QuorAudioProcessorEditor::setupBigKnob (quor::ui::InteractiveSlider& slider, const juce::String& knobType)
{
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setWantsKeyboardFocus (false);
    slider.getProperties().set ("knob_type", knobType);
    slider.setRotaryParameters (rotaryStart, rotaryEnd, true);
}

void QuorAudioProcessorEditor::setupSmallKnob (quor::ui::InteractiveSlider& slider)
{
    infoPanel.addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setWantsKeyboardFocus (false);
    slider.getProperties().set ("knob_type", "whiteSmall");
    slider.getProperties().set ("integerDisplay", true);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
    slider.setRotaryParameters (rotaryStart, rotaryEnd, true);
    slider.readoutFontSize = 16.0f;
    slider.readoutBold = false;
}

void QuorAudioProcessorEditor::setupHeaderButton (quor::ui::BarButton& button, bool clickingToggles)
{
    addAndMakeVisible (button);
    button.addListener (this);
    if (clickingToggles)
        button.setClickingTogglesState (true);
}

void QuorAudioProcessorEditor::setupPanelToggle (quor::ui::BarButton& button, const juce::String& parameterId,
                                                 const juce::String& text,
                                                 std::unique_ptr<ButtonAttachment>* attachment)
{
    infoPanel.addAndMakeVisible (button);
    button.addListener (this);
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    button.usesRolePalette = true;
    button.hoverToAccent = false;
    button.setCornerRadius (12.0f);
    button.lightText = false;
    if (parameterId.isNotEmpty() && attachment != nullptr)
        *attachment = std::make_unique<ButtonAttachment> (processorRef.apvts, parameterId, button);
}

void QuorAudioProcessorEditor::setupCaptionLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (quor::ui::montserratFont (16.0f)));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
    infoPanel.addAndMakeVisible (label);
}

juce::RangedAudioParameter* QuorAudioProcessorEditor::parameter (const char* id) const
{
    return processorRef.apvts.getParameter (id);
}

float QuorAudioProcessorEditor::rawValue (const char* id, float fallback) const
{
    if (auto* raw = processorRef.apvts.getRawParameterValue (id))
        return raw->load();
    return fallback;
}

//==============================================================================
// Value texts and typed entry.

juce::String QuorAudioProcessorEditor::formatGainText (double value) const
{
    const double x = std::abs (value) < 0.05 ? 0.0 : value;
    auto text = juce::String (x, 1);
    if (text == "-0.0")
        text = "0.0";
    return text + " dB";
}

juce::String QuorAudioProcessorEditor::formatReleaseText (double value) const
{
    const double x = std::abs (value) < 0.05 ? 0.0 : value;
    return juce::String (juce::roundToInt (x)) + " ms";
}

juce::String QuorAudioProcessorEditor::formatDetailText (double value)
{
    const double p = juce::jlimit (0.0, 1.0, detailSlider.valueToProportionOfLength (value));
    auto text = juce::String (p * 6.0, 2);
    if (text == "-0.00")
        text = "0.00";
    return text + " dB";
}

juce::String QuorAudioProcessorEditor::formatDriveText (double value)
{
    const double p = juce::jlimit (0.0, 1.0, driveSlider.valueToProportionOfLength (value));
    return juce::String (juce::roundToInt (p * 100.0)) + "%";
}

juce::String QuorAudioProcessorEditor::formatHpfText (double value) const
{
    if (std::lround (value) < 10)
        return "OFF";
    return juce::String (juce::roundToInt (value));
}

juce::String QuorAudioProcessorEditor::formatMixText (double value) const
{
    return juce::String (juce::roundToInt (value * 100.0)) + "%";
}

juce::String QuorAudioProcessorEditor::formatLpfText (double value) const
{
    if (std::lround (value) > 20000)
        return "OFF";
    return juce::String (juce::roundToInt (value));
}

std::optional<double> QuorAudioProcessorEditor::parseNumber (const juce::String& input)
{
    auto text = input.trim();
    if (text.isEmpty())
        return std::nullopt;

    bool seenDot = false, seenComma = false;
    int index = 0;
    for (auto it = text.getCharPointer(); ! it.isEmpty(); ++index)
    {
        const auto c = it.getAndAdvance();
        if (c >= '0' && c <= '9')
            continue;
        if (c == '.' && ! seenDot)
            seenDot = true;
        else if (c == ',' && ! seenComma)
            seenComma = true;
        else if ((c == '+' || c == '-') && index == 0)
            continue;
        else
            return std::nullopt;
    }
    if (seenComma)
    {
        // A comma is a decimal comma, never a thousands separator.
        if (seenDot)
            return std::nullopt;
        text = text.replaceCharacter (',', '.');
    }

    const std::string utf8 = text.toStdString();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod (utf8.c_str(), &end);
    if (errno != 0 || end == utf8.c_str())
        return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r' || *end == '\f' || *end == '\v')
        ++end;
    if (*end != '\0' || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

double QuorAudioProcessorEditor::parseDetailText (const juce::String& input, double current)
{
    auto text = input;
    if (text.isEmpty())
        return current;
    const bool hadPercent = text.containsChar ('%');
    if (hadPercent)
        text = text.removeCharacters ("%").trim();
    text = text.removeCharacters ("dDbB").trim();
    const auto n = parseNumber (text);
    if (! n.has_value())
        return current;
    const double a = hadPercent ? (*n < 0.0 ? 0.0 : std::min (*n, 100.0) / 100.0 * 6.0) : *n;
    return detailSlider.proportionOfLengthToValue (juce::jlimit (0.0, 1.0, juce::jlimit (0.0, 6.0, a) / 6.0));
}

double QuorAudioProcessorEditor::parseDriveText (const juce::String& input, double current)
{
    auto text = input;
    if (text.isEmpty())
        return current;
    if (text.containsChar ('%'))
        text = text.removeCharacters ("%").trim();
    const auto n = parseNumber (text);
    if (! n.has_value())
        return current;
    return driveSlider.proportionOfLengthToValue (juce::jlimit (0.0, 1.0, juce::jlimit (0.0, 100.0, *n) / 100.0));
}

void QuorAudioProcessorEditor::prepareValueLabelEditor (juce::Label& label)
{
    label.getProperties().set ("holdOverrideMs", 1500);
    auto* editor = label.getCurrentTextEditor();
    if (editor == nullptr)
        return;

    editor->setOpaque (false);
    const auto textColour = label.findColour (juce::Label::textColourId);
    for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::focusedOutlineColourId, juce::TextEditor::highlightColourId })
        editor->setColour (id, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::textColourId, textColour);
    editor->setColour (juce::TextEditor::highlightedTextColourId, textColour);
    editor->setColour (juce::CaretComponent::caretColourId, textColour);
    if (editor->getJustificationType().getFlags() != juce::Justification::centred)
        editor->setJustification (juce::Justification::centred);

    const juce::Font font (quor::ui::montserratFont (16.0f));
    editor->setFont (font);
    editor->applyFontToAllText (font);
    editor->setSelectAllWhenFocused (false);
    editor->setScrollbarsShown (false);
    editor->setCaretVisible (true);
    editor->setText ({}, false);
    editor->setCaretPosition (0);
    editor->grabKeyboardFocus();
    const int top = std::max (0, static_cast<int> (std::lround ((label.getHeight() - font.getHeight()) * 0.5f)));
    editor->setIndents (0, top);
}

void QuorAudioProcessorEditor::gestureWrappedSliderCommit (juce::Slider& slider, double value)
{
    // A typed value is one edit for the host: the attachment opens and closes a change gesture
    // around it, as it does for a drag.
    juce::Slider::ScopedDragNotification gesture (slider);
    slider.setValue (value, juce::sendNotificationSync);
}

void QuorAudioProcessorEditor::applyDetailLabelText()
{
    const auto text = detailValueLabel.getText().trim();
    const double current = detailSlider.getValue();
    const double v = parseDetailText (text, current);
    if (v != current || std::isnan (v) || std::isnan (current))
        gestureWrappedSliderCommit (detailSlider, v);
    detailSlider.showValueWithHold();
}

void QuorAudioProcessorEditor::applyDriveLabelText()
{
    const auto text = driveValueLabel.getText().trim();
    const double current = driveSlider.getValue();
    const double v = parseDriveText (text, current);
    if (v != current || std::isnan (v) || std::isnan (current))
        gestureWrappedSliderCommit (driveSlider, v);
    driveSlider.showValueWithHold();
}

float QuorAudioProcessorEditor::getScHpfFrequency() const
{
    if (parameter (ids::scHpf) == nullptr)
        return 0.0f;
    const auto i = std::lround (rawValue (ids::scHpf));
    if (i <= 0)
        return 0.0f;
    if (i <= 241)
        return static_cast<float> (i + 9);
    return 250.0f;
}

void QuorAudioProcessorEditor::setScHpfFrequency (float hz)
{
    auto* p = parameter (ids::scHpf);
    if (p == nullptr)
        return;
    long index = 0;
    if (hz >= 10.0f)
        index = juce::jlimit (1L, 241L, std::lround (hz) - 9L);
    const auto& range = p->getNormalisableRange();
    const float snapped = range.snapToLegalValue (static_cast<float> (index));
    p->setValueNotifyingHost (range.convertTo0to1 (snapped));
}

void QuorAudioProcessorEditor::beginScHpfGesture()
{
    if (auto* p = parameter (ids::scHpf))
        p->beginChangeGesture();
}

void QuorAudioProcessorEditor::endScHpfGesture()
{
    if (auto* p = parameter (ids::scHpf))
        p->endChangeGesture();
}
