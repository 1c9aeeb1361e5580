/*
 * Draws a hover veil for PanelToggleHitboxButton buttons from their hoverAmount, and draws no
 * button text at all.
 */
#include "ZavrinHitboxLNF.h"

#include "PanelToggleHitboxButton.h"

#include <cmath>

namespace ZavDialog
{
void ZavrinHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const auto* hitbox = dynamic_cast<const quor::ui::PanelToggleHitboxButton*> (&button);
    const float hover = hitbox != nullptr ? hitbox->hoverAmount : 0.0f;

    if (hover <= 0.001f)
        return;

    const float opacity = 0.8f * hover;
    // Full hover gives an opacity of 0.8 and alpha lround (204.0) = 204; a hover of 0.5 gives 102.
    const auto alpha = opacity >= 1.0f ? 255 : static_cast<int> (std::lround (255.0f * opacity));

    g.setColour (juce::Colour (0xff1c1c1cu).withAlpha (static_cast<juce::uint8> (alpha)));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 12.0f);
}

void ZavrinHitboxLNF::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) { }
} // namespace ZavDialog
