#pragma once

#include "processor/PluginProcessor.h"

#include <vector>

/** The state clipboard: one per process, shared by every editor of every instance. It holds one
    slot's state with its preset id, dirty flag and baseline. Any thread. */
class StateClipboard
{
public:
    struct Entry
    {
        juce::MemoryBlock state;
        juce::String presetPath;
        bool dirty = false;
        bool hasBaseline = false;
        std::vector<float> baseline;
    };

    /** Replaces what the clipboard holds. */
    void put (Entry entry);
    /** A copy of what the clipboard holds. */
    [[nodiscard]] Entry get() const;

    /** Copies a slot of `processor`; false (the clipboard unchanged) when the slot has no state. An
        empty preset id is copied as "Factory/Default". */
    bool copyStateToClipboard (QuorAudioProcessor& processor, int slot);
    /** Pastes into a slot of `processor`; false (nothing changed) when the clipboard holds no
        parameter state of the processor's tree. */
    bool pasteStateFromClipboard (QuorAudioProcessor& processor, int slot) const;
    /** True when a paste into `processor` would take. */
    [[nodiscard]] bool holdsStateFor (const QuorAudioProcessor& processor) const;

private:
    mutable juce::CriticalSection lock;
    Entry held;
};

/** The process-wide state clipboard, made on first use. */
StateClipboard& getStateClipboard();
