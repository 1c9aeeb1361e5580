/*
 * Measures single-line text widths with a glyph arrangement and uses that measure to shorten text
 * to a pixel width. elideToWidth returns fitting text as it is. Otherwise it binary-searches the
 * prefix length whose trimmed prefix plus "..." still fits, calling measureTextWidth once per
 * probe.
 */
#include "ui/components/TextMeasure.h"

#include <cmath>

namespace quor::ui
{
int measureTextWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // White space included, so that " " + name + " " is wider than the name alone.
    const auto box = glyphs.getBoundingBox (0, -1, true);
    // Rounding up keeps the reported width from falling short of the drawn glyphs: a box 40.2
    // pixels wide gives 41.
    return static_cast<int> (std::ceil (box.getWidth()));
}

int measureTextWidth (const juce::String& text, const juce::Font& font) { return measureTextWidth (font, text); }

juce::String elideToWidth (const juce::Font& font, const juce::String& text, int maxWidth)
{
    if (text.isEmpty() || maxWidth <= 0)
        return {};

    if (measureTextWidth (font, text) <= maxWidth)
        return text;

    const juce::String ellipsis ("...");
    if (measureTextWidth (font, ellipsis) >= maxWidth)
        return ellipsis;

    const auto candidateOf = [&text, &ellipsis] (int n) { return text.substring (0, n).trimEnd() + ellipsis; };

    int lo = 0;
    int hi = text.length();
    // best starts at 0 because the earlier check has already shown that "..." alone is narrower
    // than maxWidth, so candidateOf (0) is a valid answer.
    int best = 0;

    while (lo <= hi)
    {
        // For a 10-character text the first probe is n = 5; a fit moves lo to 6, a miss moves hi
        // to 4.
        const int n = (lo + hi) / 2;
        if (measureTextWidth (font, candidateOf (n)) <= maxWidth)
        {
            best = n;
            lo = n + 1;
        }
        else
        {
            hi = n - 1;
        }
    }

    return candidateOf (best);
}
} // namespace quor::ui
