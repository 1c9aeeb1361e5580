/*
 * Paints a window with its picture at half scale, or with the look-and-feel's window colour
 * darkened channel by channel.
 */
#include "ui/components/WindowBackground.h"

namespace quor::ui
{
void paintWindowBackground (juce::Graphics& g, const juce::Image& picture, const juce::LookAndFeel& lookAndFeel)
{
    if (picture.isValid())
    {
        if (g.getClipBounds().isEmpty())
            return;
        g.drawImageTransformed (picture, juce::AffineTransform::scale (0.5f));
        return;
    }

    const auto c = lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId);
    // Each channel is scaled by the same factor and truncated, so a channel of 180 becomes 100;
    // alpha is kept unchanged.
    const auto darker = [] (juce::uint8 v) { return static_cast<juce::uint8> (static_cast<float> (v) * 0.5555556f); };
    g.fillAll (juce::Colour (darker (c.getRed()), darker (c.getGreen()), darker (c.getBlue()), c.getAlpha()));
}
} // namespace quor::ui
