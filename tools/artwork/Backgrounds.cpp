/*
 * Paints the editor's background picture for a given theme. drawBackground makes a canvas twice
 * the editor's logical size, scales its Graphics by kScale so all drawing uses logical pixels, and
 * has a Painter draw layer by layer: body, header, logo, three section plates, knob wells and
 * scales, slider slots, switch seats, meter ladders and nameplate, each over the layers before it.
 * Painter holds only references to the Graphics, Theme and Fonts, and its surface() derives every
 * plate colour from the theme's hue and saturation. That is why the mode themes differ only in
 * hue, saturation, accent and lit type. After drawing, grain noise is added over the whole image
 * in pixel coordinates.
 */
#include "Artwork.h"

namespace artwork
{
namespace
{
    using juce::Colour;
    using juce::Point;
    using juce::Rectangle;

    // The rotary arc runs from 1.25π to 2.75π radians, a sweep of 1.5π, or 270°. JUCE measures
    // angles clockwise from twelve o'clock, so the arc starts at lower left, ends at lower right
    // and leaves its gap at the bottom.
    constexpr float kRotaryStart = 1.25f * juce::MathConstants<float>::pi;
    constexpr float kRotaryEnd = 2.75f * juce::MathConstants<float>::pi;

    // Where the editor puts its controls (logical pixels).
    const Rectangle<float> kThresholdKnob (48, 128, 112, 112), kReleaseKnob (176, 128, 112, 112),
        kInputKnob (48, 288, 112, 112), kOutputKnob (176, 288, 112, 112);
    const Rectangle<float> kClarityKnob (336, 128, 64, 64), kToneKnob (336, 232, 64, 64), kDepthKnob (336, 336, 64, 64);
    const Rectangle<float> kDetailSlider (430, 120, 35, 171), kDriveSlider (478, 120, 35, 171);
    // The four switches stack at a 48-pixel pitch: the fourth one's top sits at 128 + 3 × 48 =
    // 272.
    constexpr float kSwitchX = 544, kSwitchY = 128, kSwitchPitch = 48, kSwitchW = 64, kSwitchH = 32;
    const Rectangle<float> kGainReductionMeter (648, 128, 48, 272), kLevelMeter (728, 128, 48, 272);
    // The header tray is drawn around this area, expanded by 6 on each side to (166, 9, 624, 46).
    const Rectangle<float> kHeaderButtons (172, 15, 612, 34);
    const Rectangle<float> kLogoArea (32, 0, 128, 64);

    // Section plates.
    const Rectangle<float> kDynamicsPanel (20, 76, 292, 382), kCharacterPanel (324, 76, 296, 382),
        kMeterPanel (632, 76, 180, 382);

    // The knob pictures leave a margin inside their boxes for the printed scales.
    constexpr float kBigKnobRadius = 44.0f, kSmallKnobRadius = 24.0f;

    // Draws one element of the background per method, in logical coordinates. It keeps no state of
    // its own, so the order in which drawBackground calls the methods is the stacking order.
    struct Painter
    {
        juce::Graphics& g;
        const Theme& theme;
        const Fonts& fonts;

        // Gives a colour in the theme's hue at the requested brightness. Saturation is the theme's
        // value plus `extraSaturation`, clamped to 0..1. With the base theme's 0.07, surfaces come
        // out close to grey; the mode themes at 0.36 to 0.48 are clearly tinted.
        Colour surface (float brightness, float extraSaturation = 0.0f) const
        {
            return Colour::fromHSV (theme.hue, juce::jlimit (0.0f, 1.0f, theme.saturation + extraSaturation),
                                    brightness, 1.0f);
        }

        Colour ink (float alpha) const { return Colour (0xfff2f0e9).withAlpha (alpha); }
        // A fixed grey moved 35% of the way towards a light surface colour, so small print picks
        // up the theme's hue.
        Colour dimInk() const { return Colour (0xff9a9c9e).interpolatedWith (surface (0.62f), 0.35f); }

