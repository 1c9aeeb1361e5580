#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::test
{
/** Paints a component over `background` into a software image at `scale` (no window needed). */
inline juce::Image renderComponent (juce::Component& c, float scale = 1.0f,
                                    juce::Colour background = juce::Colours::transparentBlack)
{
    const auto w = juce::roundToInt (static_cast<float> (c.getWidth()) * scale);
    const auto h = juce::roundToInt (static_cast<float> (c.getHeight()) * scale);
    juce::Image image (juce::Image::ARGB, juce::jmax (w, 1), juce::jmax (h, 1), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, false);
    return image;
}

/** Writes an image as PNG into the build folder's render directory for a look. */
inline void saveRender (const juce::Image& image, const juce::String& name)
{
#ifdef QUOR_RENDER_DIR
    const juce::File dir (QUOR_RENDER_DIR);
    dir.createDirectory();
    const auto file = dir.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
#else
    juce::ignoreUnused (image, name);
#endif
}

/** Largest difference of the four channels of two colours. */
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
}
} // namespace quor::test
