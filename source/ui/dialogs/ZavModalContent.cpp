/*
 * Base dialog content: gives the dialog look-and-feel its window background colour and paints a
 * shadowed panel with 12-px corners over the whole bounds.
 */
#include "ui/dialogs/ZavModalContent.h"

#include "ui/components/ShadowedPanel.h"

namespace ZavDialog
{
ZavModalContent::ZavModalContent()
{
    dialogLookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff4c4c4cu));
    // Not opaque, since the rounded corners and shadow leave parts of the bounds unpainted.
    setOpaque (false);
}

ZavModalContent::~ZavModalContent() = default;

void ZavModalContent::paint (juce::Graphics& g)
{
    auto style = quor::ui::defaultPanelStyle();
    style.cornerRadius = 12.0f;
    quor::ui::drawShadowedPanel (g, getLocalBounds().toFloat(), style);
}
} // namespace ZavDialog