        // First a vertical gradient from brightness 0.15 at the top to 0.095 at the bottom. Then a
        // radial vignette from clear at (416, 216) to dark at a radius of about 506, the distance
        // to (0, 504). The corners, about 493 away, come out almost fully dark.
        void body()
        {
            juce::ColourGradient grad (surface (0.15f), 0, 0, surface (0.095f), 0, (float) kEditorHeight, false);
            g.setGradientFill (grad);
            g.fillRect (0, 0, kEditorWidth, kEditorHeight);

            juce::ColourGradient vignette (juce::Colours::transparentBlack, kEditorWidth * 0.5f, kEditorHeight * 0.45f,
                                           Colour (0x73000000), 0.0f, (float) kEditorHeight * 1.05f, true);
            g.setGradientFill (vignette);
            g.fillRect (0, 0, kEditorWidth, kEditorHeight);
        }

        void header()
        {
            const Rectangle<float> bar (0, 0, (float) kEditorWidth, 64);
            juce::ColourGradient grad (surface (0.125f), 0, 0, surface (0.085f), 0, 64, false);
            g.setGradientFill (grad);
            g.fillRect (bar);

            // Top rim in the accent colour, fading out towards both ends.
            juce::ColourGradient rim (theme.accent.withAlpha (0.0f), 0, 0, theme.accent.withAlpha (0.0f),
                                      (float) kEditorWidth, 0, false);
            // The colour stops at 0.2 and 0.8 keep the rim at full strength across the middle 60%,
            // from x ≈ 166 to ≈ 666, and fade it to nothing at both ends.
            rim.addColour (0.2, theme.accent.withAlpha (0.9f));
            rim.addColour (0.8, theme.accent.withAlpha (0.9f));
            g.setGradientFill (rim);
            g.fillRect (Rectangle<float> (0, 0, (float) kEditorWidth, 1.5f));

            // A dark line at y 63 over a light line at y 64 gives the header a crisp lower edge.
            g.setColour (Colour (0xcc000000));
            g.fillRect (Rectangle<float> (0, 63, (float) kEditorWidth, 1));
            g.setColour (Colour (0x14ffffff));
            g.fillRect (Rectangle<float> (0, 64, (float) kEditorWidth, 1));

            // Recessed tray behind the preset and slot buttons.
            const auto tray = kHeaderButtons.expanded (6, 6);
            // A light copy shifted 0.8 pixels down goes in first. The tray fill then covers all of
            // it except a thin lip along the bottom.
            g.setColour (Colour (0x1effffff));
            g.fillRoundedRectangle (tray.translated (0, 0.8f), 17);
            juce::ColourGradient trayFill (surface (0.045f), 0, tray.getY(), surface (0.075f), 0, tray.getBottom(),
                                           false);
            g.setGradientFill (trayFill);
            g.fillRoundedRectangle (tray, 17);
            g.setColour (Colour (0x99000000));
            g.drawRoundedRectangle (tray.reduced (0.5f), 16.5f, 1.0f);
            // The inner shadow is drawn last so it lies over the fill and the outline.
            innerShadow (tray, 17, 4.0f, 0.7f);
        }

        // Clips to the rounded rectangle, then fills a gradient from black at `alpha` on the top
        // edge to clear `depth` pixels lower. The saved state restores the clip afterwards, so
        // later drawing is not limited to this shape.
        void innerShadow (Rectangle<float> r, float corner, float depth, float alpha)
        {
            juce::Graphics::ScopedSaveState save (g);
            juce::Path clip;
            clip.addRoundedRectangle (r, corner);
            g.reduceClipRegion (clip, juce::AffineTransform());
            juce::ColourGradient grad (Colour (0xff000000).withAlpha (alpha), 0, r.getY(),
                                       juce::Colours::transparentBlack, 0, r.getY() + depth, false);
            g.setGradientFill (grad);
            g.fillRect (r);
        }

