#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace quor::ui
{
/** A colour fill whose component alpha is animated: click flashes, slot flashes and covers.
    Invisible and transparent to the mouse until an owner starts a fade. The fade clock counts
    16 ms ticks, so tests can drive it by calling timerCallback(). */
class EphemeralOverlay : public juce::Component, public juce::Timer
{
public:
    /** Top-left, top-right, bottom-right, bottom-left. */
    using CornerRadii = std::array<float, 4>;

    enum Mode
    {
        pulse = 0,
        hold = 1,
        hiding = 2
    };

    EphemeralOverlay();
    ~EphemeralOverlay() override;

    /** Sets the fill colour and repaints. */
    void setFillColour (juce::Colour colour);

    /** Gives all four corners the same radius and repaints. */
    void setCornerRadius (float radius);

    /** Sets the four corner radii (top-left, top-right, bottom-right, bottom-left) and repaints. */
    void setCornerRadii (const CornerRadii& radii);

    /** Fades from the current alpha to `alpha` over 150 ms and stays there. */
    void fadeInAndHold (float alpha);

    /** Fades out from the current alpha over 150 ms, then hides; hides at once when nothing shows. */
    void fadeOutAndHide();

    /** From nothing, `pulses` times: up to `alpha` over `riseMs` and back down over `fallMs`; then
        hides. Comes in front of its siblings. */
    void startPulses (float alpha, int riseMs, int fallMs, int pulses);

    /** Shows at `alpha` at once and holds there; any fade ends. */
    void showNow (float alpha);

    /** Hides at once; any fade ends. */
    void hideNow();

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    int mode = pulse;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float targetAlpha = 0.2f;
    float startAlpha = 0.0f;
    float elapsedSeconds = 0.0f;
    bool fadingOut = false;
    int pulsesLeft = 0;
    CornerRadii cornerRadii { 8.0f, 8.0f, 8.0f, 8.0f };
    juce::Colour fillColour = juce::Colours::white.withAlpha (static_cast<juce::uint8> (51));

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
} // namespace quor::ui
