/*
 * Draws rotary knobs from embedded pictures chosen by each slider's "knob_type" property. The
 * constructor fills the picture map. drawRotarySlider looks up the type and falls back to the V4
 * rotary drawing when no valid picture is found. Otherwise it draws the picture scaled, rotated to
 * the slider position and centred in the given bounds.
 */
#include "ZavVexaLookAndFeel.h"

#include "EmbeddedPictures.h"

#include <algorithm>

namespace quor::ui
{
ZavVexaLookAndFeel::ZavVexaLookAndFeel()
{
    knobImages["blueBig"] = embeddedPicture ("Quor_KNOB_BLUE_png");
    knobImages["whiteSmall"] = embeddedPicture ("Quor_KNOB_WHITR_png");
}

ZavVexaLookAndFeel::~ZavVexaLookAndFeel() { knobImages.clear(); }

void ZavVexaLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                           juce::Slider& slider)
{
    // A slider without the property yields an empty string, which matches neither key the
    // constructor adds, so it takes the fallback.
    const auto knobType = slider.getProperties()["knob_type"].toString();
    const auto found = knobImages.find (knobType);

    if (found == knobImages.end() || ! found->second.isValid())
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle,
                                                rotaryEndAngle, slider);
        return;
    }

    const auto& image = found->second;
    const float imageWidth = static_cast<float> (image.getWidth());
    const float imageHeight = static_cast<float> (image.getHeight());

    // One scale for both axes: the whole picture fits and keeps its aspect ratio.
    const float scale = std::min (static_cast<float> (height) / imageHeight, static_cast<float> (width) / imageWidth);
    // At position 0.5 with a range from -2.5 to 2.5 radians, the angle is 0 and the picture is
    // drawn unrotated.
    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    // The order matters: the picture's centre is moved to the origin first, so scaling and
    // rotation act about that centre, and only then is the result moved to the centre of the
    // bounds.
    const auto transform = juce::AffineTransform::translation (-imageWidth / 2.0f, -imageHeight / 2.0f)
                               .scaled (scale)
                               .rotated (angle)
                               .translated (static_cast<float> (x) + static_cast<float> (width) / 2.0f,
                                            static_cast<float> (y) + static_cast<float> (height) / 2.0f);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    if (! g.isClipEmpty())
        g.drawImageTransformed (image, transform, false);
}
} // namespace quor::ui
