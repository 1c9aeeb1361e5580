#pragma once

#include "engine/AnalogDrift.h"
#include "engine/CompressorEngine.h"
#include "parameters/ParameterLayout.h"
#include "presets/PresetManager.h"
#include "processor/ChangeTracker.h"
#include "processor/SlotBank.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QuorAudioProcessor : public juce::AudioProcessor,
                           public juce::ChangeBroadcaster,
                           public juce::AsyncUpdater,
                           public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Makes the module's editor for a processor. The plug-in's entry point (PluginEntry.cpp) gives
        one, so that the processor's files need nothing of the editor; without one there is none. */
    using EditorFactory = std::function<juce::AudioProcessorEditor*(QuorAudioProcessor&)>;

    explicit QuorAudioProcessor (EditorFactory editorFactory = {});
    ~QuorAudioProcessor() override;

    const juce::String getName() const override { return "Quor"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return makeEditor != nullptr ? makeEditor (*this) : nullptr; }
    bool hasEditor() const override { return makeEditor != nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override { }
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override { }
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void handleAsyncUpdate() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    float getOutputLevelDb (int channel) const;
    float getGainReductionDb (int channel) const;
    int getMeterUpdateCount() const;
    /** Brings the engine to the current parameters at once, off any running block. */
    void applyParametersNow();
    juce::String getAutoGainDebugText() const;
    bool isV3Enabled() const noexcept;
    void setV3Enabled (bool enabled);

    //==============================================================================
    // State slots A (0) and B (1), kept in the slot bank; below 0 means A, above 1 means B.
    // Message thread.
    void captureLiveState (juce::MemoryBlock& blob);
    bool isValidStateBlob (const juce::MemoryBlock& blob) const;
    bool applyStateToLive (const juce::MemoryBlock& blob);
    bool loadSlotState (int slot, const juce::MemoryBlock& blob);
    bool getSlotState (int slot, juce::MemoryBlock& blob);
    void switchToSlotA();
    void switchToSlotB();
    bool copySlot (int from, int to);
    bool resetSlotToDefault (int slot);
    void setSlotPresetInfo (int slot, const juce::String& presetId, bool dirty, bool hasBaselineFlag,
                            const std::vector<float>& values);
    void getSlotBaseline (int slot, std::vector<float>& values) const;
    juce::String getSlotPresetPath (int slot) const;
    void setSlotPresetPath (int slot, const juce::String& presetId);
    bool isActiveSlotA() const noexcept { return slots.isActiveSlotA(); }
    /** The active slot: 0 for A, 1 for B. */
    int activeSlot() const noexcept { return slots.activeSlot(); }

    //==============================================================================
    // Dirty tracking, by the change tracker against each slot's baseline.
    bool isSlotDirty (int slot) const noexcept;
    void setSlotDirty (int slot, bool dirty) noexcept;
    bool slotHasBaseline (int slot) const noexcept;
    float getBaselineValue (int slot, int index) const noexcept;
    juce::String getBaselineSignature (int slot) const;
    void setBaselineSignature (int slot, const juce::String& text);
    void updateDirtyFlag (int slot);
    void ensureBaseline (int slot);
    void captureBaseline (int slot);
    void suppressDirtyTracking();
    bool isDirtyTrackingSuppressed() const noexcept;
    void clearDirtySuppression() noexcept;
    void notifyStateChanged();

    /** Test seam: the clock behind the suppression window. */
    void setMillisecondCounterForTesting (juce::uint32 (*counter)()) noexcept { changes.setClockForTesting (counter); }

    juce::AudioProcessorValueTreeState apvts;

    /** Whether the editor's keyboard shortcuts are on; saved with the host state. */
    std::atomic<bool> uiShortcutsEnabled { true };

    // Declared after the tree and before the engine: the engine goes first, then the library,
    // then the tree both refer to.
    std::unique_ptr<quor::PresetManager> presetManager;
    std::unique_ptr<quor::CompressorEngine> engine;

    /** Test seam for the drift; the product never calls it. */
    quor::AnalogDrift& getDriftForTesting() noexcept { return drift; }

private:
    void switchToSlot (int slot);
    void restoreHostState (const void* data, int sizeInBytes);
    /** The id itself when its preset file exists, else the factory default's id. */
    juce::String validatedPresetId (const juce::String& id) const;

    quor::SlotBank slots;

    quor::ChangeTracker changes;
    std::atomic<bool> changeNotificationPending { false };

    quor::AnalogDrift drift;
    std::atomic<float>* rawDualMono = nullptr;
    std::atomic<float>* rawDrive = nullptr;

    const EditorFactory makeEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorAudioProcessor)
};
