#pragma once

#include "ui/components/GRLedBar.h"
#include "ui/components/VULedBar.h"
#include "ui/editor/ProcessorMeterSource.h"

namespace quor
{
/** The gain-reduction and level meters side by side, reading the processor's engine. Takes no
    clicks: what lies below it gets them. */
class MeterSection final : public juce::Component
{
public:
    explicit MeterSection (QuorAudioProcessor& processor);

    static constexpr int sectionWidth = 128;
    static constexpr int sectionHeight = 272;

    void resized() override;

private:
    // The meters read the engine through this adapter; it outlives them.
    ProcessorMeterSource meterSource;
    ui::VULedBar levelMeter;
    ui::GRLedBar gainReductionMeter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterSection)
};
} // namespace quor
