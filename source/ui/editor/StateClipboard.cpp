/*
 * Keeps one slot's state in a single clipboard per process, guarded by a critical section so that
 * any thread can put or get it. Copying reads the slot's state blob, baseline, preset id and dirty
 * flag from the processor. Pasting first checks that the blob is XML of the processor's own tree
 * type, loads it into the slot, and only then restores the preset info. get hands out a full copy,
 * so callers work on it without holding the lock.
 */
#include "ui/editor/StateClipboard.h"

#include "presets/PresetManager.h"

#include <limits>

namespace
{
juce::String orDefaultPreset (const juce::String& id)
{
    // Surrounding whitespace is trimmed, and an id that trims to nothing becomes the default id.
    const auto trimmed = id.trim();
    return trimmed.isEmpty() ? juce::String (quor::defaultPresetId) : trimmed;
}

/** True when `blob` holds a parameter state of the given tree type. */
bool isParameterState (const juce::MemoryBlock& blob, const juce::Identifier& type)
{
    // The size cap is needed because the size is passed on as an int.
    if (blob.isEmpty() || blob.getSize() > static_cast<size_t> (std::numeric_limits<int>::max()))
        return false;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);
    // A valid tree of another type is refused as well.
    return tree.isValid() && tree.hasType (type);
}
} // namespace

StateClipboard& getStateClipboard()
{
    static StateClipboard clipboard;
    return clipboard;
}

void StateClipboard::put (Entry entry)
{
    const juce::ScopedLock scope (lock);
    held = std::move (entry);
}

StateClipboard::Entry StateClipboard::get() const
{
    const juce::ScopedLock scope (lock);
    Entry copy;
    // Copied by construction: JUCE 7's copy assignment hands memcpy a null pointer when empty.
    copy.state = juce::MemoryBlock (held.state);
    copy.presetPath = held.presetPath;
    copy.dirty = held.dirty;
    copy.hasBaseline = held.hasBaseline;
    copy.baseline = held.baseline;
    return copy;
}

bool StateClipboard::copyStateToClipboard (QuorAudioProcessor& processor, int slot)
{
    const int s = quor::clampSlot (slot);

    Entry entry;
    if (! processor.getSlotState (s, entry.state))
        return false;

    processor.getSlotBaseline (s, entry.baseline);
    entry.presetPath = orDefaultPreset (processor.getSlotPresetPath (s));
    entry.dirty = processor.isSlotDirty (s);
    entry.hasBaseline = processor.slotHasBaseline (s);
    put (std::move (entry));
    return true;
}

bool StateClipboard::pasteStateFromClipboard (QuorAudioProcessor& processor, int slot) const
{
    const int s = quor::clampSlot (slot);
    const auto entry = get();

    // Checked here, not when the menu opened: another editor may have changed the clipboard since.
    if (! isParameterState (entry.state, processor.apvts.state.getType()))
        return false;

    if (! processor.loadSlotState (s, entry.state))
        return false;

    // Preset info changes only after the load succeeded, so a failed load leaves the slot as it
    // was.
    processor.setSlotPresetInfo (s, orDefaultPreset (entry.presetPath), entry.dirty, entry.hasBaseline, entry.baseline);
    return true;
}

bool StateClipboard::holdsStateFor (const QuorAudioProcessor& processor) const
{
    return isParameterState (get().state, processor.apvts.state.getType());
}
