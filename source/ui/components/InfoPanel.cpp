/*
 * Paints the panel in the default shadowed style with a 12 pixel corner radius, and claims every
 * point for hit-testing.
 */
#include "ui/components/InfoPanel.h"

#include "ui/components/PanelStyle.h"
#include "ui/components/ShadowedPanel.h"

namespace quor::ui
{
void InfoPanel::paint (juce::Graphics& g)
{
    auto style = defaultPanelStyle();
    style.cornerRadius = 12.0f;
    drawShadowedPanel (g, getLocalBounds().toFloat(), style);
}

bool InfoPanel::hitTest (int, int) { return true; }
} // namespace quor::ui
