/*
 * Tests the shadow image cache and the panel drawing built on it. getShadowImage returns a
 * reference to a cached, blurred rounded-rectangle image keyed by size, corner, colour and blur.
 * renderShadowImage draws one such image. drawPanelShadowLayer places one layer of a panel style
 * through the cache, and drawShadowedPanel draws a whole style. The cache is shared across the
 * process, so tests compare shadowImageCacheSize with the value read at their own start.
 */
#include "ui/components/ShadowedPanel.h"

#include <gtest/gtest.h>

using namespace quor::ui;

namespace
{
// A transparent software image, so every test reads pixels from the same kind of image.
juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

// The plain mean of the three channels, ignoring alpha. This is enough to compare bands of the
// same panel.
float brightness (juce::Colour c) { return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f; }

// Equal only when both images have the same bounds and every pixel matches, alpha included.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// Each test asks for shapes no other test uses, so that cache counts stay its own.
PanelStyle::ShadowLayer layer (juce::Colour colour, int blur, float spread, float offsetY)
{
    return { colour, blur, spread, offsetY };
}
} // namespace

TEST (ShadowImage, CacheKeysRaiseSizeAndBlurAndRoundTheCornerToHundredths)
{
    const auto colour = juce::Colour (0x80102030);
    const auto before = shadowImageCacheSize();

    // The first request for a shape adds one entry. Later lookups return the same image by
    // reference, so identity tells a cache hit from a miss.
    const auto& first = getShadowImage (101, 57, 12.001f, colour, 9);
    EXPECT_EQ (shadowImageCacheSize(), before + 1);

    struct Case
    {
        const char* what;
        int width, height;
        float corner;
        int blur;
        bool shared;
    };
    // 12.001 and 12.004 both round to 12.00, while 12.006 rounds to 12.01 and gets its own entry.
    const Case sameShape[] = {
        { "identical request", 101, 57, 12.001f, 9, true },
        { "corner rounding to the same hundredth", 101, 57, 12.004f, 9, true },
        { "corner in the next hundredth", 101, 57, 12.006f, 9, false },
        { "other blur", 101, 57, 12.001f, 10, false },
    };

    for (const auto& c : sameShape)
    {
        SCOPED_TRACE (c.what);
        const auto& image = getShadowImage (c.width, c.height, c.corner, colour, c.blur);
        EXPECT_EQ (&image == &first, c.shared);
    }

    // Colour is part of the key as well. That makes four entries in all: the first shape, the next
    // hundredth, blur 10 and the fainter colour.
    EXPECT_NE (&getShadowImage (101, 57, 12.001f, colour.withAlpha (0.25f), 9), &first);
    EXPECT_EQ (shadowImageCacheSize(), before + 4);

    // Sizes below 1 and blurs below 2 share the image of 1 and 2.
    const auto& raised = getShadowImage (1, 1, 3.0f, colour, 2);
    EXPECT_EQ (&getShadowImage (0, -5, 3.0f, colour, 0), &raised);
    EXPECT_EQ (&getShadowImage (-3, 0, 3.0f, colour, 1), &raised);
    // The margin for the raised blur of 2 is 2 × 2 + 6 = 10 on each side, so a 1 × 1 shape gives a
    // 21 × 21 image.
    EXPECT_EQ (raised.getWidth(), 1 + 2 * 10);
    EXPECT_EQ (raised.getHeight(), 1 + 2 * 10);
}

TEST (ShadowImage, RenderedImageIsTheBlurredShapeInsideItsMargin)
{
    const auto colour = juce::Colours::black.withAlpha (static_cast<juce::uint8> (122));
    const auto image = renderShadowImage (200, 100, 12.0f, colour, 20);
    // The margin is twice the blur plus 6, leaving room for the blur to fade out on every side: 46
    // here.
    const int margin = 2 * 20 + 6;

    ASSERT_EQ (image.getFormat(), juce::Image::ARGB);
    ASSERT_EQ (image.getWidth(), 200 + 2 * margin);
    ASSERT_EQ (image.getHeight(), 100 + 2 * margin);

    // Deep inside the shape the colour is untouched, at its edge it is half gone, beyond the
    // reach of the blur there is nothing.
    const auto centre = image.getPixelAt (margin + 100, margin + 50);
    EXPECT_NEAR (centre.getAlpha(), 122, 1);
    // At the shape's edge the blur averages half inside and half outside, so alpha 122 falls to
    // about 61.
    EXPECT_NEAR (image.getPixelAt (margin, margin + 50).getAlpha(), 61, 4);
    // 21 px outside the shape is beyond the reach of a blur of 20.
    EXPECT_EQ (image.getPixelAt (margin - 21, margin + 50).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (margin - 10, margin + 50).getAlpha(), 0);
    // A rounded corner: the shape's corner pixel is fainter than its edge's middle.
    EXPECT_LT (image.getPixelAt (margin, margin).getAlpha(), image.getPixelAt (margin, margin + 50).getAlpha());
}

