/*
 * Tests measureTextWidth, which gives a whole-pixel width rounded up from the glyph bounds, counts
 * leading and trailing spaces, and accepts font and text in either order. It also tests
 * elideToWidth, which cuts text to the longest prefix that fits with "..." appended. One 16-point
 * font is used throughout, and the elision cases are built from measured widths, so they do not
 * depend on particular font metrics.
 */
#include "ui/components/TextMeasure.h"

#include <gtest/gtest.h>

using quor::ui::elideToWidth;
using quor::ui::measureTextWidth;

namespace
{
juce::Font testFont() { return juce::Font (16.0f); }
} // namespace

TEST (MeasureTextWidth, EmptyTextIsZeroAndLongerTextIsWider)
{
    const auto font = testFont();
    EXPECT_EQ (measureTextWidth (font, {}), 0);
    EXPECT_GT (measureTextWidth (font, "A"), 0);
    EXPECT_GT (measureTextWidth (font, "Analog"), measureTextWidth (font, "Ana"));
}

TEST (MeasureTextWidth, CountsWhiteSpaceAtBothEnds)
{
    const auto font = testFont();
    EXPECT_GT (measureTextWidth (font, " "), 0);
    EXPECT_GT (measureTextWidth (font, "   "), measureTextWidth (font, " "));
    EXPECT_GT (measureTextWidth (font, " Warm "), measureTextWidth (font, "Warm"));
    EXPECT_GT (measureTextWidth (font, "Warm "), measureTextWidth (font, "Warm"));
}

TEST (MeasureTextWidth, RoundsUpAndBothArgumentOrdersAgree)
{
    const auto font = testFont();
    const juce::String text ("Vocal Leveller");
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // getBoundingBox with -1 takes all glyphs and true includes white space, giving the unrounded
    // width to compare against.
    const auto exact = glyphs.getBoundingBox (0, -1, true).getWidth();

    const auto measured = measureTextWidth (font, text);
    EXPECT_GE (static_cast<float> (measured), exact);
    // The measured width is at or above the exact width but by less than a pixel, which is what
    // rounding up gives.
    EXPECT_LT (static_cast<float> (measured) - exact, 1.0f);
    EXPECT_EQ (measureTextWidth (text, font), measured);
}

TEST (ElideToWidth, EdgeCases)
{
    const auto font = testFont();
    const juce::String longName ("A very long preset name for the display");
    const auto dotsWidth = measureTextWidth (font, "...");

    struct Case
    {
        const char* label;
        juce::String text;
        int maxWidth;
        juce::String expected;
    };

    // Non-positive widths give an empty string even for long text, while any positive width up to
    // the dots' own width still gives "..." alone.
    const Case cases[] = {
        { "empty text", {}, 100, {} },
        { "zero width", longName, 0, {} },
        { "negative width", longName, -5, {} },
        { "fits exactly", "Warm", measureTextWidth (font, "Warm"), "Warm" },
        { "narrower than the dots", longName, dotsWidth - 1, "..." },
        { "as wide as the dots", longName, dotsWidth, "..." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (elideToWidth (font, c.text, c.maxWidth), c.expected);
    }
}

TEST (ElideToWidth, KeepsTheLongestPrefixThatFits)
{
    const auto font = testFont();
    const juce::String text ("Smooth Bus Glue With Extra Words");

    for (const int maxWidth : { 40, 60, 80, 100, 140 })
    {
        SCOPED_TRACE (maxWidth);
        const auto result = elideToWidth (font, text, maxWidth);
        ASSERT_TRUE (result.endsWith ("..."));
        EXPECT_LE (measureTextWidth (font, result), maxWidth);

        // The kept prefix must be the start of the text and must not end in a space, since white
        // space before the dots is dropped.
        const auto prefix = result.dropLastCharacters (3);
        EXPECT_TRUE (text.startsWith (prefix));
        EXPECT_FALSE (prefix.endsWithChar (' '));

        // One character more (trailing spaces dropped) must no longer fit.
        for (int n = prefix.length() + 1; n <= text.length(); ++n)
        {
            const auto longer = text.substring (0, n).trimEnd();
            // Lengths that trim back to the same prefix are skipped, so the first longer candidate
            // ends in a non-space character.
            if (longer.length() > prefix.length())
            {
                EXPECT_GT (measureTextWidth (font, longer + "..."), maxWidth) << longer;
                break;
            }
        }
    }
}

TEST (ElideToWidth, DropsWhiteSpaceBeforeTheDots)
{
    const auto font = testFont();
    const juce::String text ("Warm   Tape");
    // Room for "Warm" plus dots but not for "Warm T...".
    const auto maxWidth = measureTextWidth (font, "Warm...");
    ASSERT_GT (measureTextWidth (font, "Warm T..."), maxWidth);
    // The spaces after "Warm" are not kept before the dots.
    EXPECT_EQ (elideToWidth (font, text, maxWidth), "Warm...");
}
