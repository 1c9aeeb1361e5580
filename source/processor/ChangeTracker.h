#pragma once

#include "processor/DirtyTracking.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace quor
{
/** Whether each slot's tracked parameters still show what its baseline shows. The flags and the
    baseline values are atomics: automation judges against them on whatever thread it runs. */
class ChangeTracker
{
public:
    using Clock = juce::uint32 (*)();

    /** Finds the tracked parameters in the tree, in signature order. */
    explicit ChangeTracker (juce::AudioProcessorValueTreeState& parameters);

    bool isDirty (int slot) const noexcept;
    void setDirty (int slot, bool dirty) noexcept;
    /** Judges the slot's live values against its baseline; true when its flag changed. Without a
        baseline the slot is clean. Takes no heap: it runs under automation. */
    bool refresh (int slot);

    bool hasBaseline (int slot) const noexcept;
    float baselineValue (int slot, int index) const noexcept;
    /** The baseline's normalised values, all 0 without one. */
    void copyBaseline (int slot, std::vector<float>& values) const;
    /** Takes the baseline from a signature; one that names no tracked parameter leaves none. */
    void parseBaselineSignature (int slot, const juce::String& signature);
    /** Takes the live values as the slot's baseline, marks it clean and gives its signature. */
    juce::String takeLiveBaseline (int slot);

    /** The signature of normalised values; a missing or non-finite one counts as 0, the rest are kept to 0..1. */
    static juce::String signatureOf (const std::vector<float>& values);

    /** Changes are not judged for a short while, as when the processor moves the parameters itself. */
    void suppress();
    bool isSuppressed() const noexcept;
    void clearSuppression() noexcept;
    /** Test seam: the clock behind the suppression window. */
    void setClockForTesting (Clock counter) noexcept { millisecondCounter = counter; }

private:
    /** "id=value;" for each tracked parameter, in signature order. */
    static juce::String makeBaselineSignature (const float* values);

    juce::RangedAudioParameter* trackedParameters[numTrackedParameters] {};

    std::atomic<bool> dirtyFlags[2] { { false }, { false } };
    std::atomic<float> baselineValues[2][numTrackedParameters] {};
    std::atomic<bool> baselineSet[2] { { false }, { false } };

    std::atomic<juce::uint32> dirtySuppressedUntilMs { 0 };
    Clock millisecondCounter = &juce::Time::getMillisecondCounter;

    JUCE_DECLARE_NON_COPYABLE (ChangeTracker)
};
} // namespace quor
