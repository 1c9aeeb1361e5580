/*
 * Keeps the two slots' stored state blobs under a spin lock, their preset ids and baseline
 * signatures under a separate critical section, and the active slot in an atomic flag, so each
 * group is read and written independently. Every slot number goes through clampSlot, so 5 means B
 * and -3 means A. The capture callback runs while the spin lock is held, so it must not call back
 * into this bank's state methods.
 */
#include "processor/SlotBank.h"

namespace quor
{
// Blobs are copied as juce::MemoryBlock (source): the framework's copy assignment hands a null
// pointer to memcpy for an empty block.

SlotBank::SlotBank (LiveCapture captureLiveState)
    : captureLive (std::move (captureLiveState))
{
}

juce::MemoryBlock SlotBank::storedState (int slot) const
{
    const juce::SpinLock::ScopedLockType lock (slotLock);
    return juce::MemoryBlock (slotStates[(size_t) clampSlot (slot)]);
}

void SlotBank::store (int slot, juce::MemoryBlock blob)
{
    const juce::SpinLock::ScopedLockType lock (slotLock);
    slotStates[(size_t) clampSlot (slot)] = std::move (blob);
}

void SlotBank::storeLiveState (int slot)
{
    const juce::SpinLock::ScopedLockType lock (slotLock);
    captureLive (slotStates[(size_t) clampSlot (slot)]);
}

std::array<juce::MemoryBlock, 2> SlotBank::statesWithLiveActive()
{
    std::array<juce::MemoryBlock, 2> copies;
    const juce::SpinLock::ScopedLockType lock (slotLock);
    // The active slot's blob is refreshed from the live state and both blobs are then copied
    // within one hold of the lock, so the pair is consistent.
    captureLive (slotStates[(size_t) activeSlot()]);
    copies[0] = juce::MemoryBlock (slotStates[0]);
    copies[1] = juce::MemoryBlock (slotStates[1]);
    return copies;
}

juce::String SlotBank::presetPath (int slot) const
{
    const juce::ScopedLock lock (infoLock);
    return slotInfo.presetPaths[(size_t) clampSlot (slot)];
}

void SlotBank::setPresetPath (int slot, const juce::String& presetId)
{
    const juce::ScopedLock lock (infoLock);
    slotInfo.presetPaths[(size_t) clampSlot (slot)] = presetId;
}

juce::String SlotBank::baselineSignature (int slot) const
{
    const juce::ScopedLock lock (infoLock);
    return slotInfo.baselineSignatures[(size_t) clampSlot (slot)];
}

void SlotBank::setBaselineSignature (int slot, const juce::String& text)
{
    const juce::ScopedLock lock (infoLock);
    slotInfo.baselineSignatures[(size_t) clampSlot (slot)] = text;
}

SlotBank::Info SlotBank::info() const
{
    const juce::ScopedLock lock (infoLock);
    return slotInfo;
}
} // namespace quor
