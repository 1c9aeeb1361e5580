#pragma once

#include "ui/components/ScHpfControl.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace quor
{
/** The side-chain high-pass pill bound to the "scHpf" parameter, an index: 0 off, n means
    n + 9 Hz. Does nothing (reads 0) without that parameter. */
class SideChainFilterControl final : public ui::ScHpfControl
{
public:
    explicit SideChainFilterControl (juce::AudioProcessorValueTreeState& tree);

private:
    [[nodiscard]] float getScHpfFrequency() const;
    void setScHpfFrequency (float hz);
    void beginScHpfGesture();
    void endScHpfGesture();

    juce::RangedAudioParameter* const parameter;
    std::atomic<float>* const rawValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SideChainFilterControl)
};
} // namespace quor
