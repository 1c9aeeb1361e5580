#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quor::ui
{
/** Width in whole pixels (rounded up) of `text` laid out as one line in `font`; 0 for an empty
    text. White space counts: a text of spaces has a width, so padding can be measured. */
[[nodiscard]] int measureTextWidth (const juce::Font& font, const juce::String& text);

/** The same measure with the text first, for layouts that build the font in place. */
[[nodiscard]] int measureTextWidth (const juce::String& text, const juce::Font& font);

/** `text` unchanged when it fits in `maxWidth` pixels; otherwise the longest prefix (trailing
    white space removed) followed by "..." that fits, or "..." alone when even that is too wide.
    An empty text or a width of 0 or less gives the empty string. */
[[nodiscard]] juce::String elideToWidth (const juce::Font& font, const juce::String& text, int maxWidth);
} // namespace quor::ui
