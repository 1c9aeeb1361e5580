/*
 * Pins every Palette colour and the two PanelStyle presets to exact ARGB values and shadow
 * geometry. Every value is checked in one table-driven loop, so a failure names the role or layer.
 * RenderPreviews draws panels with each preset onto a light and a dark background and writes the
 * PNGs to QUOR_RENDER_DIR for a person to look at.
 */
#include "ui/components/Palette.h"
#include "ui/components/PanelStyle.h"
#include "ui/components/ShadowedPanel.h"

#include <gtest/gtest.h>

using namespace quor::ui;

namespace
{
// Read while this file's statics are initialised, as a component's static might.
const juce::Colour navyAtStartUp = Palette::navy;
} // namespace

TEST (Palette, EveryRoleHasItsColour)
{
    struct Case
    {
        const char* role;
        juce::Colour colour;
        juce::uint32 argb;
    };
    // Some roles share a value: textDark equals surfaceDark, and rowHover equals textDisabled.
    const Case cases[] = {
        { "surfaceDark", Palette::surfaceDark, 0xff1c1c1c },
        { "buttonGrey", Palette::buttonGrey, 0xff4c4c4c },
        { "buttonGreyDim", Palette::buttonGreyDim, 0xff383838 },
        { "textLight", Palette::textLight, 0xfff2f0e9 },
        { "toggleOff", Palette::toggleOff, 0xffe6e7e8 },
        { "textDark", Palette::textDark, 0xff1c1c1c },
        { "textDisabled", Palette::textDisabled, 0xff8e8e8e },
        { "accentTeal", Palette::accentTeal, 0xff4cb3ab },
        { "accentBlue", Palette::accentBlue, 0xff3cb3e2 },
        { "meterTopLed", Palette::meterTopLed, 0xff1f4963 },
        { "navy", Palette::navy, 0xff193949 },
        { "smallKnobText", Palette::smallKnobText, 0xff0e3a64 },
        { "controlOff", Palette::controlOff, 0xff2d2d2d },
        { "slotFlashRed", Palette::slotFlashRed, 0xffb84444 },
        { "rowHover", Palette::rowHover, 0xff8e8e8e },
        { "accentPink", Palette::accentPink, 0xffd368ac },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.colour.getARGB(), c.argb) << c.role;

    EXPECT_EQ (navyAtStartUp, Palette::navy);
}

TEST (PanelStyle, PresetsHoldTheirLayersAndColours)
{
    const auto neutral = defaultPanelStyle();
    // Brightening by a maps c to 255 - (255 - c) / (1 + a), darkening to c / (1 + a), truncated.
    const auto tinted = panelStyleForColour (Palette::buttonGrey);

    struct Case
    {
        const char* what;
        juce::uint32 actual, expected;
    };
    const Case cases[] = {
        { "neutral first shadow", neutral.shadows[0].colour.getARGB(), 0x7a000000 },
        { "neutral second shadow", neutral.shadows[1].colour.getARGB(), 0x3b000000 },
        { "neutral fill top", neutral.fillTop.getARGB(),
          juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f).getARGB() },
        { "neutral fill bottom", neutral.fillBottom.getARGB(),
          juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f).getARGB() },
        { "neutral outline", neutral.outline.getARGB(),
          juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.2f).getARGB() },
        { "neutral highlight", neutral.topHighlight.getARGB(),
          juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.1f).getARGB() },
        { "neutral shade", neutral.bottomShade.getARGB(), 0x3d000000 },
        { "tinted first shadow", tinted.shadows[0].colour.getARGB(), 0x4c000000 },
        { "tinted second shadow: grey brightened by 0.24", tinted.shadows[1].colour.getARGB(), 0x246e6e6e },
        { "tinted fill top: grey brightened by 0.16", tinted.fillTop.getARGB(), 0xe6646464 },
        { "tinted fill bottom: grey darkened by 0.24", tinted.fillBottom.getARGB(), 0xd63d3d3d },
        { "tinted outline", tinted.outline.getARGB(), 0x2effffff },
        { "tinted highlight", tinted.topHighlight.getARGB(), 0x08ffffff },
        { "tinted shade", tinted.bottomShade.getARGB(), 0x2e000000 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.what << std::hex << " got " << c.actual;

    struct Geometry
    {
        const char* what;
        // A reference, valid because neutral and tinted outlive the table.
        const PanelStyle::ShadowLayer& layer;
        int blur;
        float spread, offsetY;
    };
    const Geometry layers[] = {
        { "neutral first", neutral.shadows[0], 52, 8.0f, 16.0f },
        { "neutral second", neutral.shadows[1], 32, 4.0f, 5.0f },
        { "tinted first", tinted.shadows[0], 36, 5.0f, 10.0f },
        { "tinted second", tinted.shadows[1], 24, 2.0f, 2.0f },
    };

    for (const auto& l : layers)
    {
        EXPECT_EQ (l.layer.blurRadius, l.blur) << l.what;
        EXPECT_EQ (l.layer.spread, l.spread) << l.what;
        EXPECT_EQ (l.layer.offsetY, l.offsetY) << l.what;
    }

    for (const auto* style : { &neutral, &tinted })
    {
        // Both presets share the corner radius and the outline width; only their colours and
        // shadows differ.
        EXPECT_EQ (style->cornerRadius, 18.0f);
        EXPECT_EQ (style->outlineThickness, 1.0f);
    }
}

TEST (PanelStyle, RenderPreviews)
{
    // Writes the panels at both styles and a few sizes for a person to look at.
    const juce::File folder (QUOR_RENDER_DIR);
    ASSERT_TRUE (folder.createDirectory());

    struct Preview
    {
        const char* name;
        PanelStyle style;
        juce::Colour background;
    };
    auto neutral = defaultPanelStyle();
    // The previews use a smaller radius than the presets' 18.
    neutral.cornerRadius = 12.0f;
    auto tinted = panelStyleForColour (Palette::buttonGrey);
    tinted.cornerRadius = 12.0f;
    const Preview previews[] = {
        { "panel-default-on-light.png", neutral, juce::Colour (0xffb8c4cc) },
        { "panel-default-on-dark.png", neutral, juce::Colour (0xff30343a) },
        { "panel-tinted-on-light.png", tinted, juce::Colour (0xffb8c4cc) },
        { "panel-tinted-on-dark.png", tinted, juce::Colour (0xff30343a) },
    };

    for (const auto& p : previews)
    {
        juce::Image image (juce::Image::ARGB, 640, 360, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.fillAll (p.background);
            drawShadowedPanel (g, { 40.0f, 40.0f, 360.0f, 260.0f }, p.style);
            // A wide panel and a thin one show how the corners and shadows behave when a panel is
            // not tall.
            drawShadowedPanel (g, { 440.0f, 60.0f, 160.0f, 60.0f }, p.style);
            drawShadowedPanel (g, { 440.0f, 160.0f, 160.0f, 24.0f }, p.style);
        }

        const auto file = folder.getChildFile (p.name);
        // JUCE's FileOutputStream appends to an existing file, so the old render is deleted first
        // to keep the PNG whole.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat png;
        EXPECT_TRUE (png.writeImageToStream (image, stream));
    }
}
