#pragma once

#include "ui/components/LedLadderMeter.h"

namespace quor::ui
{
/** The gain-reduction meter: LED 0 at the top, lit from −0.5 dB down to −24 dB; a deeper
    reduction is taken at once and recovers by at most 0.6 dB per 16 ms tick. */
class GRLedBar : public LedLadderMeter
{
public:
    /** Starts polling `meterSource` every 16 ms; `meterSource` must outlive the meter. */
    explicit GRLedBar (MeterSource& meterSource);

private:
    [[nodiscard]] juce::Colour litColour (int led) const noexcept override;
};
} // namespace quor::ui
