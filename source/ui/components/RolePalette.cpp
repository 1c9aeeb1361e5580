/*
 * Maps a control's role and on/off state to a RolePalette. Every off state and every unknown mode
 * index share one dark palette.
 */
#include "ui/components/RolePalette.h"

#include "ui/components/Palette.h"

namespace quor::ui
{
namespace
{
    // The fill is Palette::controlOff, and the hover literal has the same value as
    // Palette::buttonGrey.
    RolePalette offPalette() { return { Palette::controlOff, juce::Colours::white, juce::Colour (0xff4c4c4cu) }; }
} // namespace

RolePalette paletteForModeIndex (int modeIndex)
{
    switch (modeIndex)
    {
        case 1:
            // Mode 1's fill has the same value as Palette::accentTeal; mode 2 swaps fill and text,
            // using that value as the text.
            return { juce::Colour (0xff4cb3abu), juce::Colours::white, juce::Colour (0xff74c5bbu) };
        case 2:
            return { juce::Colours::white, juce::Colour (0xff4cb3abu), juce::Colour (0xff97d4ccu) };
        default:
            return offPalette();
    }
}

RolePalette pinkPalette (bool on)
{
    if (on)
        return { juce::Colour (0xffd368acu), juce::Colours::white, juce::Colour (0xffdc91c2u) };
    return offPalette();
}

RolePalette tealPalette (bool on)
{
    if (on)
        return { juce::Colour (0xff4cb3abu), juce::Colours::white, juce::Colour (0xff74c5bbu) };
    return offPalette();
}
} // namespace quor::ui
