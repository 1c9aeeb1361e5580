/*
 * Builds the two PanelStyle presets. One is a fixed near-black body with black shadows. The other
 * derives its body, second shadow layer and bands from a caller's base colour, keeping the same
 * corner radius and outline thickness.
 */
#include "PanelStyle.h"

namespace quor::ui
{
PanelStyle defaultPanelStyle()
{
    PanelStyle style;
    // Layer 0 is the wide, dark outer shadow with radius 52, pushed down 16 px; layer 1 is a
    // tighter shadow close under the panel.
    style.shadows[0] = { juce::Colours::black.withAlpha (static_cast<juce::uint8> (122)), 52, 8.0f, 16.0f };
    style.shadows[1] = { juce::Colours::black.withAlpha (static_cast<juce::uint8> (59)), 32, 4.0f, 5.0f };
    style.fillTop = juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f);
    style.fillBottom = juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f);
    style.outline = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.2f);
    style.topHighlight = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.1f);
    style.bottomShade = juce::Colours::black.withAlpha (static_cast<juce::uint8> (61));
    style.cornerRadius = 18.0f;
    style.outlineThickness = 1.0f;
    return style;
}

PanelStyle panelStyleForColour (juce::Colour base)
{
    PanelStyle style;
    style.shadows[0] = { juce::Colours::black.withAlpha (static_cast<juce::uint8> (76)), 36, 5.0f, 10.0f };
    // Unlike the default style, the second layer here is a faint tint of the brightened base
    // rather than black.
    style.shadows[1] = { base.brighter (0.24f).withAlpha (static_cast<juce::uint8> (36)), 24, 2.0f, 2.0f };
    // Alphas are out of 255: the body runs from 230 (about 90 % opaque) at the top to 214 (about
    // 84 %) at the bottom.
    style.fillTop = base.brighter (0.16f).withAlpha (static_cast<juce::uint8> (230));
    style.fillBottom = base.darker (0.24f).withAlpha (static_cast<juce::uint8> (214));
    style.outline = juce::Colours::white.withAlpha (static_cast<juce::uint8> (46));
    style.topHighlight = juce::Colours::white.withAlpha (static_cast<juce::uint8> (8));
    style.bottomShade = juce::Colours::black.withAlpha (static_cast<juce::uint8> (46));
    style.cornerRadius = 18.0f;
    style.outlineThickness = 1.0f;
    return style;
}
} // namespace quor::ui
