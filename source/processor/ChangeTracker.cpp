/*
 * Keeps, for each of two slots, a baseline of normalised values for the tracked parameters and a
 * dirty flag saying whether the live values still differ from it. A baseline is set either from
 * the live parameters by takeLiveBaseline, which also returns its "id=value;" signature, or from a
 * stored signature by parseBaselineSignature. refresh then compares live values with the baseline
 * and reports when the flag flips. Per-slot state is atomic so the audio thread can judge while
 * the message thread sets baselines. A separate suppression window, timed by a replaceable
 * millisecond clock, is set and queried by callers.
 */
#include "processor/ChangeTracker.h"

#include "processor/SlotBank.h"

#include <cmath>

namespace quor
{
ChangeTracker::ChangeTracker (juce::AudioProcessorValueTreeState& tree)
{
    // Entries follow trackedParameterIds, the signature order; an id the tree lacks stays null,
    // which refresh skips and takeLiveBaseline reads as 0.
    for (size_t i = 0; i < (size_t) numTrackedParameters; ++i)
        trackedParameters[i] = tree.getParameter (trackedParameterIds[i]);
}

bool ChangeTracker::isDirty (int slot) const noexcept { return dirtyFlags[clampSlot (slot)].load(); }

void ChangeTracker::setDirty (int slot, bool dirty) noexcept { dirtyFlags[clampSlot (slot)] = dirty; }

bool ChangeTracker::refresh (int slot)
{
    slot = clampSlot (slot);
    // With no baseline the flag is forced clean, yet false is returned even if it was dirty
    // before.
    if (! baselineSet[slot].load())
    {
        dirtyFlags[slot] = false;
        return false;
    }

    // Runs on the audio thread under automation: comparison texts live on the stack.
    bool dirty = false;
    // Stops at the first difference; values are compared as comparison texts of their snapped,
    // denormalised values, so values that give the same text count as unchanged.
    for (int i = 0; i < numTrackedParameters && ! dirty; ++i)
    {
        const auto* parameter = trackedParameters[i];
        if (parameter == nullptr)
            continue;
        const auto& range = parameter->getNormalisableRange();
        const auto current = snapTrackedValue (i, parameter, parameter->getValue());
        const auto base = snapTrackedValue (i, parameter, baselineValues[slot][i].load());
        dirty = makeComparisonText (i, &range, range.convertFrom0to1 (base))
                != makeComparisonText (i, &range, range.convertFrom0to1 (current));
    }

    // exchange stores the new flag and returns the old one, so the result is true only on a flip,
    // such as false to true.
    return dirtyFlags[slot].exchange (dirty) != dirty;
}

bool ChangeTracker::hasBaseline (int slot) const noexcept { return baselineSet[clampSlot (slot)].load(); }

float ChangeTracker::baselineValue (int slot, int index) const noexcept
{
    return baselineValues[clampSlot (slot)][juce::jlimit (0, numTrackedParameters - 1, index)].load();
}

void ChangeTracker::copyBaseline (int slot, std::vector<float>& values) const
{
    slot = clampSlot (slot);
    values.assign ((size_t) numTrackedParameters, 0.0f);
    if (! baselineSet[slot].load())
        return;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = baselineValues[slot][i].load();
}

void ChangeTracker::parseBaselineSignature (int slot, const juce::String& text)
{
    slot = clampSlot (slot);
    // Cleared first so a concurrent refresh sees no baseline while the values are rewritten.
    baselineSet[slot] = false;
    float values[numTrackedParameters] {};

    bool any = false;
    if (text.trim().isNotEmpty())
    {
        juce::StringArray pieces;
        pieces.addTokens (text, ";", "");
        for (const auto& piece : pieces)
        {
            const auto p = piece.indexOfChar ('=');
            // Skips pieces with no '=' or an empty name; unknown ids are skipped too, a repeated
            // id keeps its last value, and unnamed parameters stay 0. For "gain=2;x=1", gain
            // becomes 1 if tracked.
            if (p <= 0)
                continue;
            const auto index = trackedParameterIndex (piece.substring (0, p).trim());
            if (index < 0)
                continue;
            // A value that is not a finite number must never reach a baseline.
            auto value = piece.substring (p + 1).trim().getFloatValue();
            if (! std::isfinite (value))
                value = 0.0f;
            values[index] = juce::jlimit (0.0f, 1.0f, value);
            any = true;
        }
    }

    for (int i = 0; i < numTrackedParameters; ++i)
        baselineValues[slot][i] = values[i];
    baselineSet[slot] = any;
}

juce::String ChangeTracker::takeLiveBaseline (int slot)
{
    slot = clampSlot (slot);
    float values[numTrackedParameters] {};
    for (int i = 0; i < numTrackedParameters; ++i)
    {
        values[i] =
            trackedParameters[i] != nullptr ? juce::jlimit (0.0f, 1.0f, trackedParameters[i]->getValue()) : 0.0f;
        baselineValues[slot][i] = values[i];
    }
    // Values are stored before the flag is raised, so a reader that sees the flag finds the new
    // values.
    baselineSet[slot] = true;
    dirtyFlags[slot] = false;
    return makeBaselineSignature (values);
}

juce::String ChangeTracker::makeBaselineSignature (const float* values)
{
    juce::String signature;
    signature.preallocateBytes (numTrackedParameters * 28);
    for (int i = 0; i < numTrackedParameters; ++i)
        signature << trackedParameterIds[(size_t) i] << "=" << juce::String ((double) values[i], 9) << ";";
    return signature;
}

juce::String ChangeTracker::signatureOf (const std::vector<float>& values)
{
    float clamped[numTrackedParameters] {};
    for (size_t i = 0; i < (size_t) numTrackedParameters; ++i)
        clamped[i] = i < values.size() && std::isfinite (values[i]) ? juce::jlimit (0.0f, 1.0f, values[i]) : 0.0f;
    return makeBaselineSignature (clamped);
}

void ChangeTracker::suppress()
{
    // Only extends: with the current deadline at 1000 and a new one at 1150, the signed difference
    // 150 is positive and it is stored; against 1300 set meanwhile, -150 keeps 1300. A failed
    // compare-exchange reloads `current`.
    auto deadline = millisecondCounter() + 200u;
    if (deadline == 0)
        deadline = 1; // 0 means no suppression

    auto current = dirtySuppressedUntilMs.load();
    while (current == 0 || (juce::int32) (deadline - current) > 0)
        if (dirtySuppressedUntilMs.compare_exchange_weak (current, deadline))
            break;
}

bool ChangeTracker::isSuppressed() const noexcept
{
    const auto deadline = dirtySuppressedUntilMs.load();
    if (deadline == 0)
        return false;
    // Signed difference: the counter wraps every 49.7 days.
    return (juce::int32) (deadline - millisecondCounter()) > 0;
}

void ChangeTracker::clearSuppression() noexcept { dirtySuppressedUntilMs = 0; }
} // namespace quor
