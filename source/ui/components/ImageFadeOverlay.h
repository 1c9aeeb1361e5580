#pragma once

#include "ui/components/SmoothstepFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::ui
{
/** One image drawn over the whole component at an animated opacity (the mode backgrounds).
    Transparent to the mouse. */
class ImageFadeOverlay : public juce::Component, public juce::Timer
{
public:
    ImageFadeOverlay();
    ~ImageFadeOverlay() override;

    /** Replaces the image and repaints. */
    void setImage (juce::Image newImage);

    /** Stops any fade and shows the image fully. */
    void showInstantly();

    /** Stops any fade and hides the image. */
    void hideInstantly();

    /** Starts a 150 ms smoothstep fade from the current opacity to `target` clamped to 0..1. */
    void fadeTo (float target);

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    juce::Image image;
    float opacity = 0.0f;
    SmoothstepFade fade;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageFadeOverlay)
};
} // namespace quor::ui