        void logo()
        {
            // Everything in the logo is centred across the 128-pixel width of the logo area, from
            // x 32 to 160.
            const auto area = kLogoArea;
            // Word mark: the product name large, the maker tracked out beneath it.
            g.setColour (ink (0.96f));
            drawTrackedText (g, "Quor", fonts.blackAt (31.0f), 0.01f,
                             Rectangle<float> (area.getX(), 12, area.getWidth(), 26), juce::Justification::centred);

            const auto makerFont = fonts.boldAt (7.6f);
            g.setColour (theme.accent.withAlpha (0.95f));
            drawTrackedText (g, "ZAVRIN", makerFont, 0.55f, Rectangle<float> (area.getX(), 42, area.getWidth(), 9),
                             juce::Justification::centred);

            // Hairlines either side of the maker's name.
            g.setColour (ink (0.22f));
            // Each hairline is 20 pixels long and starts 22 pixels in from its side, so they span
            // x 54–74 and 118–138 and frame the maker's name.
            g.fillRect (Rectangle<float> (area.getX() + 22, 46.2f, 20, 0.6f));
            g.fillRect (Rectangle<float> (area.getRight() - 42, 46.2f, 20, 0.6f));
        }

        // Draws a screw head: a shadow slightly larger and lower than the head, a shaded head, a
        // slot through the centre at `angle` radians, and a faint rim.
        void screw (Point<float> c, float angle)
        {
            const float r = 3.4f;
            g.setColour (Colour (0x66000000));
            g.fillEllipse (c.x - r - 0.6f, c.y - r - 0.2f, 2 * r + 1.2f, 2 * r + 1.4f);
            juce::ColourGradient head (Colour (0xff8d9196), c.x - 1.5f, c.y - 2.0f, Colour (0xff3b3e42), c.x + r,
                                       c.y + r, true);
            g.setGradientFill (head);
            g.fillEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
            g.setColour (Colour (0xcc1a1c1e));
            // `d` is half the slot: 2.6 pixels along the angle, so the slot is 5.2 pixels long.
            const auto d = Point<float> (std::cos (angle), std::sin (angle)) * (r - 0.8f);
            g.drawLine ({ c - d, c + d }, 0.9f);
            g.setColour (Colour (0x30ffffff));
            g.drawEllipse (c.x - r + 0.3f, c.y - r + 0.3f, 2 * r - 0.6f, 2 * r - 0.6f, 0.5f);
        }

        // The shadow is drawn before the plate so the plate covers it. The plate gets a vertical
        // fill, a bevel, a dark outline and a screw in each corner, 9 pixels in from both edges.
        void panel (Rectangle<float> r, int index)
        {
            constexpr float corner = 10.0f;
            juce::Path shape;
            shape.addRoundedRectangle (r, corner);
            drawSoftShadow (g, shape, Colour (0x99000000), 9.0f, { 0.0f, 4.0f }, r.toNearestInt());

            juce::ColourGradient grad (surface (0.205f), 0, r.getY(), surface (0.16f), 0, r.getBottom(), false);
            g.setGradientFill (grad);
            g.fillPath (shape);

            // Bevel: light top edge, darker lower edge.
            juce::ColourGradient bevel (Colour (0x26ffffff), 0, r.getY(), Colour (0x00ffffff), 0, r.getY() + 28, false);
            g.setGradientFill (bevel);
            g.drawRoundedRectangle (r.reduced (1.0f), corner - 1.0f, 1.0f);
            g.setColour (Colour (0xb0000000));
            g.drawRoundedRectangle (r.reduced (0.25f), corner, 0.8f);

            const float inset = 9.0f;
            // Twelve slot angles. Panel `index` uses entries index × 4 through index × 4 + 3, so
            // panels 0, 1 and 2 use entries 0–3, 4–7 and 8–11 and no two screws share an angle.
            const float angles[] = { 0.35f, 1.1f, 2.3f, 0.8f, 1.7f, 2.9f, 0.15f, 1.4f, 2.6f, 0.55f, 2.0f, 1.25f };
            screw ({ r.getX() + inset, r.getY() + inset }, angles[(index * 4) % 12]);
            screw ({ r.getRight() - inset, r.getY() + inset }, angles[(index * 4 + 1) % 12]);
            screw ({ r.getX() + inset, r.getBottom() - inset }, angles[(index * 4 + 2) % 12]);
            screw ({ r.getRight() - inset, r.getBottom() - inset }, angles[(index * 4 + 3) % 12]);
        }

        // Captions are bold, tracked and centred in the given area; size and alpha can be
        // overridden, as the switches and small knobs do.
        void caption (const juce::String& text, Rectangle<float> area, float size = 9.0f, float alpha = 0.78f)
        {
            g.setColour (ink (alpha));
            drawTrackedText (g, text, fonts.boldAt (size), 0.16f, area, juce::Justification::centred);
        }

