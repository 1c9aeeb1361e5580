/*
 * Paints the three control pictures: two rotary knobs and a slider thumb. Each goes on a canvas
 * from makeCanvas whose Graphics is scaled by kScale, so every coordinate below is in logical
 * units. Each knob is layered back to front: a radial skirt fill, knurl ridges, rim rings, a
 * gradient cap, spun rings and then pointers. Knurl and rings look the same at any angle, and the
 * pointers are drawn straight up, so rotating the whole picture moves only the pointer. The ring
 * pattern comes from a fixed seed, so every run gives identical pixels.
 */
#include "Artwork.h"

namespace artwork
{
namespace
{
    using juce::Colour;
    using juce::Point;

    // x grows by radius times sin(angle) and y shrinks by radius times cos(angle), so angle pi/2
    // at radius 10 gives the point 10 to the right of centre.
    Point<float> polar (Point<float> centre, float radius, float angle)
    {
        // Angle 0 points up and grows clockwise, as the rotary sliders count it.
        return centre.getPointOnCircumference (radius, angle);
    }

    void fillDisc (juce::Graphics& g, Point<float> c, float r) { g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r); }

    void strokeCircle (juce::Graphics& g, Point<float> c, float r, float thickness)
    {
        g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, thickness);
    }

    // The outer colour is reached at the distance from c + focus to the point r right of c; with
    // the default zero focus that is exactly r, the disc's edge.
    void radialFill (juce::Graphics& g, Point<float> c, float r, Colour inner, Colour outer, Point<float> focus = {})
    {
        juce::ColourGradient grad (inner, c + focus, outer, c + Point<float> (r, 0.0f), true);
        g.setGradientFill (grad);
        fillDisc (g, c, r);
    }

    // Knurled grip: fine radial ridges, evenly spaced so that any rotation looks the same.
    void drawKnurl (juce::Graphics& g, Point<float> c, float r0, float r1, int count, Colour ridge, Colour groove,
                    float width)
    {
        // Each step lays a groove at angle a and a ridge half a step later: 60 ridges give grooves
        // every 6 degrees and ridges at 3, 9, 15 and so on, each ridge 0.8 times the groove width.
        for (int i = 0; i < count; ++i)
        {
            const float a = juce::MathConstants<float>::twoPi * (float) i / (float) count;
            const float b = a + juce::MathConstants<float>::pi / (float) count;
            g.setColour (groove);
            g.drawLine ({ polar (c, r0, a), polar (c, r1, a) }, width);
            g.setColour (ridge);
            g.drawLine ({ polar (c, r0, b), polar (c, r1, b) }, width * 0.8f);
        }
    }

    // Spun-metal face: concentric rings of varying brightness, unchanged by rotation.
    void drawSpunRings (juce::Graphics& g, Point<float> c, float r, float strength, juce::uint32 seed)
    {
        juce::Random random ((juce::int64) seed);
        for (float rr = 1.5f; rr < r - 0.4f; rr += 0.5f)
        {
            // Values above 0.5 lighten and below darken, with alpha growing with the distance from
            // 0.5: v = 0.9 gives white at 0.8 times strength, and v = 0.5 is invisible.
            const float v = random.nextFloat();
            g.setColour ((v > 0.5f ? juce::Colours::white : juce::Colours::black)
                             .withAlpha (strength * std::abs (v - 0.5f) * 2.0f));
            strokeCircle (g, c, rr, 0.35f);
        }
    }

    // The line always runs along angle 0, straight up from r0 to r1, with rounded ends; the knob's
    // angle comes only from rotating the finished picture.
    void drawPointer (juce::Graphics& g, Point<float> c, float r0, float r1, float width, Colour colour)
    {
        juce::Path p;
        p.startNewSubPath (polar (c, r0, 0.0f));
        p.lineTo (polar (c, r1, 0.0f));
        g.setColour (colour);
        g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
} // namespace

juce::Image drawBigKnob()
{
    auto image = makeCanvas (112, 112);
    juce::Graphics g (image);
    // makeCanvas sizes the image at kScale times the logical size, so this scale lets drawing use
    // the logical 112 by 112 space.
    g.addTransform (juce::AffineTransform::scale (kScale));
    const Point<float> c (56.0f, 56.0f);

    constexpr float outer = 44.0f, capR = 34.5f;

    // Skirt: deep blue with a knurled grip, darker towards the rim.
    radialFill (g, c, outer, Colour (0xff1d4767), Colour (0xff0f2a40));
    // The band runs from radius 36.7 to 43.2, clear of the cap of radius 34.5 drawn later.
    drawKnurl (g, c, capR + 2.2f, outer - 0.8f, 60, Colour (0x40a9d8f5), Colour (0x80040d16), 0.6f);
    g.setColour (Colour (0xff06121c));
    strokeCircle (g, c, outer - 0.45f, 0.9f);
    g.setColour (Colour (0x3378b7e0));
    strokeCircle (g, c, outer - 1.4f, 0.6f);

    // Step down to the cap, which sits slightly proud of the skirt.
    g.setColour (Colour (0xff071624));
    strokeCircle (g, c, capR + 1.0f, 1.6f);

    // Cap: a satin face with a chamfered edge that catches the light all round.
    {
        // Stops are fractions of capR: 0.84, 0.875 and 0.93 fall at about 29.0, 30.2 and 32.1, so
        // the bright middle stop forms a thin ring that reads as a chamfer.
        juce::ColourGradient grad (Colour (0xff215f8b), c, Colour (0xff184a6d), c + Point<float> (capR, 0.0f), true);
        grad.addColour (0.84, Colour (0xff2a74a6));
        grad.addColour (0.875, Colour (0xff5aa8da));
        grad.addColour (0.93, Colour (0xff2f7aad));
        g.setGradientFill (grad);
        fillDisc (g, c, capR);
    }
    drawSpunRings (g, c, capR * 0.85f, 0.07f, 0x51u);
    g.setColour (Colour (0x8067b9e8));
    strokeCircle (g, c, capR - 0.4f, 0.7f);

    // Pointer: a light line on the cap and a matching notch in the grip.
    drawPointer (g, c, 15.5f, capR - 3.5f, 3.2f, Colour (0x60000000).withAlpha (0.35f));
    // The shadow line above is drawn first, wider and longer, so this light line sits on a dark
    // fringe.
    drawPointer (g, c, 15.0f, capR - 4.0f, 2.6f, Colour (0xfff2f0e9));
    drawPointer (g, c, capR + 2.6f, outer - 2.4f, 2.0f, Colour (0xffbfe6fb));

    return image;
}

