/*
 * Builds the output level meter on the shared LED ladder: a fixed style supplies fifteen
 * thresholds from -65 to -0.5 dB, and litColour picks each LED's colour by index.
 */
#include "ui/components/VULedBar.h"

#include "ui/components/Palette.h"

namespace quor::ui
{
namespace
{
    const LedLadderMeter::Style& levelStyle()
    {
        static const LedLadderMeter::Style style { false,
                                                   { -65.0f, -50.0f, -45.0f, -40.0f, -35.0f, -30.0f, -26.0f, -22.0f,
                                                     -18.0f, -15.0f, -12.0f, -10.0f, -7.0f, -3.0f, -0.5f },
                                                   -100.0f,
                                                   1.3125f };
        return style;
    }
} // namespace

VULedBar::VULedBar (MeterSource& meterSource)
    : LedLadderMeter (meterSource, levelStyle())
{
}

juce::Colour VULedBar::litColour (int led) const noexcept
{
    // LEDs 0 to 10 use the light text colour, 11 to 13 blue, and any higher index the top-LED
    // colour.
    if (led <= 10)
        return Palette::textLight;
    if (led <= 13)
        return Palette::accentBlue;
    return Palette::meterTopLed;
}
} // namespace quor::ui
