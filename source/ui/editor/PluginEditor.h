#pragma once

#include "processor/PluginProcessor.h"
#include "ui/components/BarButton.h"
#include "ui/components/EmbeddedPictures.h"
#include "ui/components/EphemeralOverlay.h"
#include "ui/components/ImageFadeOverlay.h"
#include "ui/components/ScopedGlobalLookAndFeel.h"
#include "ui/components/TransparentCalloutLaf.h"
#include "ui/components/Typefaces.h"
#include "ui/components/ZavVexaLookAndFeel.h"
#include "ui/dialogs/EmbeddedDialogOwner.h"
#include "ui/dialogs/InfoKeyListener.h"
#include "ui/editor/CompressorSection.h"
#include "ui/editor/HeaderBar.h"
#include "ui/editor/HelpPanel.h"
#include "ui/editor/InformationPanel.h"
#include "ui/editor/MeterSection.h"
#include "ui/editor/OutputKnobs.h"
#include "ui/editor/PresetBrowser.h"
#include "ui/editor/SideChainFilterControl.h"
#include "ui/editor/SlotStateMenu.h"
#include "ui/editor/V3Panel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** The plug-in's editor window: 832 x 480, not resizable. It lays out and wires the interface
    kit's controls; behaviour lives in the controls and in the processor. */
class QuorAudioProcessorEditor : public juce::AudioProcessorEditor,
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
    /** Any thread: records the change in atomics and defers the work. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;
    void timerCallback() override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** Takes ownership of a dialog host and shows it over the whole editor; returns the host, or
        null when given null. */
    juce::Component* showEmbeddedDialog (std::unique_ptr<juce::Component> host) override;
    /** Hides and forgets a host the editor owns at once and deletes it after the current event;
        null and foreign components are ignored. */
    void closeEmbeddedDialog (juce::Component* host) override;

    /** Preset browsing: the list, "<" and ">", loading, saving and deleting. */
    [[nodiscard]] PresetBrowser& getPresetBrowser() noexcept { return presetBrowser; }

private:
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

    //==============================================================================
    // Presets.
    /** Shows what the parameters hold now on every control the parameters drive. */
    void refreshControlsFromParameters();

    //==============================================================================
    // Clicks and control callbacks.
    /** Flashes a control the user clicked, white, over the control. */
    void flashControl (juce::Component& control);
    /** How bright a click's white flash gets. */
    static constexpr float clickFlashIntensity = 0.4f;
    /** Fades the information panel in or out, as "+" and the I key ask. */
    void showInfoPanel (bool shown);
    /** Shows the background of the current mode, at once or with a fade. */
    void showModeBackground (bool instantly);

    //==============================================================================
    // Members, in construction order.

    // The first editor of the process decodes its pictures side by side while it builds the rest;
    // first of all, so that the look-and-feels and sections below find theirs under way.
    quor::ui::EmbeddedPicturePreload picturePreload { "Quor_BG_png",        "Quor_BG_SKYBLUE_png", "Quor_BG_BLUE_png",
                                                      "Quor_BG_PURPLE_png", "Quor_SLIDER_png",     "Quor_KNOB_BLUE_png",
                                                      "Quor_KNOB_WHITR_png" };

    // Makes the kit's global look-and-feel the default while an editor exists.
    quor::ui::ScopedGlobalLookAndFeel globalLookAndFeel;

    // Set at the start of the destructor: the message thread's late callbacks, commands and timers
    // do nothing once it is set, and the preset list and the A/B menu post no close from another
    // thread then.
    std::atomic<bool> isClosing { false };
    QuorAudioProcessor& processorRef;
    juce::Component::SafePointer<juce::Component> activeDialog;
    std::vector<std::unique_ptr<juce::Component>> dialogHosts;
    juce::Image backgroundImage;
    quor::ui::ImageFadeOverlay modeBackgrounds[3];
    quor::ui::ZavVexaLookAndFeel editorLookAndFeel;
    std::unique_ptr<ZavDialog::TransparentCalloutLaf> calloutLookAndFeel;
    quor::ui::EphemeralOverlay bypassCover;
    // The feedback window's deadline: kept here because the changes it holds back arrive on any thread.
    std::atomic<juce::uint32> suppressUntilMs { 0 };
    // What changed, handed from the thread that changed it to the message thread's refresh.
    std::atomic<bool> pendingBypass { false }, pendingSafeMode { false }, pendingDualMono { false },
        pendingTrafo { false }, pendingSlotDirty { false }, pendingMode { false }, pendingDetector { false },
        pendingKnee { false }, pendingAutoRelease { false }, pendingScHpf { false };
    /** A parameter whose change waits for the refresh: the flag parameterChanged sets for it and
        the work handleAsyncUpdate does once it finds the flag set. */
    struct PendingRefresh
    {
        quor::Param::Index parameter;
        std::atomic<bool> QuorAudioProcessorEditor::*flag;
        void (*refresh) (QuorAudioProcessorEditor&);
    };
    /** Every such parameter, in the order the refresh does their work; the slot-dirty flag is no
        parameter's and is handled apart. */
    static const PendingRefresh pendingRefreshes[];

    quor::InformationPanel infoPanel { processorRef };
    quor::V3Panel v3Panel { processorRef };
    quor::HelpPanel helpPanel { processorRef };

    quor::ui::EphemeralOverlay clickFlash;

    std::unique_ptr<ZavDialog::InfoKeyListener> keyListener;

    /** Connects the header bar, the A/B menu and preset browsing to the rest of the editor. */
    void wireHeaderAndMenus();
    /** Re-reads the active slot's dirty flag; true when the shown mark changed. */
    bool refreshActiveSlotDirty();
    /** Gives a part the keyboard focus, unless it or one of its children holds it or the user is
        typing into a field. */
    void takeFocusUnlessTyping (juce::Component& component);
    [[nodiscard]] juce::RangedAudioParameter* parameter (const char* id) const;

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
    // "<", the preset display, ">", "A", "B", "+" and "BYP".
    quor::HeaderBar headerBar { processorRef.apvts };
    SlotStateMenu stateMenu { processorRef, *this, headerBar, *this, isClosing };
    PresetBrowser presetBrowser { processorRef, *this, headerBar, *this, isClosing };

    // Dialog hosts closed from inside their own handlers: hidden at once, deleted after the event.
    std::vector<std::unique_ptr<juce::Component>> closingDialogHosts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorAudioProcessorEditor)
};