// Same layering as the big knob on a 64 by 64 canvas: 36 ridges 10 degrees apart, no pointer
// shadow, and one colour for pointer and notch.
juce::Image drawSmallKnob()
{
    auto image = makeCanvas (64, 64);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (kScale));
    const Point<float> c (32.0f, 32.0f);

    constexpr float outer = 24.0f, capR = 18.5f;

    radialFill (g, c, outer, Colour (0xffdfe1e3), Colour (0xffb9bcc0));
    drawKnurl (g, c, capR + 1.6f, outer - 0.6f, 36, Colour (0x60ffffff), Colour (0x50202a33), 0.5f);
    g.setColour (Colour (0xb0303a44));
    strokeCircle (g, c, outer - 0.35f, 0.7f);

    g.setColour (Colour (0x66505a64));
    strokeCircle (g, c, capR + 0.7f, 1.1f);

    {
        juce::ColourGradient grad (Colour (0xfff7f6f1), c, Colour (0xffcfcec8), c + Point<float> (capR, 0.0f), true);
        grad.addColour (0.8, Colour (0xffeeede8));
        grad.addColour (0.85, Colour (0xffffffff));
        grad.addColour (0.92, Colour (0xffe6e5df));
        g.setGradientFill (grad);
        fillDisc (g, c, capR);
    }
    drawSpunRings (g, c, capR * 0.8f, 0.05f, 0x52u);
    g.setColour (Colour (0x66707880));
    strokeCircle (g, c, capR - 0.25f, 0.5f);

    drawPointer (g, c, 8.5f, capR - 2.5f, 2.2f, Colour (0xff193949));
    drawPointer (g, c, capR + 1.9f, outer - 1.6f, 1.5f, Colour (0xff193949));

    return image;
}

juce::Image drawSliderThumb()
{
    auto image = makeCanvas (40, 24);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (kScale));

    const juce::Rectangle<float> body (1.5f, 1.0f, 37.0f, 21.0f);

    // Contact shadow kept inside the picture.
    g.setColour (Colour (0x55000000));
    // Shifted down 1 and grown by 0.5, the shadow spans y 1.5 to 23.5 and x 1 to 39, still inside
    // the canvas.
    g.fillRoundedRectangle (body.translated (0.0f, 1.0f).expanded (0.5f), 4.5f);

    juce::ColourGradient grad (Colour (0xfff8f7f3), 0.0f, body.getY(), Colour (0xffc3c6c9), 0.0f, body.getBottom(),
                               false);
    grad.addColour (0.48, Colour (0xffe7e7e4));
    grad.addColour (0.52, Colour (0xffd6d8d9));
    g.setGradientFill (grad);
    g.fillRoundedRectangle (body, 4.0f);

    // Grip grooves above and below the index line.
    for (float dy : { -6.0f, -3.5f, 3.5f, 6.0f })
    {
        // With the centre at y 11.5 the grooves lie at 5.5, 8, 15 and 17.5; each is a dark line
        // over a light one, inset 7 from each side.
        const float y = body.getCentreY() + dy;
        g.setColour (Colour (0x40000000));
        g.fillRect (juce::Rectangle<float> (body.getX() + 7.0f, y - 0.4f, body.getWidth() - 14.0f, 0.6f));
        g.setColour (Colour (0x90ffffff));
        g.fillRect (juce::Rectangle<float> (body.getX() + 7.0f, y + 0.2f, body.getWidth() - 14.0f, 0.5f));
    }

    // Index line across the cap.
    g.setColour (Colour (0xff193949));
    g.fillRoundedRectangle (
        juce::Rectangle<float> (body.getX() + 3.0f, body.getCentreY() - 1.0f, body.getWidth() - 6.0f, 2.0f), 1.0f);

    g.setColour (Colour (0xb0ffffff));
    g.drawRoundedRectangle (body.reduced (0.6f), 3.5f, 0.6f);
    g.setColour (Colour (0xcc2a3038));
    g.drawRoundedRectangle (body, 4.0f, 0.8f);

    return image;
}
} // namespace artwork
