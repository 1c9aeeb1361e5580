#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quor
{
/** The parameter's current value in its own range, or `fallback` when the tree has no such
    parameter. */
[[nodiscard]] float rawParameterValue (const juce::AudioProcessorValueTreeState& tree, const char* id,
                                       float fallback = 0.0f);

/** One host-visible edit: a gesture around a single normalised write. */
void writeAsGesture (juce::RangedAudioParameter& parameter, float normalised);

/** Moves a choice parameter to its next index, wrapping; returns that index, or -1 when the
    parameter is missing or has no choices. */
int stepChoice (juce::RangedAudioParameter* parameter);

/** Toggles a switch parameter as one gesture; false when it is missing. */
bool toggleSwitch (juce::RangedAudioParameter* parameter);

/** JUCE 7's button attachments announce every parameter change, host automation included, as a
    click. A click by the user leaves the button pressed or under the mouse; a change from the
    parameter finds it at rest, and the display refresh shows it instead. */
[[nodiscard]] bool isUserClick (const juce::Button& button) noexcept;
} // namespace quor
