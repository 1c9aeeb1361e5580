/*
 * Draws each look-and-feel into transparent software images and checks single pixels for its
 * drawing rules. For ZavVexaLookAndFeel these are knob pictures turned by slider position, scaled
 * to fit, and a fallback to JUCE's standard rotary slider. The other tests check a vertical slider
 * thumb centred on its position, a rounded text field without an outline, a call-out box with no
 * background or border, and a hitbox button that draws only a hover veil. Images from two
 * look-and-feels are compared pixel by pixel where one must match the other exactly.
 */
#include "ui/components/PanelToggleHitboxButton.h"
#include "ui/components/TransparentCalloutLaf.h"
#include "ui/components/VerticalSliderLookAndFeel.h"
#include "ui/components/ZavDialogLookAndFeel.h"
#include "ui/components/ZavVexaLookAndFeel.h"
#include "ui/components/ZavrinHitboxLNF.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quor::ui;

namespace
{
juce::Image blankImage (int width, int height)
{
    // A software image, cleared to transparent, so every untouched pixel reads alpha 0.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    // Bounds are compared after the loop, which only walks a's size; images of different sizes are
    // unequal even when the pixels they share match.
    return a.getBounds() == b.getBounds();
}

/** A square knob picture: transparent, with an opaque red pointer from the centre straight up. */
juce::Image pointerKnob (int size)
{
    auto image = blankImage (size, size);
    juce::Graphics g (image);
    g.setColour (juce::Colours::red);
    // A bar 6 px wide on the vertical centre line, from the top edge to the centre; at 224 px it
    // covers x 109 to 114 and y 0 to 111.
    g.fillRect (size / 2 - 3, 0, 6, size / 2);
    return image;
}

juce::Image solidImage (int width, int height, juce::Colour colour)
{
    auto image = blankImage (width, height);
    image.clear (image.getBounds(), colour);
    return image;
}

juce::Image drawKnob (juce::LookAndFeel& lookAndFeel, juce::Slider& slider, int width, int height, float position,
                      float start, float end)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    lookAndFeel.drawRotarySlider (g, 0, 0, width, height, position, start, end, slider);
    return image;
}
} // namespace

TEST (ZavVexaLookAndFeel, LoadsBothKnobPictures)
{
    ZavVexaLookAndFeel lookAndFeel;
    // Only the two built-in pictures are expected before any test adds its own.
    ASSERT_EQ (lookAndFeel.knobImages.size(), 2u);
    EXPECT_EQ (lookAndFeel.knobImages["blueBig"].getBounds(), juce::Rectangle<int> (0, 0, 224, 224));
    EXPECT_EQ (lookAndFeel.knobImages["whiteSmall"].getBounds(), juce::Rectangle<int> (0, 0, 128, 128));
}

