#pragma once

#include "processor/PluginProcessor.h"
#include "ui/components/BarButton.h"
#include "ui/components/EphemeralOverlay.h"
#include "ui/components/ImageFadeOverlay.h"
#include "ui/components/ScopedGlobalLookAndFeel.h"
#include "ui/components/TransparentCalloutLaf.h"
#include "ui/components/Typefaces.h"
#include "ui/components/ZavVexaLookAndFeel.h"
#include "ui/dialogs/EmbeddedDialogOwner.h"
#include "ui/dialogs/InfoKeyListener.h"
#include "ui/editor/CompressorSection.h"
#include "ui/editor/HelpPanel.h"
#include "ui/editor/InformationPanel.h"
#include "ui/editor/MeterSection.h"
#include "ui/editor/OutputKnobs.h"
#include "ui/editor/SideChainFilterControl.h"
#include "ui/editor/V3Panel.h"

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
    /** Re-establishes the stacking order after anything was shown, hidden or added; the one place
        that decides it (resized only lays out). */
    void updateZOrder();

    //==============================================================================
    // Display refresh.
    /** Starts the 250 ms window in which parameter changes leave the slot-dirty display alone. */
    void suppressParameterFeedback();
    /** Makes slot 0 (A) or 1 (B) the live one and shows it: selection, preset name, dirty mark. */
    void switchSlot (int slot);
    void refreshPresetBarHover();
    void startCalloutReopenLockout();
    [[nodiscard]] bool isCalloutReopenLocked() const;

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
    /** How bright a click's white flash gets. */
    static constexpr float clickFlashIntensity = 0.4f;
    /** Fades the information panel in or out, as "+" and the I key ask. */
    void showInfoPanel (bool shown);

    //==============================================================================
    // Set-up routines of the constructor.
    void setupHeaderButton (quor::ui::BarButton& button, bool clickingToggles);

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
    std::unique_ptr<ZavDialog::TransparentCalloutLaf> calloutLookAndFeel;
    quor::ui::EphemeralOverlay bypassCover;
    std::vector<juce::String> listenedParameterIds;
    std::atomic<bool> slotDirtyCache[2] { { false }, { false } };
    std::atomic<juce::uint32> suppressUntilMs { 0 };
    std::atomic<bool> pendingBypass { false }, pendingSafeMode { false }, pendingDualMono { false },
        pendingTrafo { false }, pendingSlotDirty { false }, pendingMode { false }, pendingDetector { false },
        pendingKnee { false }, pendingAutoRelease { false };
    std::atomic<float> bypassValue { 0.0f };
    std::atomic<float> trafoValue { 0.0f };

    quor::ui::BarButton previousPresetButton { "<", quor::ui::montserratFont (18.0f) },
        nextPresetButton { ">", quor::ui::montserratFont (18.0f) },
        presetDisplay { "Default", quor::ui::montserratFont (17.0f) },
        slotAButton { "A", quor::ui::montserratFont (18.0f) }, slotBButton { "B", quor::ui::montserratFont (18.0f) },
        infoButton { "+", quor::ui::montserratFont (21.0f) }, bypassButton { "BYP", quor::ui::montserratFont (18.0f) };

private:
    quor::InformationPanel infoPanel { processorRef };
    quor::V3Panel v3Panel { processorRef };
    quor::HelpPanel helpPanel { processorRef };

public:
    quor::ui::EphemeralOverlay presetFlash, clickFlash, slotFlash;

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<ButtonAttachment> bypassOnAttachment;

    std::unique_ptr<ZavDialog::InfoKeyListener> keyListener;

private:
    /** Re-reads the active slot's dirty flag; true when the shown mark changed. */
    bool refreshActiveSlotDirty();
    /** Flashes a control the user clicked. */
    void flashClicked (juce::Component& control);
    void bringToFrontWithFocus (juce::Component& component);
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

    quor::MeterSection meterSection;
    quor::CompressorSection compressorSection;
    quor::OutputKnobs outputKnobs;
    quor::SideChainFilterControl scHpfControl;

    // Dialog hosts closed from inside their own handlers: hidden at once, deleted after the event.
    std::vector<std::unique_ptr<juce::Component>> closingDialogHosts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorAudioProcessorEditor)
};

/** Adds the preset ids of every .zav file below `folder`, relative to `root`, to `ids`. */
void scanPresetFolder (const juce::File& folder, const juce::File& root, std::vector<juce::String>& ids);
/** Splits an id at its first "/" and last "/" into a folder and a name; true when both exist. */
bool splitPresetId (const juce::String& id, juce::String& folder, juce::String& name);
