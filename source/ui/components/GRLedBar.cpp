/*
 * Gain-reduction form of LedLadderMeter: it passes one fixed style to the base and lights every
 * LED in navy, whatever its index.
 */
#include "ui/components/GRLedBar.h"

#include "ui/components/Palette.h"

namespace quor::ui
{
namespace
{
    const LedLadderMeter::Style& gainReductionStyle()
    {
        // Built once on first use and shared by every GRLedBar; its fifteen thresholds step from
        // -0.5 dB down to -24 dB.
        static const LedLadderMeter::Style style { true,
                                                   { -0.5f, -1.0f, -2.0f, -3.0f, -4.0f, -5.0f, -6.0f, -8.0f, -10.0f,
                                                     -12.0f, -14.0f, -16.0f, -18.0f, -20.0f, -24.0f },
                                                   0.0f,
                                                   0.6f };
        return style;
    }
} // namespace

GRLedBar::GRLedBar (MeterSource& meterSource)
    : LedLadderMeter (meterSource, gainReductionStyle())
{
}

juce::Colour GRLedBar::litColour (int) const noexcept { return Palette::navy; }
} // namespace quor::ui