TEST (ZavVexaLookAndFeel, KnobTurnsFromStartToEndAngle)
{
    ZavVexaLookAndFeel lookAndFeel;
    // Tests may add pictures under any key; a slider picks one through its knob_type property.
    lookAndFeel.knobImages["pointer"] = pointerKnob (224);
    juce::Slider slider;
    slider.getProperties().set ("knob_type", "pointer");

    const float start = juce::MathConstants<float>::pi * -0.75f;
    const float end = juce::MathConstants<float>::pi * 0.75f;

    struct Case
    {
        float position, angle;
    };
    // The angle is start + position × (end - start): 0.25 gives -0.75π + 0.25 × 1.5π = -0.375π,
    // which is start / 2.
    const Case cases[] = { { 0.0f, start }, { 1.0f, end }, { 0.5f, 0.0f }, { 0.25f, start / 2.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        const auto image = drawKnob (lookAndFeel, slider, 112, 112, c.position, start, end);
        // Screen angles run clockwise from straight up; the pointer reaches 56 px at scale 0.5.
        const auto along = [&] (float angle, float distance)
        {
            return image.getPixelAt (56 + juce::roundToInt (distance * std::sin (angle)),
                                     56 - juce::roundToInt (distance * std::cos (angle)));
        };
        EXPECT_GT (along (c.angle, 40.0f).getAlpha(), 200);
        EXPECT_EQ (along (c.angle + juce::MathConstants<float>::pi, 40.0f).getAlpha(), 0);
        // 0.6 rad off the pointer, 40 px out is about 22 px to the side, far past the pointer,
        // which is only 3 px wide at this scale.
        EXPECT_EQ (along (c.angle + 0.6f, 40.0f).getAlpha(), 0);
    }
}

TEST (ZavVexaLookAndFeel, PictureScalesToFitAndKeepsItsAspect)
{
    ZavVexaLookAndFeel lookAndFeel;
    lookAndFeel.knobImages["solid"] = solidImage (224, 224, juce::Colours::blue);
    juce::Slider slider;
    slider.getProperties().set ("knob_type", "solid");

    // 112 x 112 from a 224 picture: scale 0.5 fills the area exactly.
    const auto square = drawKnob (lookAndFeel, slider, 112, 112, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ (square.getPixelAt (1, 1).getAlpha(), 255);
    EXPECT_EQ (square.getPixelAt (110, 110).getAlpha(), 255);

    // 200 x 100: a 100 x 100 square in the middle, not a stretched picture.
    auto wide = blankImage (220, 100);
    {
        juce::Graphics g (wide);
        // The area starts at x 10, so the centred 100 px square should cover x 60 to 160 in the
        // image.
        lookAndFeel.drawRotarySlider (g, 10, 0, 200, 100, 0.0f, 0.0f, 0.0f, slider);
    }
    EXPECT_EQ (wide.getPixelAt (110, 50).getAlpha(), 255);
    EXPECT_EQ (wide.getPixelAt (62, 50).getAlpha(), 255);
    EXPECT_EQ (wide.getPixelAt (158, 50).getAlpha(), 255);
    EXPECT_EQ (wide.getPixelAt (55, 50).getAlpha(), 0);
    EXPECT_EQ (wide.getPixelAt (165, 50).getAlpha(), 0);
}

TEST (ZavVexaLookAndFeel, KnobWithoutAPictureIsJuceStandardSlider)
{
    ZavVexaLookAndFeel lookAndFeel;
    lookAndFeel.knobImages["broken"] = juce::Image();
    juce::LookAndFeel_V4 standard;

    // No knob_type, a key with no picture, and an empty picture must all draw exactly like
    // LookAndFeel_V4.
    for (const char* type : { "", "missing", "broken" })
    {
        SCOPED_TRACE (type);
        juce::Slider slider;
        // The empty type stands for a slider with no property at all.
        if (*type != '\0')
            slider.getProperties().set ("knob_type", type);

        const auto ours = drawKnob (lookAndFeel, slider, 80, 80, 0.3f, -2.0f, 2.0f);
        const auto theirs = drawKnob (standard, slider, 80, 80, 0.3f, -2.0f, 2.0f);
        EXPECT_TRUE (samePixels (ours, theirs));
        EXPECT_GT (ours.getPixelAt (40, 14).getAlpha(), 0); // the standard arc is there
    }
}

TEST (VerticalSliderLookAndFeel, ThumbIsCentredOnThePositionEvenPastTheEnds)
{
    // An 80 × 48 picture at scale 0.5 gives a 40 × 24 thumb, centred in the 60 px width from x 10
    // to 50.
    VerticalSliderLookAndFeel lookAndFeel (solidImage (80, 48, juce::Colours::orange), 0.5f);
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);

    // 0 and 120 put half the thumb beyond the track, and it must still be centred on the position,
    // not pushed back inside.
    for (float sliderPos : { 60.0f, 0.0f, 120.0f })
    {
        SCOPED_TRACE (sliderPos);
        auto image = blankImage (60, 120);
        {
            juce::Graphics g (image);
            lookAndFeel.drawLinearSlider (g, 0, 0, 60, 120, sliderPos, 0.0f, 120.0f, juce::Slider::LinearVertical,
                                          slider);
        }

        // 40 x 24, from x 10 to 50, from sliderPos - 12 to sliderPos + 12.
        const int pos = static_cast<int> (sliderPos);
        for (int y : { pos - 11, pos + 11 })
            if (y >= 0 && y < 120)
            {
                EXPECT_EQ (image.getPixelAt (11, y).getAlpha(), 255) << y;
                EXPECT_EQ (image.getPixelAt (48, y).getAlpha(), 255) << y;
                EXPECT_EQ (image.getPixelAt (8, y).getAlpha(), 0) << y;
                EXPECT_EQ (image.getPixelAt (52, y).getAlpha(), 0) << y;
            }
        for (int y : { pos - 14, pos + 14 })
            if (y >= 0 && y < 120)
                EXPECT_EQ (image.getPixelAt (30, y).getAlpha(), 0) << y;
    }

    // With an empty picture the slider draws nothing at all: no thumb and no track.
    VerticalSliderLookAndFeel withoutThumb ({}, 0.5f);
    auto image = blankImage (60, 120);
    {
        juce::Graphics g (image);
        withoutThumb.drawLinearSlider (g, 0, 0, 60, 120, 60.0f, 0.0f, 120.0f, juce::Slider::LinearVertical, slider);
    }
    EXPECT_TRUE (samePixels (image, blankImage (60, 120)));
}

TEST (ZavDialogLookAndFeel, TextFieldBackgroundIsRoundedWithoutAnOutlineWhileUnfocused)
{
    ZavDialogLookAndFeel lookAndFeel;
    juce::TextEditor editor;
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2d2d2d));

    auto image = blankImage (200, 40);
    {
        juce::Graphics g (image);
        lookAndFeel.fillTextEditorBackground (g, 200, 40, editor);
        // The editor has no focus here, so the outline call must leave the background untouched.
        lookAndFeel.drawTextEditorOutline (g, 200, 40, editor);
    }

    EXPECT_EQ (image.getPixelAt (100, 20), juce::Colour (0xff2d2d2d));
    // The top edge at mid-width still shows the fill, which rules out a drawn border.
    EXPECT_EQ (image.getPixelAt (100, 0), juce::Colour (0xff2d2d2d)); // no white outline
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0); // rounded corner
    EXPECT_EQ (image.getPixelAt (198, 38).getAlpha(), 0);
}

