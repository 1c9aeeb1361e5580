#pragma once

#include "ui/components/LedLadderMeter.h"

namespace quor::ui
{
/** The output level meter: LED 0 at the bottom, lit from −65 dB up to −0.5 dB; the level rises at
    once and falls by at most 1.3125 dB per 16 ms tick. */
class VULedBar : public LedLadderMeter
{
public:
    /** Starts polling `meterSource` every 16 ms; `meterSource` must outlive the meter. */
    explicit VULedBar (MeterSource& meterSource);

private:
    [[nodiscard]] juce::Colour litColour (int led) const noexcept override;
};
} // namespace quor::ui
