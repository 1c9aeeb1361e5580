#pragma once

#include "presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

namespace quor
{
/** The one reading of a slot number: below A means A, above B means B. */
constexpr int clampSlot (int slot) noexcept { return slot <= 0 ? 0 : 1; }

/** The two slots, A (0) and B (1): what each stores, its preset id and baseline signature, and
    which one is live. The live slot's stored state is only as new as its last capture. */
class SlotBank
{
public:
    /** Writes the live state as a slot stores it. */
    using LiveCapture = std::function<void (juce::MemoryBlock&)>;

    explicit SlotBank (LiveCapture captureLiveState);

    int activeSlot() const noexcept { return activeIsA.load() ? 0 : 1; }
    bool isActiveSlotA() const noexcept { return activeIsA.load(); }
    void setActiveSlot (int slot) noexcept { activeIsA = clampSlot (slot) == 0; }

    /** A copy of what the slot stores; empty when it stores nothing. */
    juce::MemoryBlock storedState (int slot) const;
    void store (int slot, juce::MemoryBlock blob);
    /** Stores the live state in a slot, captured under the bank's lock. */
    void storeLiveState (int slot);
    /** What both slots store, the active one captured from the live state first. */
    std::array<juce::MemoryBlock, 2> statesWithLiveActive();

    juce::String presetPath (int slot) const;
    void setPresetPath (int slot, const juce::String& presetId);
    juce::String baselineSignature (int slot) const;
    void setBaselineSignature (int slot, const juce::String& text);

    struct Info
    {
        std::array<juce::String, 2> presetPaths, baselineSignatures;
    };
    /** Both slots' preset ids and signatures, read at once. */
    Info info() const;

private:
    const LiveCapture captureLive;

    std::array<juce::MemoryBlock, 2> slotStates;
    juce::SpinLock slotLock;
    std::atomic<bool> activeIsA { true };

    // Written on the message thread, read by host state saves that some hosts make from other threads.
    juce::CriticalSection infoLock;
    Info slotInfo { { defaultPresetId, defaultPresetId }, {} };

    JUCE_DECLARE_NON_COPYABLE (SlotBank)
};
} // namespace quor
