/*
 * Binds the side-chain high-pass pill to the scHpf index parameter. A read rounds the raw value to
 * an index and turns it into a frequency; a write turns a frequency back into an index and sets it
 * with host notification. Drags are bracketed as change gestures. Without that parameter every
 * path does nothing, and reads return 0, which means off.
 */
#include "ui/editor/SideChainFilterControl.h"

#include "parameters/ParameterTable.h"
#include "parameters/ParameterValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quor
{
SideChainFilterControl::SideChainFilterControl (juce::AudioProcessorValueTreeState& tree)
    : parameter (tree.getParameter (ParamIds::scHpf))
    , rawValue (tree.getRawParameterValue (ParamIds::scHpf))
{
    setComponentID ("scHpfControl");
    // The base pill reaches the parameter only through these four callbacks.
    setCallbacks ([this] { return getScHpfFrequency(); }, [this] (float hz) { setScHpfFrequency (hz); },
                  [this] { beginScHpfGesture(); }, [this] { endScHpfGesture(); });
}

float SideChainFilterControl::getScHpfFrequency() const
{
    if (parameter == nullptr)
        return 0.0f;
    const auto i = std::lround (rawValue != nullptr ? rawValue->load() : 0.0f);
    if (i <= 0)
        return 0.0f;
    // Capped before narrowing so that a huge value still reads as the top frequency.
    return static_cast<float> (scHpfIndexToHz (static_cast<int> (std::min<long> (i, std::numeric_limits<int>::max()))));
}

void SideChainFilterControl::setScHpfFrequency (float hz)
{
    if (parameter == nullptr)
        return;
    long index = 0;
    if (hz >= 10.0f)
        index = juce::jlimit (1L, 241L, std::lround (hz) - 9L);
    const auto& range = parameter->getNormalisableRange();
    const float snapped = range.snapToLegalValue (static_cast<float> (index));
    parameter->setValueNotifyingHost (range.convertTo0to1 (snapped));
}

void SideChainFilterControl::beginScHpfGesture()
{
    if (parameter != nullptr)
        parameter->beginChangeGesture();
}

void SideChainFilterControl::endScHpfGesture()
{
    if (parameter != nullptr)
        parameter->endChangeGesture();
}
} // namespace quor
