#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quor::ui
{
/** The colours of a button whose look follows its role: its fill, its text and the colour the
    fill moves towards with the hover highlight. */
struct RolePalette
{
    juce::Colour fill;
    juce::Colour text;
    juce::Colour hover;
};

/** The limiter switch's palette: teal for mode 1, white for mode 2, dark for every other index. */
[[nodiscard]] RolePalette paletteForModeIndex (int modeIndex);

/** The help panel buttons' palette, pink when on. */
[[nodiscard]] RolePalette pinkPalette (bool on);

/** The default role palette, teal when on. */
[[nodiscard]] RolePalette tealPalette (bool on);
} // namespace quor::ui
