#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
// Every picture is drawn in the editor's logical pixels and rendered at twice that size.
constexpr float kScale = 2.0f;
constexpr int kEditorWidth = 832;
constexpr int kEditorHeight = 480;

struct Fonts
{
    juce::Typeface::Ptr light, medium, bold, black;

    juce::Font lightAt (float h) const { return juce::Font (light).withHeight (h); }
    juce::Font mediumAt (float h) const { return juce::Font (medium).withHeight (h); }
    juce::Font boldAt (float h) const { return juce::Font (bold).withHeight (h); }
    juce::Font blackAt (float h) const { return juce::Font (black).withHeight (h); }
};

// One colour scheme of the background; the compressor types share the design and differ in hue.
struct Theme
{
    const char* fileName;
    const char* typeName; // the compressor type whose background this is
    juce::Colour accent; // indicator colour: scale zero marks, top rim, logo mark
    float hue; // hue of the surfaces
    float saturation; // how strongly the surfaces carry that hue
};

const Theme& baseTheme();
const std::vector<Theme>& modeThemes();

juce::Image drawBackground (const Theme& theme, const Fonts& fonts);
juce::Image drawBigKnob();
juce::Image drawSmallKnob();
juce::Image drawSliderThumb();
juce::Image drawPreview (const juce::Image& background, const Fonts& fonts);

// Painting helpers
juce::Image makeCanvas (int logicalWidth, int logicalHeight);
void boxBlur (juce::Image& image, int radius, int passes = 3);
void drawSoftShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float blurRadius,
                     juce::Point<float> offset, juce::Rectangle<int> logicalArea);
void addNoise (juce::Image& image, juce::Rectangle<int> pixelArea, float amount, juce::uint32 seed, bool streaked);
void drawTrackedText (juce::Graphics& g, const juce::String& text, const juce::Font& font, float tracking,
                      juce::Rectangle<float> area, juce::Justification justification);
} // namespace artwork
