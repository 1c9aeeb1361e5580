#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace quor::ui
{
/** How a shadowed panel looks: two soft shadow layers, a vertical body gradient, a top highlight
    band, a bottom shade band and a thin outline. A plain value, copied freely. */
struct PanelStyle
{
    /** One blurred drop-shadow layer. A fully transparent colour switches the layer off. */
    struct ShadowLayer
    {
        juce::Colour colour;
        int blurRadius = 0; // Stack Blur radius in pixels
        float spread = 0.0f; // pixels the shadow shape grows on every side
        float offsetY = 0.0f; // pixels the shadow moves down
    };

    std::array<ShadowLayer, 2> shadows; // drawn in index order
    juce::Colour fillTop;
    juce::Colour fillBottom;
    juce::Colour outline;
    juce::Colour topHighlight; // fades to transparent downwards
    juce::Colour bottomShade; // fades to transparent upwards
    float cornerRadius = 18.0f;
    float outlineThickness = 1.0f;
};

/** The neutral dark panel style. */
[[nodiscard]] PanelStyle defaultPanelStyle();

/** A panel style tinted by `base`: the body runs from `base` brightened to `base` darkened, and
    the second shadow layer is `base` lightened. */
[[nodiscard]] PanelStyle panelStyleForColour (juce::Colour base);
} // namespace quor::ui
