/*
 * Draws one image stretched over the component at an opacity that either jumps at once or follows
 * a SmoothstepFade polled by a 16 ms timer. Each tick copies the fade's value into opacity and
 * repaints, and ticking stops once the fade reports finished.
 */
#include "ui/components/ImageFadeOverlay.h"

namespace quor::ui
{
ImageFadeOverlay::ImageFadeOverlay()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

ImageFadeOverlay::~ImageFadeOverlay() { stopTimer(); }

void ImageFadeOverlay::setImage (juce::Image newImage)
{
    image = std::move (newImage);
    repaint();
}

void ImageFadeOverlay::showInstantly()
{
    stopTimer();
    opacity = 1.0f;
    repaint();
}

void ImageFadeOverlay::hideInstantly()
{
    stopTimer();
    opacity = 0.0f;
    repaint();
}

void ImageFadeOverlay::fadeTo (float target)
{
    fade.start (opacity, target, 150);
    startTimer (16);
}

void ImageFadeOverlay::timerCallback()
{
    const auto step = fade.now();
    opacity = step.value;

    if (step.finished)
        stopTimer();

    repaint();
}

void ImageFadeOverlay::paint (juce::Graphics& g)
{
    // Near-zero opacity counts as hidden, so a finished fade-out draws nothing at all.
    if (! image.isValid() || opacity <= 0.001f)
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (opacity);
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}
} // namespace quor::ui
