#pragma once

#include <juce_core/juce_core.h>

namespace quor::ui
{
/** Parses a number typed by the user, in a knob's inline editor or an editor value label:
    optional sign first, digits and one decimal point, which may be written as '.' or ','. White
    space around the number is ignored; anything else (a second separator, both separators,
    letters, exponents) fails. Independent of the C locale.
    @returns true and sets `value` when the text holds a finite number. */
[[nodiscard]] bool parseTypedNumber (const juce::String& text, double& value);

/** Like parseTypedNumber, but cuts the typed digits after the second decimal (towards zero) before
    converting, so that "2.3" gives exactly 2.3 and "1.239" gives 1.23. */
[[nodiscard]] bool parseTypedHundredths (const juce::String& text, double& value);

/** The default value text of a slider: the nearest integer (halves away from zero) when
    `integerDisplay` is set, else two decimals; never "-0.00" or "-0". */
[[nodiscard]] juce::String formatSliderValue (double value, bool integerDisplay);
} // namespace quor::ui
