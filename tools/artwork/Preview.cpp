// A rough stand-in for the editor, drawn over each background, to judge the pictures together
// with what the editor draws itself (knobs at some positions, header buttons, switches, meters).
#include "Artwork.h"

namespace artwork
{
namespace
{
    using juce::Colour;
    using juce::Rectangle;

    // The sweep runs from 1.25 pi to 2.75 pi, 270 degrees; with angle 0 up and growing clockwise,
    // proportion 0 points down-left, 0.5 straight up and 1 down-right.
    constexpr float kRotaryStart = 1.25f * juce::MathConstants<float>::pi;
    constexpr float kRotaryEnd = 2.75f * juce::MathConstants<float>::pi;

    // The transform moves the image centre to the origin, scales, rotates about that centre and
    // then moves to the box centre; another order would swing the knob about a corner. For the big
    // knob in a 112 box, s is about 1 over kScale, cancelling the canvas scale so the image lands
    // near its own pixel size.
    void knob (juce::Graphics& g, const juce::Image& image, Rectangle<float> box, float proportion)
    {
        const float s =
            juce::jmin (box.getHeight() / (float) image.getHeight(), box.getWidth() / (float) image.getWidth());
        const float angle = kRotaryStart + proportion * (kRotaryEnd - kRotaryStart);
        const auto t =
            juce::AffineTransform::translation (-(float) image.getWidth() * 0.5f, -(float) image.getHeight() * 0.5f)
                .scaled (s)
                .rotated (angle)
                .translated (box.getCentreX(), box.getCentreY());
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (image, t);
    }

    // The text box is the font height plus 6, centred vertically in box with integer arithmetic,
    // one line only.
    void readout (juce::Graphics& g, const juce::String& text, juce::Font font, Colour colour, Rectangle<float> box)
    {
        g.setColour (colour);
        g.setFont (font);
        const int h = juce::roundToInt (font.getHeight() + 6);
        g.drawFittedText (text,
                          Rectangle<int> ((int) box.getX(), (int) box.getY() + ((int) box.getHeight() - h) / 2,
                                          (int) box.getWidth(), h),
                          juce::Justification::centred, 1);
    }

    // Corners are rounded only on the chosen sides so neighbours join into one bar: "<", "Default"
    // and ">" span 172 to 596 with rounded ends only at the outer edges.
    void barButton (juce::Graphics& g, const Fonts& fonts, const juce::String& text, Rectangle<float> r, bool roundLeft,
                    bool roundRight, bool lightText, float size)
    {
        juce::Path p;
        p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 12, 12, roundLeft, roundRight,
                               roundLeft, roundRight);
        g.setColour (Colour (0xff383838));
        g.fillPath (p);
        g.setColour (lightText ? Colour (0xfff2f0e9) : Colour (0xff1c1c1c));
        g.setFont (fonts.mediumAt (size));
        g.drawText (text, r, juce::Justification::centred, true);
    }

    void styledButton (juce::Graphics& g, const Fonts& fonts, const juce::String& text, Rectangle<float> r, bool on)
    {
        g.setColour (on ? Colour (0xff193949) : Colour (0xffe6e7e8));
        g.fillRoundedRectangle (r, 12);
        g.setColour (on ? juce::Colours::white : Colour (0xff193949));
        g.setFont (fonts.mediumAt (18));
        g.drawText (text, r, juce::Justification::centred, true);
    }

    void meter (juce::Graphics& g, Rectangle<float> m, int litFromBottom, bool gainReduction)
    {
        // k shrinks the 276-unit design column to fit but never enlarges it: 15 LEDs of 17 plus 14
        // gaps of 1.5 make 276. For height 272, available is 270, k is about 0.978 and the column
        // fills it exactly, so y0 is 1.
        const float available = m.getHeight() - 2.0f;
        const float k = juce::jmin (available / 276.0f, 1.0f);
        const float s = 17.0f * k, gap = 1.5f * k, pitch = s + gap;
        const float y0 = (available - (14 * gap + 15 * s)) * 0.5f + 1.0f;
        const float x0 = (m.getWidth() - 2.0f - (2 * s + gap)) * 0.5f + 1.0f;
        for (int i = 0; i < 15; ++i)
        {
            // Level meters count rows up from the bottom, gain-reduction meters down from the top.
            const int row = gainReduction ? i : 14 - i;
            for (int col = 0; col < 2; ++col)
            {
                const Rectangle<float> led (m.getX() + x0 + (float) col * pitch + 0.08f,
                                            m.getY() + y0 + (float) row * pitch + 0.08f, s - 0.16f, s - 0.16f);
                // Every LED first gets the dark unlit disc; lit ones are painted over it.
                g.setColour (Colour (0xff4c4c4c).withAlpha ((juce::uint8) 230));
                g.fillEllipse (led);
                // The second column lights one fewer: with litFromBottom 4, column 0 lights
                // indices 0 to 3 and column 1 lights 0 to 2.
                if (i < litFromBottom - col)
                {
                    // For level meters, indices 0 to 10, 11 to 13 and 14 each take their own
                    // colour.
                    Colour lit = gainReduction ? Colour (0xff193949)
                                               : (i <= 10   ? Colour (0xfff2f0e9)
                                                  : i <= 13 ? Colour (0xff3cb3e2)
                                                            : Colour (0xff1f4963));
                    g.setColour (lit);
                    g.fillEllipse (led);
                }
            }
        }
    }
} // namespace