        void smallPrint (const juce::String& text, Rectangle<float> area, juce::Justification just, float size = 7.0f)
        {
            g.setColour (dimInk());
            drawTrackedText (g, text, fonts.mediumAt (size), 0.04f, area, just);
        }

        // A shallow well with a soft contact shadow under the knob that sits in it.
        void knobSeat (Point<float> c, float knobRadius, float wellRadius)
        {
            // The well is darker at the top than at the bottom, and its lip runs dark to light the
            // same way, so it reads as sunk into the plate.
            juce::ColourGradient well (surface (0.075f), c.x, c.y - wellRadius, surface (0.135f), c.x, c.y + wellRadius,
                                       false);
            g.setGradientFill (well);
            g.fillEllipse (c.x - wellRadius, c.y - wellRadius, 2 * wellRadius, 2 * wellRadius);
            juce::ColourGradient lip (Colour (0x70000000), c.x, c.y - wellRadius, Colour (0x1cffffff), c.x,
                                      c.y + wellRadius, false);
            g.setGradientFill (lip);
            g.drawEllipse (c.x - wellRadius, c.y - wellRadius, 2 * wellRadius, 2 * wellRadius, 0.8f);

            juce::Path disc;
            disc.addEllipse (c.x - knobRadius, c.y - knobRadius, 2 * knobRadius, 2 * knobRadius);
            // The shadow is limited to a square of side 2 × ceil(r + 2) around the centre: 92
            // pixels for a big knob with radius 44.
            const int extent = (int) std::ceil (knobRadius + 2);
            // Blur and offset grow with the knob: radius 44 gives blur 6.16 and offset 3.96;
            // radius 24 gives 3.36 and 2.16.
            drawSoftShadow (g, disc, Colour (0xd0000000), knobRadius * 0.14f, { 0.0f, knobRadius * 0.09f },
                            Rectangle<int> ((int) c.x - extent, (int) c.y - extent, 2 * extent, 2 * extent));
        }

        // Scale around a knob: major and minor ticks over the rotary arc, an accent mark at the
        // centre of bipolar controls.
        void knobScale (Point<float> c, float r0, float majorLength, float minorLength, int majors, int minorsPer,
                        bool bipolar, float width)
        {
            // There are majors − 1 intervals, each split into minorsPer + 1 steps. A big knob has
            // 11 majors and 3 minors, so 10 × 4 = 40 steps and 41 ticks; a small knob has 7 and 1,
            // so 12 steps and 13 ticks.
            const int steps = (majors - 1) * (minorsPer + 1);
            for (int i = 0; i <= steps; ++i)
            {
                const float t = (float) i / (float) steps;
                const float a = kRotaryStart + t * (kRotaryEnd - kRotaryStart);
                // Every (minorsPer + 1)-th tick is major: ticks 0, 4, 8 … 40 on a big knob.
                const bool major = (i % (minorsPer + 1)) == 0;
                // The centre tick exists only when `steps` is even: tick 20 of 40 on a big knob
                // and tick 6 of 12 on a small knob, both of them majors. It is drawn in the accent
                // colour instead of ink.
                const bool centre = bipolar && i * 2 == steps;
                const float len = major ? majorLength : minorLength;
                g.setColour (centre ? theme.accent : ink (major ? 0.72f : 0.32f));
                g.drawLine ({ c.getPointOnCircumference (r0, a), c.getPointOnCircumference (r0 + len, a) },
                            major ? width : width * 0.75f);
            }
        }

