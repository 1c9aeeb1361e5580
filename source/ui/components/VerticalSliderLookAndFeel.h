#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::ui
{
/** Draws a vertical slider as its bare thumb picture centred on the slider position: no track,
    no background. Keeps JUCE's own typeface choice. */
class VerticalSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** `thumb` drawn at `scale` times its pixel size. */
    VerticalSliderLookAndFeel (juce::Image thumb, float scale);

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    juce::Image thumbImage;
    float thumbScale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSliderLookAndFeel)
};
} // namespace quor::ui
