#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quor::ui
{
/** The smallest and largest radius the Stack Blur tables cover; other radii are clamped. */
inline constexpr unsigned stackBlurMinRadius = 2;
inline constexpr unsigned stackBlurMaxRadius = 254;

/** Blurs a single-channel image in place with the integer Stack Blur. */
void stackBlurSingleChannel (juce::Image& image, unsigned radius);

/** Blurs an RGB image in place with the integer Stack Blur, each channel on its own. */
void stackBlurRGB (juce::Image& image, unsigned radius);

/** Blurs an ARGB image in place with the integer Stack Blur, each stored (premultiplied) channel
    on its own. */
void stackBlurARGB (juce::Image& image, unsigned radius);

/** Blurs an image in place with the routine for its pixel format; `radius` is clamped to
    stackBlurMinRadius..stackBlurMaxRadius. An image of unknown format is left alone. */
void stackBlur (juce::Image& image, int radius);
} // namespace quor::ui
