/*
 * Wraps parameter writes as single host-visible gestures and builds choice cycling and switch
 * toggling on them, alongside a raw-value read that falls back when the parameter is absent.
 */
#include "ui/editor/ParameterGestures.h"

namespace quor
{
float rawParameterValue (const juce::AudioProcessorValueTreeState& tree, const char* id, float fallback)
{
    if (auto* raw = tree.getRawParameterValue (id))
        return raw->load();
    return fallback;
}

void writeAsGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

int stepChoice (juce::RangedAudioParameter* parameter)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
    if (choice == nullptr || choice->choices.isEmpty())
        return -1;

    const int n = choice->choices.size();
    // Wraps to 0 after the last index and writes the result as a normalised position. With three
    // choices, index 2 goes to 0 and index 0 goes to 1, which is written as 1/2 = 0.5; a single
    // choice always writes 0.
    const int next = (choice->getIndex() + 1) % n;
    writeAsGesture (*choice, n > 1 ? static_cast<float> (next) / static_cast<float> (n - 1) : 0.0f);
    return next;
}

bool toggleSwitch (juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return false;

    // Any value above the midpoint counts as on and is written as 0; anything else is written as
    // 1.
    writeAsGesture (*parameter, parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    return true;
}

bool isUserClick (const juce::Button& button) noexcept { return button.getState() != juce::Button::buttonNormal; }
} // namespace quor