        // Draws a big knob: the well, the scale starting 5 pixels outside the knob, the name above
        // the box or below it, and the range labels at the two ends of the arc.
        void bigKnob (Rectangle<float> box, const juce::String& name, const juce::String& minText,
                      const juce::String& maxText, bool bipolar, bool captionBelow)
        {
            const auto c = box.getCentre();
            knobSeat (c, kBigKnobRadius, kBigKnobRadius + 2.5f);
            knobScale (c, kBigKnobRadius + 5.0f, 5.0f, 2.6f, 11, 3, bipolar, 1.1f);
            // The two rows carry their names on their outer sides, leaving the space between them open.
            caption (name, Rectangle<float> (box.getX() - 20, captionBelow ? box.getBottom() + 2 : box.getY() - 24,
                                             box.getWidth() + 40, 12));

            // The ends of the arc lie 56 pixels from the centre. The minimum label is
            // right-justified so it ends just past its point, and the maximum label is
            // left-justified so it starts just before its point.
            const auto minAt = c.getPointOnCircumference (kBigKnobRadius + 12.0f, kRotaryStart);
            const auto maxAt = c.getPointOnCircumference (kBigKnobRadius + 12.0f, kRotaryEnd);
            smallPrint (minText, Rectangle<float> (minAt.x - 20, minAt.y + 1, 24, 9), juce::Justification::right);
            smallPrint (maxText, Rectangle<float> (maxAt.x - 4, maxAt.y + 1, 24, 9), juce::Justification::left);
        }

        // Draws a small knob, marking its ends with symbols instead of numbers: a minus bar at the
        // start of the arc and a plus made of two bars at the end.
        void smallKnob (Rectangle<float> box, const juce::String& name)
        {
            const auto c = box.getCentre();
            knobSeat (c, kSmallKnobRadius, kSmallKnobRadius + 1.5f);
            knobScale (c, kSmallKnobRadius + 3.0f, 3.2f, 1.8f, 7, 1, true, 0.9f);
            caption (name, Rectangle<float> (box.getX() - 20, box.getBottom() + 2, box.getWidth() + 40, 11), 8.0f);

            const auto minAt = c.getPointOnCircumference (kSmallKnobRadius + 8.5f, kRotaryStart);
            const auto maxAt = c.getPointOnCircumference (kSmallKnobRadius + 8.5f, kRotaryEnd);
            g.setColour (ink (0.5f));
            g.fillRect (Rectangle<float> (minAt.x - 2.2f, minAt.y - 0.4f, 4.4f, 0.8f));
            g.fillRect (Rectangle<float> (maxAt.x - 2.2f, maxAt.y - 0.4f, 4.4f, 0.8f));
            g.fillRect (Rectangle<float> (maxAt.x - 0.4f, maxAt.y - 2.2f, 0.8f, 4.4f));
        }

        // Slot of a vertical slider: the thumb's centre travels 12 pixels inside each end.
        void sliderSlot (Rectangle<float> slider, const juce::String& topText, const juce::String& bottomText,
                         bool numbersLeft)
        {
            const float cx = slider.getCentreX();
            // The ticks span the thumb's travel. On a 171-pixel slider that is 147 pixels, so 11
            // ticks sit 14.7 apart with majors at i = 0, 5 and 10.
            const float top = slider.getY() + 12, bottom = slider.getBottom() - 12;

            for (int i = 0; i <= 10; ++i)
            {
                const float y = top + (bottom - top) * (float) i / 10.0f;
                const bool major = i % 5 == 0;
                const float len = major ? 6.0f : 3.5f;
                g.setColour (ink (major ? 0.6f : 0.3f));
                // Ticks are drawn as mirrored pairs, each starting 10.5 pixels from the slot's
                // centre line.
                g.fillRect (Rectangle<float> (cx - 10.5f - len, y - 0.45f, len, 0.9f));
                g.fillRect (Rectangle<float> (cx + 10.5f, y - 0.45f, len, 0.9f));
            }

            // The dark slot is 6 pixels wide and reaches 6 pixels past each end of the travel.
            const Rectangle<float> slot (cx - 3.0f, top - 6.0f, 6.0f, bottom - top + 12.0f);
            g.setColour (Colour (0x22ffffff));
            g.fillRoundedRectangle (slot.translated (0, 0.8f), 3.0f);
            g.setColour (Colour (0xff050607));
            g.fillRoundedRectangle (slot, 3.0f);
            // The accent glow rises from zero alpha at the top of the travel to 0.35 at the
            // bottom.
            juce::ColourGradient glow (theme.accent.withAlpha (0.0f), 0, top, theme.accent.withAlpha (0.35f), 0, bottom,
                                       false);
            g.setGradientFill (glow);
            g.fillRoundedRectangle (slot.reduced (2.0f, 3.0f), 1.0f);

            // The number column is 22 pixels wide and mirrors about the centre line: x − 41 to x −
            // 19 on the left, x + 19 to x + 41 on the right.
            const float nx = numbersLeft ? cx - 41.0f : cx + 19.0f;
            const auto just = numbersLeft ? juce::Justification::right : juce::Justification::left;
            smallPrint (topText, Rectangle<float> (nx, top - 4.5f, 22, 9), just);
            smallPrint (bottomText, Rectangle<float> (nx, bottom - 4.5f, 22, 9), just);
        }

