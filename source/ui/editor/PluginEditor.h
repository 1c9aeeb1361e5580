#pragma once

#include "processor/PluginProcessor.h"
#include "ui/components/BarButton.h"
#include "ui/components/ClickDismissOverlay.h"
#include "ui/components/EphemeralOverlay.h"
#include "ui/components/GRLedBar.h"
#include "ui/components/ImageFadeOverlay.h"
#include "ui/components/InfoPanel.h"
#include "ui/components/InteractiveSlider.h"
#include "ui/components/PanelToggleHitboxButton.h"
#include "ui/components/ScHpfControl.h"
#include "ui/components/ScopedGlobalLookAndFeel.h"
#include "ui/components/StyledButton.h"
#include "ui/components/TransparentCalloutLaf.h"
#include "ui/components/Typefaces.h"
#include "ui/components/VULedBar.h"
#include "ui/components/VerticalSliderLookAndFeel.h"
#include "ui/components/ZavVexaLookAndFeel.h"
#include "ui/components/ZavrinHitboxLNF.h"
#include "ui/dialogs/EmbeddedDialogOwner.h"
#include "ui/dialogs/InfoKeyListener.h"
#include "ui/editor/ProcessorMeterSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

/** The state clipboard: one per process, shared by every editor of every instance. */
struct StateClipboard
{
    juce::CriticalSection lock;
    juce::MemoryBlock state;
    juce::String presetPath;
    bool dirty = false;
    bool hasBaseline = false;
    std::vector<float> baseline;
};

/** The process-wide state clipboard, made on first use. */
StateClipboard& getStateClipboard();

/** The plug-in's editor window: 832 x 480, not resizable. It lays out and wires the interface
    kit's controls; behaviour lives in the controls and in the processor. */
class QuorAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 public juce::Button::Listener,
                                 public juce::AudioProcessorValueTreeState::Listener,
                                 public juce::AsyncUpdater,
                                 public juce::ComponentListener,
                                 public juce::Timer,
                                 public ZavDialog::EmbeddedDialogOwner
{
public:
    explicit QuorAudioProcessorEditor (QuorAudioProcessor& processor);
    ~QuorAudioProcessorEditor() override;

    static constexpr int editorWidth = 832;
    static constexpr int editorHeight = 480;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Runs a keyboard command (the key listener calls it directly). */
    void handleCommandMessage (int commandId) override;
    void buttonClicked (juce::Button* button) override;
    /** Any thread: records the change in atomics and defers the work. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;
    void timerCallback() override;

    /** Takes ownership of a dialog host and shows it over the whole editor; returns the host, or
        null when given null. */
    juce::Component* showEmbeddedDialog (std::unique_ptr<juce::Component> host) override;
    /** Hides and forgets a host the editor owns at once and deletes it after the current event;
        null and foreign components are ignored. */
    void closeEmbeddedDialog (juce::Component* host) override;

    //==============================================================================
    // Layout and stacking.
    /** Re-establishes the stacking order after anything was shown, hidden or added. */
    void updateZOrder();

    //==============================================================================
    // Display refresh.
    /** Starts the 250 ms window in which parameter changes leave the slot-dirty display alone. */
    void suppressParameterFeedback();
    /** Makes slot 0 (A) or 1 (B) the live one and shows it: selection, preset name, dirty mark. */
    void switchSlot (int slot);
    [[nodiscard]] bool isStereoInOut() const;
    void updateDualMonoButton();
    void updateV3Button();
    void updateAutoReleaseButton();
    void setReleaseKnobAuto (bool on, bool animated);
    void updateKneeButtonText();
    void updateDetectorButtonText();
    void updateModeButtonText();
    void refreshPresetBarHover();
    void startCalloutReopenLockout();
    [[nodiscard]] bool isCalloutReopenLocked() const;

    //==============================================================================
    // Value texts and typed entry.
    [[nodiscard]] juce::String formatGainText (double value) const;
    [[nodiscard]] juce::String formatReleaseText (double value) const;
    [[nodiscard]] juce::String formatDetailText (double value);
    [[nodiscard]] juce::String formatDriveText (double value);
    [[nodiscard]] juce::String formatHpfText (double value) const;
    [[nodiscard]] juce::String formatMixText (double value) const;
    [[nodiscard]] juce::String formatLpfText (double value) const;
    /** Parses a plain decimal number ("," as a decimal comma); nothing when the text is not one. */
    [[nodiscard]] static std::optional<double> parseNumber (const juce::String& text);
    [[nodiscard]] double parseDetailText (const juce::String& text, double current);
    [[nodiscard]] double parseDriveText (const juce::String& text, double current);
    void prepareValueLabelEditor (juce::Label& label);
    void applyDetailLabelText();
    void applyDriveLabelText();
    [[nodiscard]] float getScHpfFrequency() const;
    void setScHpfFrequency (float hz);
    void beginScHpfGesture();
    void endScHpfGesture();

    //==============================================================================
    // Preset browser.
    struct PresetFolderGroups
    {
        std::map<juce::String, std::vector<quor::PresetListEntry>> folders;
        std::vector<quor::PresetListEntry> looseEntries;
    };

    void rescanPresets();
    [[nodiscard]] PresetFolderGroups groupPresetsByFolder() const;
    void stepPreset (int step);
    void togglePresetCallout();
    void openPresetCallout();
    /** Any thread; re-posts itself to the message thread. */
    void closePresetCallout();
    void loadPreset (const juce::String& id);
    void refreshControlsFromParameters();
    void updatePresetDisplay();

    // Preset save and delete flows.
    void requestSavePreset();
    void showSavePresetDialog();
    void savePresetNameEntered (int result, const juce::String& text);
    void savePresetAs (const juce::String& name);
    void requestDeleteCurrentPreset();
    void confirmDeletePreset (const juce::String& name, const juce::String& id);
    void deletePresetConfirmed (int result, const juce::String& id);

    //==============================================================================
    // A/B state menu and state clipboard.
    void openStateMenu (int slot, quor::ui::BarButton& anchor);
    /** Any thread; re-posts itself to the message thread. */
    void closeStateMenu();
    void copySlotToOther (int from, int to);
    bool copyStateToClipboard (int slot);
    bool pasteStateFromClipboard (int slot);
    void resetSlot (int slot);
    void refreshSlotFromProcessor (int slot);
    void flashSlotButton (int slot);

    //==============================================================================
    // Clicks and control callbacks.
    void flashControl (juce::Component& control, float intensity);
    void updateShortcutsButton();
    void toggleHelpPanel();
    void autoReleaseClicked();
    void detectorClicked();
    void kneeClicked();
    void modeClicked();
    void openManualPage();
    void openWebsitePage();

    static constexpr const char* manualPageUrl = "https://example.com/quor/manual";
    static constexpr const char* websiteUrl = "https://example.com/quor";
    /** Opens a web address in the default browser; tests replace it so that none starts. */
    std::function<void (const juce::URL&)> openUrl = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    //==============================================================================
    // Set-up routines of the constructor.
    void setupBigKnob (quor::ui::InteractiveSlider& slider, const juce::String& knobType);
    void setupSmallKnob (quor::ui::InteractiveSlider& slider);
    void setupHeaderButton (quor::ui::BarButton& button, bool clickingToggles);
    void setupPanelToggle (quor::ui::BarButton& button, const juce::String& parameterId, const juce::String& text,
                           std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>* attachment);
    void setupCaptionLabel (juce::Label& label, const juce::String& text);

    //==============================================================================
    // Members, in construction order. Read and written by the editor's parts and by its tests.

    // Makes the kit's global look-and-feel the default while an editor exists.
    quor::ui::ScopedGlobalLookAndFeel globalLookAndFeel;

    // Read by parameterChanged on other threads.
    std::atomic<bool> isClosing { false };
    QuorAudioProcessor& processorRef;
    std::atomic<int> openDialogCount { 0 };
    juce::Component::SafePointer<juce::Component> activeDialog;
    std::vector<std::unique_ptr<juce::Component>> dialogHosts;
    quor::PresetManager* presetManager = nullptr;
    std::vector<quor::PresetListEntry> presetList;
    bool presetListBuilt = false;
    std::map<juce::String, bool> folderExpanded;
    bool presetLoadBusy = false;
    juce::String presetPaths[2] { "Factory/Default", "Factory/Default" };
    juce::Component::SafePointer<juce::CallOutBox> presetCallout;
    juce::Component::SafePointer<juce::CallOutBox> stateMenuCallout;
    // Closed state menus still fading out; an editor that closes meanwhile dismisses them at once.
    std::vector<juce::Component::SafePointer<juce::CallOutBox>> fadingStateMenus;
    /** Empty until the list is first closed: a deadline never set locks nothing. */
    std::optional<juce::uint32> calloutReopenNotBefore;
    juce::Image backgroundImage;
    juce::Image modeImages[3];
    quor::ui::ImageFadeOverlay modeBackgrounds[3];
    quor::ui::ZavVexaLookAndFeel editorLookAndFeel;
    juce::ComponentAnimator animator;
    std::unique_ptr<ZavDialog::TransparentCalloutLaf> calloutLookAndFeel;
    std::unique_ptr<ZavDialog::ZavrinHitboxLNF> hitboxLookAndFeel;
    quor::ui::EphemeralOverlay bypassCover;
    juce::Image sliderThumbImage;
    std::unique_ptr<quor::ui::VerticalSliderLookAndFeel> verticalSliderLookAndFeel;
    std::vector<juce::String> listenedParameterIds;
    std::atomic<bool> slotDirtyCache[2] { { false }, { false } };
    std::atomic<juce::uint32> suppressUntilMs { 0 };
    std::atomic<bool> pendingBypass { false }, pendingSafeMode { false }, pendingDualMono { false },
        pendingTrafo { false }, pendingSlotDirty { false }, pendingMode { false }, pendingDetector { false },
        pendingKnee { false }, pendingAutoRelease { false }, pendingScHpf { false };
    juce::uint32 autoReleaseHoldUntilMs = 0;
    bool autoReleaseExpected = false;
    std::atomic<float> bypassValue { 0.0f };
    std::atomic<float> trafoValue { 0.0f };

    quor::ui::InteractiveSlider inputKnob, thresholdKnob, releaseKnob, outputKnob, toneKnob, clarityKnob, depthKnob,
        detailSlider, driveSlider, hpfKnob, mixKnob, lpfKnob;
    quor::ui::ScHpfControl scHpfControl;
    quor::ui::StyledButton kneeButton { "SOFT" }, detectorButton { "PEAK" }, modeButton { "3A" },
        autoReleaseButton { "AUTO" };
    quor::ui::BarButton previousPresetButton { "<", quor::ui::montserratFont (18.0f) },
        nextPresetButton { ">", quor::ui::montserratFont (18.0f) },
        presetDisplay { "Default", quor::ui::montserratFont (17.0f) },
        slotAButton { "A", quor::ui::montserratFont (18.0f) }, slotBButton { "B", quor::ui::montserratFont (18.0f) },
        infoButton { "+", quor::ui::montserratFont (21.0f) }, bypassButton { "BYP", quor::ui::montserratFont (18.0f) };
    quor::ui::InfoPanel infoPanel, v3Panel, helpPanel;
    quor::ui::ClickDismissOverlay helpDismissOverlay;
    quor::ui::PanelToggleHitboxButton helpPanelToggle { "helpPanelToggleHitbox" };
    quor::ui::BarButton safeButton { "SAFE", quor::ui::montserratFont (15.0f) },
        trafoButton { "TRAFO", quor::ui::montserratFont (15.0f) },
        dualMonoButton { "DUAL MONO", quor::ui::montserratFont (15.0f) },
        autoGainButton { "AUTO GAIN", quor::ui::montserratFont (15.0f) },
        v3Button { "v3 OFF", quor::ui::montserratFont (15.0f) };
    juce::Label autoGainDebugLabel;
    bool v3PanelVisible = false;
    juce::Label versionLabel;
    quor::ui::BarButton manualButton { "MANUAL", quor::ui::montserratFont (15.0f) },
        websiteButton { "WEBSITE", quor::ui::montserratFont (15.0f) },
        shortcutsButton { "SHORTCUTS", quor::ui::montserratFont (15.0f) };
    juce::Label hpfCaption, mixCaption, lpfCaption;
    juce::Label detailValueLabel, driveValueLabel;
    quor::ui::EphemeralOverlay presetFlash, clickFlash, slotFlash, releaseCover;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<SliderAttachment> inputGainAttachment, outputGainAttachment, thresholdAttachment,
        releaseMsAttachment, clarityAttachment, detailAttachment, tiltAttachment, depthAttachment, driveAttachment,
        outputHpfAttachment, mixAttachment, outputLpfAttachment;
    std::unique_ptr<ButtonAttachment> bypassOnAttachment, dualMonoAttachment, autoGainOnAttachment, kneeHardAttachment,
        detectorPeakAttachment, autoReleaseAttachment;

    // The meters read the engine through this adapter; it outlives them.
    quor::ProcessorMeterSource meterSource;
    quor::ui::VULedBar levelMeter;
    quor::ui::GRLedBar gainReductionMeter;
    std::unique_ptr<ZavDialog::InfoKeyListener> keyListener;

private:
    /** Re-reads the active slot's dirty flag; true when the shown mark changed. */
    bool refreshActiveSlotDirty();
    void bringToFrontWithFocus (juce::Component& component);
    void gestureWrappedSliderCommit (juce::Slider& slider, double value);
    [[nodiscard]] juce::RangedAudioParameter* parameter (const char* id) const;
    [[nodiscard]] float rawValue (const char* id, float fallback = 0.0f) const;

    // The processor broadcasts a change once its own listener has settled a slot's dirty flag;
    // on JUCE 7 that listener runs after ours, so the flag is read again here.
    struct DirtyWatcher : juce::ChangeListener
    {
        explicit DirtyWatcher (QuorAudioProcessorEditor& e)
            : editor (e)
        {
        }
        void changeListenerCallback (juce::ChangeBroadcaster*) override;
        QuorAudioProcessorEditor& editor;
    };
    DirtyWatcher dirtyWatcher { *this };

    // Dialog hosts closed from inside their own handlers: hidden at once, deleted after the event.
    std::vector<std::unique_ptr<juce::Component>> closingDialogHosts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorAudioProcessorEditor)
};

/** Adds the preset ids of every .zav file below `folder`, relative to `root`, to `ids`. */
void scanPresetFolder (const juce::File& folder, const juce::File& root, std::vector<juce::String>& ids);
/** Splits an id at its first "/" and last "/" into a folder and a name; true when both exist. */
bool splitPresetId (const juce::String& id, juce::String& folder, juce::String& name);
