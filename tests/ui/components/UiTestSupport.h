#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::test
{
/** A mouse event on `component` at `position` in its own coordinates, from the main mouse source. */
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1,
                             false);
}

/** Paints `component` alone (its own paint, no children, no component alpha) into a transparent
    ARGB image of its size. */
inline juce::Image paintAlone (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()), true,
                       juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        component.paint (g);
    }
    return image;
}

/** Paints `component` with its children and its component alpha into a transparent ARGB image. */
inline juce::Image paintWhole (juce::Component& component, float scale = 1.0f)
{
    const auto w = std::max (1, juce::roundToInt (component.getWidth() * scale));
    const auto h = std::max (1, juce::roundToInt (component.getHeight() * scale));
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, true);
    }
    return image;
}

/** True when the two colours differ by at most `tolerance` in every channel (alpha included). */
inline bool coloursClose (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getAlpha() - b.getAlpha()) <= tolerance && std::abs (a.getRed() - b.getRed()) <= tolerance
           && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace quor::test
