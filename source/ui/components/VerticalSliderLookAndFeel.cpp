#include "VerticalSliderLookAndFeel.h"

#include <utility>

namespace quor::ui
{
VerticalSliderLookAndFeel::VerticalSliderLookAndFeel (juce::Image thumb, float scale)
    : thumbImage (std::move (thumb))
    , thumbScale (scale)
{
}

void VerticalSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int /*y*/, int width, int /*height*/,
                                                  float sliderPos, float /*minSliderPos*/, float /*maxSliderPos*/,
                                                  juce::Slider::SliderStyle /*style*/, juce::Slider& /*slider*/)
{
    if (! thumbImage.isValid())
        return;

    const float w = static_cast<float> (thumbImage.getWidth()) * thumbScale;
    const float h = static_cast<float> (thumbImage.getHeight()) * thumbScale;

    // Centred on the position even at the ends of the travel, where half of it may lie outside.
    if (! g.isClipEmpty())
        g.drawImage (thumbImage,
                     juce::Rectangle<float> (static_cast<float> (x) + (static_cast<float> (width) - w) / 2.0f,
                                             sliderPos - h / 2.0f, w, h));
}
} // namespace quor::ui
