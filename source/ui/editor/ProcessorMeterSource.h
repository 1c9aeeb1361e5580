/*
 * Adapts the audio processor to the meters' MeterSource interface: every override forwards to the
 * processor it references, so the meters depend only on that interface.
 */
#pragma once

#include "processor/PluginProcessor.h"
#include "ui/components/MeterSource.h"

namespace quor
{
/** Lets the meters read the processor's engine without knowing the processor. */
class ProcessorMeterSource final : public ui::MeterSource
{
public:
    explicit ProcessorMeterSource (QuorAudioProcessor& p) noexcept
        : processor (p)
    {
    }

    [[nodiscard]] bool isAvailable() const noexcept override;
    [[nodiscard]] float outputLevelDb (int channel) const noexcept override;
    [[nodiscard]] float gainReductionDb (int channel) const noexcept override;
    [[nodiscard]] int meterUpdateCount() const noexcept override;
    [[nodiscard]] int numOutputChannels() const noexcept override;

private:
    // Held by reference, so the processor must outlive this source.
    QuorAudioProcessor& processor;
};
} // namespace quor