        // Draws only the sunken seats and captions of the four switches; the switch faces are not
        // drawn here.
        void switches()
        {
            const char* names[] = { "KNEE", "DETECTOR", "TYPE", "RELEASE" };
            for (int i = 0; i < 4; ++i)
            {
                const Rectangle<float> button (kSwitchX, kSwitchY + kSwitchPitch * (float) i, kSwitchW, kSwitchH);
                const auto seat = button.expanded (1.5f);
                g.setColour (Colour (0x1affffff));
                g.fillRoundedRectangle (seat.translated (0, 0.8f), 13.5f);
                g.setColour (surface (0.06f));
                g.fillRoundedRectangle (seat, 13.5f);
                caption (names[i],
                         Rectangle<float> (button.getX() - 16, button.getY() - 13.5f, button.getWidth() + 32, 9), 7.2f,
                         0.7f);
            }
        }

        // Draws a meter: a dark well with a ladder of 15 LEDs in two columns, its name at y 100,
        // and numbers beside the LED rows chosen in `labelled`.
        void meter (Rectangle<float> m, const juce::String& name, const float* thresholds,
                    const std::vector<int>& labelled, bool ledZeroAtTop, bool labelsLeft)
        {
            // Same ladder geometry as the meter component.
            const float available = m.getHeight() - 2.0f;
            // At the full scale of 1, the ladder is 15 × 17 + 14 × 1.5 = 276 pixels tall. A
            // 272-pixel meter leaves 270 available, so k ≈ 0.978, s ≈ 16.63 and the gap ≈ 1.47,
            // and the ladder fills exactly the 270 pixels.
            const float k = juce::jmin (available / 276.0f, 1.0f);
            const float s = 17.0f * k, gap = 1.5f * k, pitch = s + gap;
            // y0 centres the 15 cells and 14 gaps in the available height, plus a 1-pixel border;
            // with the numbers above, y0 = 128 + 0 + 1 = 129. x0 centres the two columns and their
            // gap the same way.
            const float y0 = m.getY() + (available - (14 * gap + 15 * s)) * 0.5f + 1.0f;
            const float x0 = m.getX() + (m.getWidth() - 2.0f - (2 * s + gap)) * 0.5f + 1.0f;

            // The well extends 4.5 pixels beyond the ladder on every side.
            const Rectangle<float> well (x0 - 4.5f, y0 - 4.5f, 2 * s + gap + 9.0f, 15 * s + 14 * gap + 9.0f);
            g.setColour (Colour (0x1cffffff));
            g.fillRoundedRectangle (well.translated (0, 0.8f), 10.0f);
            g.setColour (Colour (0xff08090a));
            g.fillRoundedRectangle (well, 10.0f);
            innerShadow (well, 10.0f, 8.0f, 0.8f);

            caption (name, Rectangle<float> (well.getX() - 20, 100, well.getWidth() + 40, 12));

            for (int led : labelled)
            {
                // With zero at the top, an LED's index is its row; otherwise the order is
                // reversed, so index 0 sits in row 14 at the bottom.
                const int row = ledZeroAtTop ? led : 14 - led;
                const float y = y0 + (float) row * pitch + s * 0.5f;
                const float v = thresholds[led];
                // The -0.5 threshold prints as "0" and every other threshold as its magnitude with
                // no decimals. The output meter puts the minus sign back on values below -0.6, so
                // its LED 0 shows "-65", while GR LED 3 (-3) shows "3".
                auto text = juce::String (v == -0.5f ? 0.0f : std::abs (v), 0);
                if (! ledZeroAtTop && v < -0.6f)
                    text = "-" + text;

                const Rectangle<float> area = labelsLeft ? Rectangle<float> (well.getX() - 26, y - 4.5f, 22, 9)
                                                         : Rectangle<float> (well.getRight() + 4, y - 4.5f, 22, 9);
                smallPrint (text, area, labelsLeft ? juce::Justification::right : juce::Justification::left, 7.0f);
            }

            smallPrint ("dB", Rectangle<float> (well.getX(), well.getBottom() + 5, well.getWidth(), 9),
                        juce::Justification::centred, 7.0f);
        }

