#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quor
{
/** One host-visible edit: a gesture around a single normalised write. */
inline void writeAsGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

/** Moves a choice parameter to its next index, wrapping; returns that index, or -1 when the
    parameter is missing or has no choices. */
inline int stepChoice (juce::RangedAudioParameter* parameter)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
    if (choice == nullptr || choice->choices.isEmpty())
        return -1;

    const int n = choice->choices.size();
    const int next = (choice->getIndex() + 1) % n;
    writeAsGesture (*choice, n > 1 ? static_cast<float> (next) / static_cast<float> (n - 1) : 0.0f);
    return next;
}

/** JUCE 7's button attachments announce every parameter change, host automation included, as a
    click. A click by the user leaves the button pressed or under the mouse; a change from the
    parameter finds it at rest, and the display refresh shows it instead. */
inline bool isUserClick (const juce::Button& button) noexcept
{
    return button.getState() != juce::Button::buttonNormal;
}
} // namespace quor