TEST (ShadowImage, BlurAboveTheTablesBlursAt254ButKeepsItsOwnMargin)
{
    const auto colour = juce::Colours::black.withAlpha (static_cast<juce::uint8> (200));
    // A blur of 300 is drawn as 254 but keeps the margin of 300: 2 × 300 + 6 = 606, against 2 ×
    // 254 + 6 = 514.
    const auto wide = renderShadowImage (400, 300, 4.0f, colour, 300);
    const auto clamped = renderShadowImage (400, 300, 4.0f, colour, 254);

    EXPECT_EQ (shadowImageMargin (300), 606);
    ASSERT_EQ (wide.getWidth(), 400 + 2 * 606);
    ASSERT_EQ (clamped.getWidth(), 400 + 2 * 514);

    // The same blur, offset by the difference of the margins; transparent around it.
    const int shift = 606 - 514;
    const juce::Image::BitmapData w (wide, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData c (clamped, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < clamped.getHeight(); y += 11)
        for (int x = 0; x < clamped.getWidth(); ++x)
            ASSERT_EQ (w.getPixelColour (x + shift, y + shift), c.getPixelColour (x, y)) << x << "," << y;

    // The extra 92 px around the wide image stay transparent.
    EXPECT_EQ (wide.getPixelAt (shift / 2, wide.getHeight() / 2).getAlpha(), 0);
    EXPECT_GT (wide.getPixelAt (606 + 200, 606 + 150).getAlpha(), 100);
    EXPECT_GT (wide.getPixelAt (606 - 150, 606 + 150).getAlpha(), 0);
}

TEST (ShadowLayer, TransparentLayerDrawsNothingAndRendersNothing)
{
    auto image = blankImage (120, 90);
    const auto before = shadowImageCacheSize();
    {
        juce::Graphics g (image);
        // No cache entry is added for zero alpha, so the layer is skipped before the cache is
        // asked.
        drawPanelShadowLayer (g, { 10.0f, 10.0f, 93.0f, 61.0f }, 12.0f,
                              layer (juce::Colours::red.withAlpha (0.0f), 30, 3.0f, 4.0f));
    }

    EXPECT_EQ (shadowImageCacheSize(), before);
    EXPECT_TRUE (samePixels (image, blankImage (120, 90)));
}

TEST (ShadowLayer, TintedLayerKeepsItsOwnColourWhateverTheCurrentBrush)
{
    // The coloured style's second layer is drawn in its own (lightened) colour, not as a mask of
    // the context's black brush.
    auto image = blankImage (160, 120);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        drawPanelShadowLayer (g, { 30.0f, 30.0f, 97.0f, 55.0f }, 12.0f,
                              layer (juce::Colour (0xffd03020), 6, 2.0f, 2.0f));
    }

    // The centre lies well inside the shape grown by its spread, so it shows the layer colour
    // exactly.
    const auto middle = image.getPixelAt (78, 60);
    EXPECT_EQ (middle.getAlpha(), 255);
    EXPECT_EQ (middle.getRed(), 0xd0);
    EXPECT_EQ (middle.getGreen(), 0x30);
    EXPECT_EQ (middle.getBlue(), 0x20);
}