        // Draws the nameplate in the character panel below the sliders, which end at y 291: a
        // recessed plate, the product name, a subtitle, a rule that fades at both ends, and the
        // type legend.
        void nameplate()
        {
            const Rectangle<float> plate (424, 330, 184, 104);
            g.setColour (Colour (0x1affffff));
            g.fillRoundedRectangle (plate.translated (0, 0.8f), 8);
            juce::ColourGradient fill (surface (0.11f), 0, plate.getY(), surface (0.085f), 0, plate.getBottom(), false);
            g.setGradientFill (fill);
            g.fillRoundedRectangle (plate, 8);
            innerShadow (plate, 8, 6, 0.55f);
            g.setColour (Colour (0x99000000));
            g.drawRoundedRectangle (plate.reduced (0.4f), 7.6f, 0.8f);

            g.setColour (ink (0.9f));
            drawTrackedText (g, "QUOR", fonts.blackAt (21.0f), 0.34f,
                             Rectangle<float> (plate.getX(), 341, plate.getWidth(), 20), juce::Justification::centred);
            g.setColour (ink (0.5f));
            drawTrackedText (g, "OPTICAL LEVELLING AMPLIFIER", fonts.mediumAt (6.2f), 0.22f,
                             Rectangle<float> (plate.getX(), 366, plate.getWidth(), 8), juce::Justification::centred);

            juce::ColourGradient rule (ink (0.0f), plate.getX() + 14, 0, ink (0.0f), plate.getRight() - 14, 0, false);
            rule.addColour (0.5, ink (0.22f));
            g.setGradientFill (rule);
            g.fillRect (Rectangle<float> (plate.getX() + 14, 381.5f, plate.getWidth() - 28, 0.7f));

            // Legend of the compressor types with this picture's own type lit.
            const char* types[] = { "3A", "2A", "1B", "0C" };
            // Four 36-pixel cells are centred on the plate. With its centre at x 516, rowX is 444
            // and the LEDs sit at x 462, 498, 534 and 570.
            const float cellWidth = 36.0f, rowX = plate.getCentreX() - 2.0f * cellWidth;
            for (int i = 0; i < 4; ++i)
            {
                // The lit LED is found by comparing text with the theme's typeName; a theme whose
                // type matches none of the four lights none.
                const bool active = juce::String (types[i]) == theme.typeName;
                const Point<float> led (rowX + cellWidth * ((float) i + 0.5f), 396.0f);
                if (active)
                {
                    // The active LED gets a radial accent glow 9 pixels in radius, a coloured dot
                    // and a small highlight; the others get a dark dot with a faint ring.
                    juce::ColourGradient glow (theme.accent.withAlpha (0.45f), led, theme.accent.withAlpha (0.0f),
                                               led + Point<float> (9.0f, 0.0f), true);
                    g.setGradientFill (glow);
                    g.fillEllipse (led.x - 9, led.y - 9, 18, 18);
                    g.setColour (theme.accent);
                    g.fillEllipse (led.x - 2.6f, led.y - 2.6f, 5.2f, 5.2f);
                    g.setColour (Colour (0xccffffff));
                    g.fillEllipse (led.x - 1.0f, led.y - 1.4f, 1.6f, 1.4f);
                }
                else
                {
                    g.setColour (Colour (0xff050607));
                    g.fillEllipse (led.x - 2.6f, led.y - 2.6f, 5.2f, 5.2f);
                    g.setColour (Colour (0x1effffff));
                    g.drawEllipse (led.x - 2.9f, led.y - 2.9f, 5.8f, 5.8f, 0.6f);
                }
                g.setColour (active ? theme.accent : ink (0.42f));
                drawTrackedText (g, types[i], fonts.boldAt (9.0f), 0.08f,
                                 Rectangle<float> (led.x - cellWidth * 0.5f, 404, cellWidth, 10),
                                 juce::Justification::centred);
            }
            g.setColour (ink (0.34f));
            drawTrackedText (g, "TYPE", fonts.boldAt (6.2f), 0.3f,
                             Rectangle<float> (plate.getX(), 420, plate.getWidth(), 7), juce::Justification::centred);
        }
    };

