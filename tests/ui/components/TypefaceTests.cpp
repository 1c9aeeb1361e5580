/*
 * Checks the embedded typefaces. Each accessor must return a loaded face with the family and style
 * the font engine reports, and hand back the same pointer on every call. typefaceForFontName must
 * map family and style names onto those faces, or return null for other families. The font helpers
 * must build fonts on those faces at the requested height. ZavGlobalLNF must send the families it
 * does not map to Montserrat Medium.
 */
#include "ui/components/Typefaces.h"
#include "ui/components/ZavGlobalLNF.h"

#include <gtest/gtest.h>

using namespace quor::ui;

TEST (Typefaces, EmbeddedFacesLoadOnceWithTheirNames)
{
    // The failure flag is read after the preload, so a face that failed to load there makes this
    // test fail here.
    preloadTypefaces();
    EXPECT_FALSE (anyTypefaceFailed());

    struct Case
    {
        const char* what;
        // The accessor under test; each case calls it twice to compare the pointers.
        juce::Typeface::Ptr (*get)();
        const char* family;
        const char* style;
    };
    const Case cases[] = {
        { "medium", montserratMediumTypeface, "Montserrat", "Medium" },
        { "light", montserratLightTypeface, "Montserrat", "Light" },
        { "bold", montserratBoldTypeface, "Montserrat", "Bold" },
        { "jost", jostBlackTypeface, "Jost", "Black" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto typeface = c.get();
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), c.family);
        EXPECT_EQ (typeface->getStyle(), c.style);
        EXPECT_EQ (c.get(), typeface); // the same face every time
    }
}

TEST (Typefaces, FontNamesMapToTheEmbeddedFaces)
{
    struct Case
    {
        const char* family;
        const char* style;
        juce::Typeface::Ptr expected;
    };
    // The cases pin the name rules. Matching ignores case (MONTSERRAT). A weight word in the
    // family outranks the style (Montserrat Light with Bold gives Light). Jost gives Black
    // whatever the style. A family naming both gives Montserrat Medium. Families that are neither
    // give null.
    const Case cases[] = {
        { "MONTSERRAT", "Bold Italic", montserratBoldTypeface() },
        { "Montserrat Light", "Bold", montserratLightTypeface() },
        { "Jost", "Bold", jostBlackTypeface() },
        { "Montserrat Jost", "Regular", montserratMediumTypeface() },
        // The names the font engine reports for the embedded files.
        { "Montserrat", "Medium", montserratMediumTypeface() },
        { "Montserrat", "Light", montserratLightTypeface() },
        { "Montserrat", "Bold", montserratBoldTypeface() },
        { "Jost", "Black", jostBlackTypeface() },
        // The names the font files carry.
        { "Montserrat Medium", "Regular", montserratMediumTypeface() },
        { "Jost Black", "Regular", jostBlackTypeface() },
        { "Montserrat", "Regular", montserratMediumTypeface() },
        { "DejaVu Sans", "Bold", nullptr },
        { "<Sans-Serif>", "Regular", nullptr },
    };

    for (const auto& c : cases)
    {
        const juce::Font font (c.family, c.style, 14.0f);
        EXPECT_EQ (typefaceForFontName (font), c.expected) << c.family << " / " << c.style;
    }
}

TEST (Typefaces, FontHelpersCarryTheEmbeddedFaceAtTheirSize)
{
    struct Case
    {
        const char* what;
        juce::Font font;
        juce::Typeface::Ptr expected;
        bool bold;
    };
    // Each helper is asked for 13 points. Only the bold helper is expected to set the bold flag,
    // so the light and Jost fonts count as plain in JUCE even though their faces are not a regular
    // weight.
    const Case cases[] = {
        { "montserrat", montserratFont (13.0f), montserratMediumTypeface(), false },
        { "montserrat bold", montserratBoldFont (13.0f), montserratBoldTypeface(), true },
        { "montserrat light", montserratLightFont (13.0f), montserratLightTypeface(), false },
        { "jost", jostFont (13.0f), jostBlackTypeface(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.font.getTypefacePtr(), c.expected);
        EXPECT_FLOAT_EQ (c.font.getHeight(), 13.0f);
        EXPECT_EQ (c.font.isBold(), c.bold);
        // A positive width shows the face yields real glyph metrics for ordinary text.
        EXPECT_GT (c.font.getStringWidthFloat ("Quor"), 0.0f);
    }

    EXPECT_EQ (montserratFamilyName(), "Montserrat");
    // Comparing addresses checks that the name is one stored string returned by reference, not
    // rebuilt on each call.
    EXPECT_EQ (&montserratFamilyName(), &montserratFamilyName());
}

TEST (Typefaces, GlobalLookAndFeelDrawsOtherFamiliesInMontserratMedium)
{
    ZavGlobalLNF lookAndFeel;

    struct Case
    {
        juce::Font font;
        juce::Typeface::Ptr expected;
    };
    // Both unmapped families, the platform default sans-serif and a bold serif, land on Montserrat
    // Medium, so the bold flag alone does not pick the Bold face; mapped families keep their own
    // faces.
    const Case cases[] = {
        { juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain),
          montserratMediumTypeface() },
        { juce::Font ("DejaVu Serif", 14.0f, juce::Font::bold), montserratMediumTypeface() },
        { juce::Font ("Montserrat", 14.0f, juce::Font::bold), montserratBoldTypeface() },
        { juce::Font ("Jost", 14.0f, juce::Font::plain), jostBlackTypeface() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.getTypefaceForFont (c.font), c.expected) << c.font.getTypefaceName();
}