TEST (TransparentCalloutLaf, CallOutBoxHasNoBackgroundAndNoBorder)
{
    ZavDialog::TransparentCalloutLaf lookAndFeel;
    juce::Component parent, content;
    parent.setSize (400, 400);
    content.setSize (50, 30);
    juce::CallOutBox box (content, { 100, 100, 10, 10 }, &parent);

    // A border size of 0 leaves the content no inset.
    EXPECT_EQ (lookAndFeel.getCallOutBoxBorderSize (box), 0);

    auto image = blankImage (100, 100);
    juce::Image cached;
    juce::Path outline;
    outline.addRectangle (5.0f, 5.0f, 80.0f, 80.0f);
    {
        juce::Graphics g (image);
        lookAndFeel.drawCallOutBoxBackground (box, g, outline, cached);
    }
    // Both the path and the cached image are handed over, yet nothing may be drawn.
    EXPECT_TRUE (samePixels (image, blankImage (100, 100)));
}

TEST (ZavrinHitboxLNF, VeilFollowsTheHoverAmountAndDrawsNoText)
{
    ZavDialog::ZavrinHitboxLNF lookAndFeel;

    struct Case
    {
        float hover;
        // For example, 0.5 gives 255 × 0.8 × 0.5 = 102. 0.002 gives 0.408, which rounds to 0.
        int alpha; // 255 x 0.8 x hover, rounded; nothing at 0.001 or less
    };
    const Case cases[] = { { 0.0f, 0 }, { 0.001f, 0 }, { 0.002f, 0 }, { 0.5f, 102 }, { 1.0f, 204 }, { -0.3f, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hover);
        // A fresh button per case, carrying text that the look-and-feel must not draw.
        quor::ui::PanelToggleHitboxButton button ("helpPanelToggleHitbox");
        button.setButtonText ("LOGO TEXT");
        button.setLookAndFeel (&lookAndFeel);
        button.setBounds (0, 0, 120, 40);
        button.hoverAmount = c.hover;

        auto image = blankImage (120, 40);
        {
            juce::Graphics g (image);
            button.paintEntireComponent (g, false);
        }
        // Detaches the button from the look-and-feel once the picture is taken.
        button.setLookAndFeel (nullptr);

        const auto centre = image.getPixelAt (60, 20);
        EXPECT_EQ (centre.getAlpha(), c.alpha);
        if (c.alpha > 0)
        {
            // The image stores premultiplied colour, so the veil's red reads back within 1 of
            // 0x1c.
            EXPECT_NEAR (centre.getRed(), 0x1c, 1); // premultiplied round trip
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // rounded corner
        }
        // No text: a uniform veil (or nothing) across the middle row.
        for (int x = 20; x < 100; ++x)
            ASSERT_EQ (image.getPixelAt (x, 20), centre) << x;
    }

    // Any other button draws nothing.
    juce::TextButton plain ("plain");
    plain.setLookAndFeel (&lookAndFeel);
    plain.setBounds (0, 0, 120, 40);
    auto image = blankImage (120, 40);
    {
        juce::Graphics g (image);
        plain.paintEntireComponent (g, false);
    }
    plain.setLookAndFeel (nullptr);
    EXPECT_TRUE (samePixels (image, blankImage (120, 40)));
}
