/*
 * Tests StyledButton's colour logic: targetColours for each toggle, hover and press state and for
 * the invertToggleVisual property, and the fade that painting starts towards those colours. Time
 * is moved by hand with ManualUiClock, and the fade is stepped by calling timerCallback directly,
 * so each check sees an exact point in the fade. The timings used show a 150 ms fade whose
 * progress is eased with smoothstep.
 */
#include "UiTestSupport.h"
#include "ui/components/StyledButton.h"
#include "ui/components/UiClock.h"

#include <gtest/gtest.h>

using quor::test::coloursClose;
using quor::test::mouseEventOn;
using quor::ui::ManualUiClock;
using quor::ui::StyledButton;

namespace
{
const juce::Colour toggleOff (0xffe6e7e8u);
const juce::Colour navy (0xff193949u);
const juce::Colour navyHover (0xff546c78u);
const juce::Colour teal (0xff4cb3abu);
const juce::Colour blue (0xff3cb3e2u);
const juce::Colour white = juce::Colours::white;

// Paints into a throwaway image; in these tests, painting is what moves the button towards the
// colours of the given state and starts a fade when they change.
void paintWith (StyledButton& button, bool highlighted, bool down)
{
    juce::Image image (juce::Image::ARGB, 80, 40, true);
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
}

// Compares both colours exactly, unlike coloursClose, which is used for painted pixels.
bool sameColours (StyledButton::ColourPair a, StyledButton::ColourPair b)
{
    return a.fill == b.fill && a.text == b.text;
}
} // namespace

TEST (StyledButton, TargetColoursFollowTheVisualState)
{
    struct Case
    {
        const char* label;
        bool toggle;
        bool invert;
        bool highlighted;
        bool down;
        juce::Colour fill;
        juce::Colour text;
    };

    // Pressed gives teal whether or not the button is highlighted, while the text colour keeps
    // following the toggle state as shown, inverted or not.
    const Case cases[] = {
        { "off", false, false, false, false, toggleOff, navy },
        { "off hovered", false, false, true, false, blue, navy },
        { "off pressed", false, false, true, true, teal, navy },
        { "on", true, false, false, false, navy, white },
        { "on hovered", true, false, true, false, navyHover, white },
        { "on pressed", true, false, false, true, teal, white },
        { "inverted, toggle off looks on", false, true, false, false, navy, white },
        { "inverted, toggle on looks off", true, true, false, false, toggleOff, navy },
        { "inverted, toggle off pressed", false, true, true, true, teal, white },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        StyledButton button ("PEAK");
        button.setToggleState (c.toggle, juce::dontSendNotification);
        if (c.invert)
            button.getProperties().set ("invertToggleVisual", true);

        const auto colours = button.targetColours (c.highlighted, c.down);
        EXPECT_EQ (colours.fill, c.fill) << colours.fill.toDisplayString (true);
        EXPECT_EQ (colours.text, c.text) << colours.text.toDisplayString (true);
    }
}

TEST (StyledButton, FirstPaintShowsTheStateWithoutAFade)
{
    ManualUiClock clock;
    StyledButton button ("AUTO");
    button.setBounds (0, 0, 80, 40);
    button.setToggleState (true, juce::dontSendNotification);

    // On its very first paint the button takes its state's colours at once, so no timer runs.
    const auto image = quor::test::paintWhole (button);
    EXPECT_FALSE (button.isTimerRunning());
    EXPECT_TRUE (sameColours (button.currentColours(), { navy, white }));
    // A pixel near the top edge but away from the corners shows the fill; coloursClose tolerates
    // small differences in the painted value.
    EXPECT_TRUE (coloursClose (image.getPixelAt (40, 3), navy));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // rounded corner
}

TEST (StyledButton, ColoursGlideWithSmoothstepOverTheFade)
{
    ManualUiClock clock;
    StyledButton button ("SOFT");
    paintWith (button, false, false);

    button.setToggleState (true, juce::dontSendNotification);
    // The second paint sees the toggle change and starts a fade from the old colours, which are
    // still the ones shown.
    paintWith (button, false, false);
    EXPECT_TRUE (button.isTimerRunning());
    EXPECT_TRUE (sameColours (button.currentColours(), { toggleOff, navy }));

    clock.advance (37.5);
    button.timerCallback();
    // 37.5 ms is a quarter of the 150 ms fade, and smoothstep at t = 0.25 is 0.0625 * 2.5 =
    // 0.15625 rather than the linear 0.25.
    const auto e = 0.25f * 0.25f * (3.0f - 2.0f * 0.25f);
    EXPECT_EQ (button.currentColours().fill, toggleOff.interpolatedWith (navy, e));
    EXPECT_EQ (button.currentColours().text, navy.interpolatedWith (white, e));

    // 37.5 + 112.5 = 150 ms reaches the end, where the colours land exactly on the target and the
    // timer stops.
    clock.advance (112.5);
    button.timerCallback();
    EXPECT_TRUE (sameColours (button.currentColours(), { navy, white }));
    EXPECT_FALSE (button.isTimerRunning());
}

TEST (StyledButton, ChangeMidFadeStartsFromTheShownColours)
{
    ManualUiClock clock;
    StyledButton button ("3A");
    paintWith (button, false, false);
    paintWith (button, true, false); // hover: towards blue
    const auto firstStart = button.getFadeStartMs();

    clock.advance (75.0);
    // Smoothstep at 0.5 is 0.5, so half-way through the fade the shown colour is the plain
    // half-way mix.
    const auto shown = toggleOff.interpolatedWith (blue, 0.5f);

    // A repaint without a change neither restarts the fade nor moves its start.
    paintWith (button, true, false);
    EXPECT_EQ (button.getFadeStartMs(), firstStart);
    EXPECT_EQ (button.currentColours().fill, shown);

    // Pressed: the new fade starts from the half-way colour, not from blue.
    paintWith (button, true, true);
    // The new fade starts at the current time, 75 ms after the first fade began.
    EXPECT_EQ (button.getFadeStartMs(), firstStart + 75.0);
    EXPECT_EQ (button.currentColours().fill, shown);

    clock.advance (75.0);
    button.timerCallback();
    // Again half of the 150 ms, this time between the shown colour and teal.
    EXPECT_EQ (button.currentColours().fill, shown.interpolatedWith (teal, 0.5f));
    clock.advance (75.0);
    button.timerCallback();
    EXPECT_EQ (button.currentColours().fill, teal);
}

TEST (StyledButton, PressingPaintsTealWithTheStateText)
{
    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on);
        ManualUiClock clock;
        StyledButton button ("AUTO");
        button.setBounds (0, 0, 80, 40);
        button.setVisible (true);
        button.setToggleState (on, juce::dontSendNotification);
        // Painting before the press settles the initial colours without a fade.
        quor::test::paintWhole (button);

        button.mouseDown (mouseEventOn (button, { 10.0f, 10.0f }));
        ASSERT_TRUE (button.isDown());
        quor::test::paintWhole (button);
        clock.advance (150.0);
        // No timerCallback is called here; the paint after the full 150 ms already shows teal.
        const auto image = quor::test::paintWhole (button);

        EXPECT_TRUE (sameColours (button.currentColours(), { teal, on ? white : navy }));
        EXPECT_TRUE (coloursClose (image.getPixelAt (40, 3), teal));

        button.mouseUp (mouseEventOn (button, { 10.0f, 10.0f }));
        EXPECT_FALSE (button.isDown());
    }
}
