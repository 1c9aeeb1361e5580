#pragma once

#include "PanelStyle.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace quor::ui
{
/** Paints a rounded panel in `style` into `bounds`: shadow layers, body gradient, top highlight,
    bottom shade and outline, all clipped to the panel's own rounded shape. Leaves the graphics
    state (clip, fill, opacity) as it found it. */
void drawShadowedPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style);

/** Draws one shadow layer of a panel at `bounds`: the panel grown by the layer's spread, moved
    down by its offset and blurred. A transparent layer draws nothing and renders no image.
    The layer is drawn in its own colour, whatever the context's current fill, so a tinted
    layer shows its tint. */
void drawPanelShadowLayer (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius,
                           const PanelStyle::ShadowLayer& layer);

/** The cached shadow image of a shape: rendered on the first request for its key (size raised
    to at least 1 x 1, corner radius in hundredths, blur raised to at least 2, colour) and kept
    for the life of the process. Message thread only. */
[[nodiscard]] const juce::Image& getShadowImage (int width, int height, float cornerRadius, juce::Colour colour,
                                                 int blurRadius);

/** Renders a new shadow image: the rounded shape filled in `colour` inside a transparent margin
    of max(2 * blur + 6, 6) pixels, then blurred with the blur clamped to 2..254. */
[[nodiscard]] juce::Image renderShadowImage (int width, int height, float cornerRadius, juce::Colour colour,
                                             int blurRadius);

/** The margin a shadow image leaves around its shape for a blur radius. */
[[nodiscard]] int shadowImageMargin (int blurRadius) noexcept;

/** How many shadow images the process-wide cache holds. */
[[nodiscard]] std::size_t shadowImageCacheSize();
} // namespace quor::ui