TEST (ShadowLayer, PlacementFollowsSpreadAndOffsetAndSmallBlursActAsTwo)
{
    const juce::Rectangle<float> bounds (40.0f, 35.0f, 77.0f, 49.0f);
    const auto colour = juce::Colours::black.withAlpha (static_cast<juce::uint8> (180));

    // Each call draws into a fresh image, so the results of two calls can be compared.
    const auto draw = [&] (int blur, float offsetY)
    {
        auto image = blankImage (200, 180);
        juce::Graphics g (image);
        drawPanelShadowLayer (g, bounds, 12.0f, layer (colour, blur, 4.0f, offsetY));
        return image;
    };

    const auto atTwo = draw (2, 0.0f);
    EXPECT_TRUE (samePixels (draw (0, 0.0f), atTwo));
    EXPECT_TRUE (samePixels (draw (1, 0.0f), atTwo));

    // Grown by the spread on every side: the first column of the shape sits 4 pixels out, and
    // blurred at radius 2 keeps 6 of the 9 weights: 180 x 6 / 9.
    EXPECT_NEAR (atTwo.getPixelAt (36, 60).getAlpha(), 120, 1);
    // Column 31 is 5 px outside the spread shape, beyond the 2 px blur, so nothing is drawn there.
    EXPECT_EQ (atTwo.getPixelAt (31, 60).getAlpha(), 0);

    // The offset moves it down by whole pixels, never sideways.
    const auto moved = draw (2, 10.0f);
    for (int y = 0; y + 10 < 180; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ (moved.getPixelAt (x, y + 10), atTwo.getPixelAt (x, y)) << x << "," << y;
}

TEST (ShadowedPanel, BandsOutlineAndRoundedClip)
{
    auto image = blankImage (300, 200);
    {
        juce::Graphics g (image);
        // A mid-grey background shows both the brighter and the darker bands.
        g.fillAll (juce::Colour (0xff808080));
        auto style = defaultPanelStyle();
        style.cornerRadius = 12.0f;
        drawShadowedPanel (g, { 20.0f, 20.0f, 260.0f, 160.0f }, style);
    }

    const int cx = 150;
    // Rows 23, 100 and 176 sample the top band, the middle and the bottom band of a panel spanning
    // y 20 to 180.
    const auto top = image.getPixelAt (cx, 23);
    const auto middle = image.getPixelAt (cx, 100);
    const auto bottom = image.getPixelAt (cx, 176);

    EXPECT_GT (brightness (top), brightness (middle));
    EXPECT_LT (brightness (bottom), brightness (middle));
    // The outline on the top edge (row 20) and the left edge (column 20) is brighter than the fill
    // two pixels further in.
    EXPECT_GT (brightness (image.getPixelAt (cx, 20)), brightness (image.getPixelAt (cx, 22)));
    EXPECT_GT (brightness (image.getPixelAt (20, 100)), brightness (image.getPixelAt (22, 100)));

    // The panel darkens the grey behind it but only inside its rounded shape.
    EXPECT_LT (brightness (middle), brightness (juce::Colour (0xff808080)));
    // 21, 21 lies in the cut-off part of the 12 px corner, so the grey there is untouched.
    EXPECT_EQ (image.getPixelAt (21, 21), juce::Colour (0xff808080));
    EXPECT_EQ (image.getPixelAt (19, 100), juce::Colour (0xff808080));
    // Row 181 is one row below the panel's bottom edge at 180.
    EXPECT_EQ (image.getPixelAt (150, 181), juce::Colour (0xff808080));
}

TEST (ShadowedPanel, LeavesTheGraphicsStateAsItFoundIt)
{
    auto image = blankImage (200, 150);
    const auto brush = juce::Colour (0x8000ff00);
    auto reference = blankImage (20, 20);
    {
        juce::Graphics g (reference);
        g.setColour (brush);
        g.fillRect (0, 0, 20, 20);
    }
    juce::Rectangle<int> clipAfter;
    {
        juce::Graphics g (image);
        // A clip and a brush are set before drawing, so the test can see whether drawShadowedPanel
        // restores them.
        g.reduceClipRegion (5, 5, 190, 140);
        g.setColour (brush);
        drawShadowedPanel (g, { 30.0f, 30.0f, 100.0f, 70.0f }, panelStyleForColour (juce::Colour (0xff4c4c4c)));
        clipAfter = g.getClipBounds();
        g.fillRect (150, 110, 20, 20);
        g.fillRect (0, 0, 200, 3); // outside the clip
    }

    EXPECT_EQ (clipAfter, juce::Rectangle<int> (5, 5, 190, 140));
    // The rectangle filled after the panel matches a fill made with the same brush on a blank
    // image, so the brush colour was restored.
    EXPECT_EQ (image.getPixelAt (160, 120), reference.getPixelAt (10, 10));
    // Row 1 lies outside the 5 px clip border, so the full-width fill leaves it clear.
    EXPECT_EQ (image.getPixelAt (100, 1).getAlpha(), 0);
}

TEST (ShadowedPanel, EmptyPanelStillCachesAValidShadowAndDrawsNothing)
{
    auto image = blankImage (100, 100);
    const auto before = shadowImageCacheSize();
    {
        juce::Graphics g (image);
        auto style = defaultPanelStyle();
        style.cornerRadius = 7.25f; // a shape no other test asks for
        // A zero-width panel still asks the cache for the shapes of both layers.
        drawShadowedPanel (g, { 40.0f, 40.0f, 0.0f, 30.0f }, style);
    }

    // Both layers: shape width 0 + 2 x spread, height 30 + 2 x spread.
    EXPECT_EQ (shadowImageCacheSize(), before + 2);
    // This lookup matches the default style's first layer: a spread of 8 gives a 0 + 16 by 30 + 16
    // shape, with blur 52 and alpha 122. It hits the existing entry, so the count stays the same.
    const auto& first =
        getShadowImage (16, 46, 7.25f, juce::Colours::black.withAlpha (static_cast<juce::uint8> (122)), 52);
    EXPECT_TRUE (first.isValid());
    EXPECT_EQ (shadowImageCacheSize(), before + 2);
    EXPECT_TRUE (samePixels (image, blankImage (100, 100)));
}

TEST (ShadowedPanel, RepaintingTheSamePanelAddsNoCacheEntry)
{
    auto style = panelStyleForColour (juce::Colour (0xff4c4c4c));
    style.cornerRadius = 12.0f;
    auto image = blankImage (400, 300);

    const auto paint = [&] (float cornerRadius)
    {
        style.cornerRadius = cornerRadius;
        juce::Graphics g (image);
        drawShadowedPanel (g, { 13.0f, 17.0f, 333.0f, 222.0f }, style);
    };

    const auto before = shadowImageCacheSize();
    // The first paint adds two entries, one per layer. Painting again, or with a corner that
    // rounds to the same hundredth, reuses them.
    paint (12.001f);
    EXPECT_EQ (shadowImageCacheSize(), before + 2);
    paint (12.001f);
    paint (12.004f);
    EXPECT_EQ (shadowImageCacheSize(), before + 2);
}
