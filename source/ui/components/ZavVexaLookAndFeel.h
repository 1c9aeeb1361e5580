#pragma once

#include "ZavGlobalLNF.h"

#include <map>

namespace quor::ui
{
/** The editor's look-and-feel: draws each rotary knob as its embedded picture, rotated to the
    slider's position. The slider's "knob_type" property picks the picture ("blueBig" or
    "whiteSmall"); a knob without a picture gets JUCE's standard rotary slider. */
class ZavVexaLookAndFeel : public ZavGlobalLNF
{
public:
    ZavVexaLookAndFeel();
    ~ZavVexaLookAndFeel() override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** Knob pictures by knob type. */
    std::map<juce::String, juce::Image> knobImages;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZavVexaLookAndFeel)
};
} // namespace quor::ui