    // One threshold per LED index. meter reads only the indices listed as labelled.
    const float kLevelThresholds[15] = { -65, -50, -45, -40, -35, -30, -26, -22, -18, -15, -12, -10, -7, -3, -0.5f };
    const float kGainReductionThresholds[15] = { -0.5f, -1, -2, -3, -4, -5, -6, -8, -10, -12, -14, -16, -18, -20, -24 };
} // namespace

const Theme& baseTheme()
{
    // Function-local static, built on first call, so the returned reference stays valid.
    static const Theme theme { "Quor_BG.png", "3A", Colour (0xff4cb3ab), 0.56f, 0.07f };
    return theme;
}

const std::vector<Theme>& modeThemes()
{
    // The three mode themes keep the base design; each has its own file name, lit type, accent,
    // hue and saturation.
    static const std::vector<Theme> themes {
        { "Quor_BG_SKYBLUE.png", "2A", Colour (0xff3cb3e2), 0.555f, 0.36f },
        { "Quor_BG_BLUE.png", "1B", Colour (0xff4f86e6), 0.61f, 0.48f },
        { "Quor_BG_PURPLE.png", "0C", Colour (0xffbb86e8), 0.765f, 0.36f },
    };
    return themes;
}

// The Graphics lives in an inner scope, so it is destroyed and has finished drawing before
// addNoise works on the image's pixels.
juce::Image drawBackground (const Theme& theme, const Fonts& fonts)
{
    auto image = makeCanvas (kEditorWidth, kEditorHeight);
    {
        juce::Graphics g (image);
        // After this transform, logical coordinates map to pixels at kScale times their size, so
        // the 832 × 480 layout fills the 1664 × 960 canvas.
        g.addTransform (juce::AffineTransform::scale (kScale));
        Painter p { g, theme, fonts };

        p.body();
        p.header();
        p.logo();

        p.panel (kDynamicsPanel, 0);
        p.panel (kCharacterPanel, 1);
        p.panel (kMeterPanel, 2);

        p.bigKnob (kThresholdKnob, "THRESHOLD", "-40", "0", false, false);
        p.bigKnob (kReleaseKnob, "RELEASE", "10", "1500", false, false);
        p.bigKnob (kInputKnob, "INPUT", "-45", "+45", true, true);
        p.bigKnob (kOutputKnob, "OUTPUT", "-30", "+30", true, true);

        p.smallKnob (kClarityKnob, "CLARITY");
        p.smallKnob (kToneKnob, "TONE");
        p.smallKnob (kDepthKnob, "DEPTH");

        p.sliderSlot (kDetailSlider, "6", "0", true);
        p.sliderSlot (kDriveSlider, "100", "0", false);
        p.switches();

        p.meter (kGainReductionMeter, "GR", kGainReductionThresholds, { 1, 3, 6, 8, 10, 12, 14 }, true, false);
        p.meter (kLevelMeter, "OUT", kLevelThresholds, { 0, 2, 4, 6, 8, 10, 12, 14 }, false, false);

        p.nameplate();
    }

    // Fine grain everywhere hides gradient banding; the plates get a brushed streak.
    addNoise (image, image.getBounds(), 1.1f, 0x9e3779b9u, false);
    // addNoise takes pixel coordinates, so each plate is shrunk by 2 logical pixels and then
    // multiplied by kScale. The dynamics panel (20, 76, 292, 382) becomes (22, 78, 288, 378) and
    // then (44, 156, 576, 756).
    for (auto r : { kDynamicsPanel, kCharacterPanel, kMeterPanel })
        addNoise (image, (r.reduced (2.0f) * kScale).toNearestInt(), 0.9f, 0x7f4a7c15u, true);

    return image;
}
} // namespace artwork
