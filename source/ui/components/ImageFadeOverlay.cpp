#include "ui/components/ImageFadeOverlay.h"

#include "ui/components/UiClock.h"

#include <algorithm>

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
    fadeStartOpacity = opacity;
    fadeTargetOpacity = std::clamp (target, 0.0f, 1.0f);
    fadeStartMs = UiClock::millisecondCounter();
    fadeDurationMs = 150;
    startTimer (16);
}

void ImageFadeOverlay::timerCallback()
{
    float t = 1.0f;

    if (fadeDurationMs > 0)
    {
        // Unsigned difference: survives the millisecond counter's wrap.
        const auto elapsed = UiClock::elapsedMs (fadeStartMs, UiClock::millisecondCounter());
        t = std::clamp (static_cast<float> (elapsed) / static_cast<float> (fadeDurationMs), 0.0f, 1.0f);
    }

    const auto eased = t * t * (3.0f - 2.0f * t);
    opacity = fadeStartOpacity + (fadeTargetOpacity - fadeStartOpacity) * eased;

    if (eased >= 1.0f)
        stopTimer();

    repaint();
}

void ImageFadeOverlay::paint (juce::Graphics& g)
{
    if (! image.isValid() || opacity <= 0.001f)
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (opacity);
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}
} // namespace quor::ui