juce::Image drawPreview (const juce::Image& background, const Fonts& fonts)
{
    // Works on a copy, so the background passed in, which is also written as its own file, stays
    // unchanged.
    auto image = background.createCopy();
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (kScale));

    const auto big = drawBigKnob();
    const auto small = drawSmallKnob();
    const auto thumb = drawSliderThumb();

    knob (g, big, { 48, 128, 112, 112 }, 0.55f);
    knob (g, big, { 176, 128, 112, 112 }, 0.3f);
    knob (g, big, { 48, 288, 112, 112 }, 0.5f);
    knob (g, big, { 176, 288, 112, 112 }, 0.62f);
    readout (g, "-18.0 dB", fonts.mediumAt (26), juce::Colours::white, { 48, 128, 112, 112 });

    knob (g, small, { 336, 128, 64, 64 }, 0.5f);
    knob (g, small, { 336, 232, 64, 64 }, 0.7f);
    knob (g, small, { 336, 336, 64, 64 }, 0.35f);
    readout (g, "2.40", fonts.mediumAt (14), Colour (0xff0e3a64), { 336, 232, 64, 64 });

    for (auto [slider, p] : { std::pair<Rectangle<float>, float> { { 430, 120, 35, 171 }, 0.25f },
                              std::pair<Rectangle<float>, float> { { 478, 120, 35, 171 }, 0.6f } })
    {
        // The thumb centre travels inset 12 from each end, half its height: p 0.25 in a 171-high
        // track at y 120 gives 120 + 12 + 0.75 × 147 = 242.25.
        const float pos = slider.getY() + 12 + (1.0f - p) * (slider.getHeight() - 24);
        g.drawImage (thumb, Rectangle<float> (slider.getX() + (slider.getWidth() - 40) / 2, pos - 12, 40, 24));
    }
    g.setColour (juce::Colours::white);
    g.setFont (fonts.mediumAt (16));
    g.drawText ("detail", Rectangle<float> (416, 288, 64, 20), juce::Justification::centred);
    g.drawText ("drive", Rectangle<float> (464, 288, 64, 20), juce::Justification::centred);

    styledButton (g, fonts, "SOFT", { 544, 128, 64, 32 }, false);
    styledButton (g, fonts, "PEAK", { 544, 176, 64, 32 }, false);
    styledButton (g, fonts, "3A", { 544, 224, 64, 32 }, true);
    styledButton (g, fonts, "AUTO", { 544, 272, 64, 32 }, false);

    barButton (g, fonts, "<", { 172, 15, 34, 34 }, true, false, true, 18);
    barButton (g, fonts, "Default", { 206, 15, 356, 34 }, false, false, true, 17);
    barButton (g, fonts, ">", { 562, 15, 34, 34 }, false, true, true, 18);
    barButton (g, fonts, "A", { 608, 15, 34, 34 }, true, false, true, 18);
    barButton (g, fonts, "B", { 642, 15, 34, 34 }, false, true, false, 18);
    barButton (g, fonts, "+", { 688, 15, 34, 34 }, true, true, false, 23);
    barButton (g, fonts, "BYP", { 734, 15, 50, 34 }, true, true, false, 18);

    // The gain-reduction meter lights 4 LEDs from the top, the level meter 11 from the bottom.
    meter (g, { 648, 128, 48, 272 }, 4, true);
    meter (g, { 728, 128, 48, 272 }, 11, false);
    return image;
}
} // namespace artwork
