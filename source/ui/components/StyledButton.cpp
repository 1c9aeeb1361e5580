/*
 * Draws a rounded button whose fill and text colours glide between states. paintButton works out
 * the target pair from JUCE's hover and press flags and the toggle state, and starts a 150 ms
 * smoothstep fade whenever the target changes. A 16 ms timer then repaints until advanceFade
 * reaches the end and stops it. The mouse overrides only add a repaint so that paintButton sees
 * each new state.
 */
#include "ui/components/StyledButton.h"

#include "ui/components/Palette.h"
#include "ui/components/Typefaces.h"
#include "ui/components/UiClock.h"

#include <algorithm>

namespace quor::ui
{
StyledButton::StyledButton (const juce::String& name)
    : juce::Button (name)
    , fillCurrent (Palette::toggleOff)
    , fillFrom (Palette::toggleOff)
    , fillTarget (Palette::toggleOff)
    , textCurrent (Palette::navy)
    , textFrom (Palette::navy)
    , textTarget (Palette::navy)
{
}

StyledButton::~StyledButton() { stopTimer(); }

StyledButton::ColourPair StyledButton::targetColours (bool highlighted, bool down) const
{
    // The property flips the visual only: when it is set, a toggle state of false draws as on.
    const auto invert = static_cast<bool> (getProperties()["invertToggleVisual"]);
    const auto on = getToggleState() != invert;

    // Press takes precedence over toggle and hover, so a pressed button is teal whatever its
    // state.
    if (down)
        return { Palette::accentTeal, on ? juce::Colours::white : Palette::navy };
    if (! on)
        return { highlighted ? Palette::accentBlue : Palette::toggleOff, Palette::navy };
    if (highlighted)
        return { Palette::navy.brighter (0.35f), juce::Colours::white };
    return { Palette::navy, juce::Colours::white };
}

void StyledButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto target = targetColours (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // The first paint snaps to the target, so a button created in the on state does not fade in
    // from the constructor's off colours.
    if (! coloursInitialised)
    {
        fillCurrent = fillFrom = fillTarget = target.fill;
        textCurrent = textFrom = textTarget = target.text;
        coloursInitialised = true;
    }
    else if (target.fill != fillTarget || target.text != textTarget)
    {
        // The fade is brought up to date first, so the new fade starts from the colour on screen
        // and a change of target mid-fade does not jump.
        advanceFade();
        fillFrom = fillCurrent;
        textFrom = textCurrent;
        fillTarget = target.fill;
        textTarget = target.text;
        fadeStartMs = UiClock::millisecondCounterHiRes();
        startTimer (16);
    }

    advanceFade();

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (fillCurrent);
    g.fillRoundedRectangle (bounds, 12.0f);
    g.setColour (textCurrent);
    g.setFont (montserratFont (18.0f));
    g.drawText (getButtonText(), bounds, juce::Justification::centred, true);
}

void StyledButton::advanceFade()
{
    if (! coloursInitialised)
        return;

    // Progress over 150 ms, eased by smoothstep: 37.5 ms in, t = 0.25 and the colours are 15.6% of
    // the way to the target.
    const auto t = std::clamp ((UiClock::millisecondCounterHiRes() - fadeStartMs) / 150.0, 0.0, 1.0);

    if (t >= 1.0)
    {
        fillCurrent = fillTarget;
        textCurrent = textTarget;
        stopTimer();
        return;
    }

    const auto eased = static_cast<float> (t * t * (3.0 - 2.0 * t));
    fillCurrent = fillFrom.interpolatedWith (fillTarget, eased);
    textCurrent = textFrom.interpolatedWith (textTarget, eased);
}

void StyledButton::timerCallback()
{
    advanceFade();
    repaint();
}

void StyledButton::mouseEnter (const juce::MouseEvent& event)
{
    juce::Button::mouseEnter (event);
    repaint();
}

void StyledButton::mouseExit (const juce::MouseEvent& event)
{
    juce::Button::mouseExit (event);
    repaint();
}

void StyledButton::mouseDown (const juce::MouseEvent& event)
{
    juce::Button::mouseDown (event);
    repaint();
}

void StyledButton::mouseUp (const juce::MouseEvent& event)
{
    juce::Button::mouseUp (event);
    repaint();
}
} // namespace quor::ui
