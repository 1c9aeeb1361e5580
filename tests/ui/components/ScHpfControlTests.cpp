/*
 * Tests the ScHpf frequency control and two free helpers. committedFrequency maps any float to the
 * value that is sent: 0 for off, otherwise whole hertz from 10 to 250. frequencyLabel turns a
 * frequency into the shown text. A fixture stands in for the editor: it holds a frequency variable
 * read and written through setCallbacks, plus a log of start, set and end calls, so each test can
 * check that every gesture is bracketed by exactly one start and one end. Mouse handlers are
 * called directly, and the text and fill cross-fades are stepped with a manual clock and direct
 * timer ticks.
 */
#include "ControlsRender.h"
#include "MouseEvents.h"
#include "ui/components/Palette.h"
#include "ui/components/ScHpfControl.h"
#include "ui/components/UiClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

using quor::test::leftButton;
using quor::test::mouseEvent;
using quor::test::shiftLeftButton;
using quor::ui::ManualUiClock;
using quor::ui::ScHpfControl;
using namespace quor::ui;

namespace
{
// Values below 10 are off even when rounding would reach 10 (9.5 → 0), so the off check happens
// before rounding. Values above 250 clamp to 250, and negative or non-finite input is off.
TEST (ScHpfCommitMapping, OffBelowTenWholeHertzUpTo250)
{
    struct Case
    {
        float hz, sent;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { 9.4f, 0.0f },   { 9.5f, 0.0f },     { 9.99f, 0.0f },    { 10.0f, 10.0f },    { 10.4f, 10.0f },
        { 10.5f, 11.0f }, { 120.5f, 121.0f }, { 250.6f, 250.0f }, { 1000.0f, 250.0f }, { -5.0f, 0.0f },
        { nan, 0.0f },    { inf, 0.0f },      { -inf, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        EXPECT_EQ (committedFrequency (c.hz), c.sent);
    }
}

TEST (ScHpfCommitMapping, FrequencyLabel)
{
    EXPECT_EQ (frequencyLabel (0.0f), "SC HPF: OFF");
    EXPECT_EQ (frequencyLabel (9.9f), "SC HPF: OFF");
    EXPECT_EQ (frequencyLabel (std::numeric_limits<float>::quiet_NaN()), "SC HPF: OFF");
    EXPECT_EQ (frequencyLabel (10.0f), "SC HPF: 10hz");
    EXPECT_EQ (frequencyLabel (120.5f), "SC HPF: 121hz") << "halves away from zero";
    EXPECT_EQ (frequencyLabel (250.0f), "SC HPF: 250hz");
}

/** The editor's side of the control: a frequency and the gesture calls in order. */
struct ScHpfFixture : ::testing::Test
{
    ManualUiClock clock;
    ScHpfControl control;
    float frequency = 0.0f;
    std::vector<std::string> calls;

    // The getter reports frequency. The setter stores the new value and logs it rounded to whole
    // hertz. The last two callbacks log the start and end of a gesture.
    ScHpfFixture()
    {
        control.setBounds (0, 0, 128, 32);
        control.setCallbacks ([this] { return frequency; },
                              [this] (float hz)
                              {
                                  frequency = hz;
                                  calls.push_back ("set " + std::to_string (juce::roundToInt (hz)));
                              },
                              [this] { calls.emplace_back ("start"); }, [this] { calls.emplace_back ("end"); });
    }

    // Positions are offsets from the control's centre at 64, 16 in its 128 × 32 bounds. Every
    // event gives the centre as its press point, so drags are measured from there.
    juce::Point<float> at (float dx, float dy) const { return { 64.0f + dx, 16.0f + dy }; }
    void press() { control.mouseDown (mouseEvent (control, at (0, 0), leftButton, at (0, 0))); }
    void drag (float dx, float dy, juce::ModifierKeys mods = leftButton)
    {
        control.mouseDrag (mouseEvent (control, at (dx, dy), mods, at (0, 0)));
    }
    // The release event carries no buttons.
    void release() { control.mouseUp (mouseEvent (control, at (0, 0), juce::ModifierKeys(), at (0, 0))); }
    void wheel (float deltaX, float deltaY)
    {
        // The fields are deltaX, deltaY, then three false flags: reversed, smooth and inertial.
        juce::MouseWheelDetails details { deltaX, deltaY, false, false, false };
        control.mouseWheelMove (mouseEvent (control, at (0, 0), juce::ModifierKeys(), at (0, 0)), details);
    }
    // 200 ms is longer than the 150 ms fade seen below, so one settle finishes a fade that is
    // running.
    void settle()
    {
        clock.advance (200.0);
        control.timerCallback();
    }
};

TEST_F (ScHpfFixture, DragFromOffStartsAtTenAndKeepsThatBase)
{
    // From off, a drag starts at 10 Hz. Each event is measured from the press rather than from the
    // previous event.
    press();
    drag (10.0f, 0.0f);
    EXPECT_EQ (frequency, 14.0f) << "10 + 10 px x 0.4 Hz";
    drag (20.0f, 0.0f);
    EXPECT_EQ (frequency, 18.0f) << "no jump back to off on the next event";
    // Upward movement counts as positive: 20 right plus 10 up is 30 px, and 10 + 30 × 0.4 = 22.
    drag (20.0f, -10.0f);
    EXPECT_EQ (frequency, 22.0f) << "moving up raises the frequency too";
    drag (20.0f, -10.0f, shiftLeftButton);
    EXPECT_EQ (frequency, 16.0f) << "Shift halves the rate: 10 + 30 x 0.2";
    release();

    // A whole drag is one gesture: one start first, one end last, and the sets in between.
    EXPECT_EQ (calls.front(), "start");
    EXPECT_EQ (calls.back(), "end");
    EXPECT_EQ (std::count (calls.begin(), calls.end(), "start"), 1);
    EXPECT_EQ (std::count (calls.begin(), calls.end(), "end"), 1);
}

TEST_F (ScHpfFixture, DragDownToOffAndBackUpKeepsThePressBase)
{
    frequency = 100.0f;
    press();
    // 100 − 250 × 0.4 = 0, which is below 10 and commits as off.
    drag (0.0f, 250.0f);
    EXPECT_EQ (frequency, 0.0f);
    drag (0.0f, 200.0f);
    EXPECT_EQ (frequency, 20.0f) << "100 - 200 x 0.4, from the press value, not from off";
    drag (0.0f, 100.0f);
    EXPECT_EQ (frequency, 60.0f);
    // 100 + 400 × 0.4 = 260, which is clamped to 250.
    drag (0.0f, -400.0f);
    EXPECT_EQ (frequency, 250.0f);
    release();
}

TEST_F (ScHpfFixture, WheelMovesOneHertzAndDoubleClickSwitchesOff)
{
    struct Case
    {
        float from, deltaX, deltaY, expected;
    };
    // The wheel moves one whole hertz per event whatever the delta's size. Positive deltaY raises
    // the frequency; negative deltaY or positive deltaX lowers it. Going up from off starts at 10
    // and lands on 11. Going down from 10 reaches 9, which is off. 250 stays at the top.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.5f, 11.0f },     { 0.0f, 0.0f, -0.5f, 0.0f },   { 100.0f, 0.0f, 3.0f, 101.0f },
        { 100.0f, 0.0f, -0.01f, 99.0f }, { 100.0f, 0.7f, 0.0f, 99.0f }, { 250.0f, 0.0f, 1.0f, 250.0f },
        { 10.0f, 0.0f, -1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.from);
        SCOPED_TRACE (c.deltaY);
        frequency = c.from;
        calls.clear();
        wheel (c.deltaX, c.deltaY);
        EXPECT_EQ (frequency, c.expected);
        // Each wheel event is a whole gesture of its own: start, set, end.
        EXPECT_EQ (calls.size(), 3u);
        EXPECT_EQ (calls.front(), "start");
        EXPECT_EQ (calls.back(), "end");
    }

    frequency = 80.0f;
    calls.clear();
    // A double click on its own forms one gesture that switches the control off.
    control.mouseDoubleClick (mouseEvent (control, at (0, 0), leftButton, at (0, 0), 2));
    EXPECT_EQ (calls, (std::vector<std::string> { "start", "set 0", "end" }));
}

TEST_F (ScHpfFixture, ARealDoubleClickKeepsGesturesBalancedAndUnnested)
{
    // JUCE delivers down, up, down, double click, up.
    frequency = 80.0f;
    // The first click alone is an empty gesture: start, then end.
    press();
    release();
    press();
    control.mouseDoubleClick (mouseEvent (control, at (0, 0), leftButton, at (0, 0), 2));
    release();

    EXPECT_EQ (frequency, 0.0f);
    // The double click's set falls inside the gesture opened by the second press, so no second
    // start arrives before an end.
    EXPECT_EQ (calls, (std::vector<std::string> { "start", "end", "start", "set 0", "end" }));
}

TEST_F (ScHpfFixture, NonFiniteFrequenciesNeverReachTheValue)
{
    frequency = 120.0f;
    // Non-finite input to commitFrequency sends nothing at all, not even a start, and the stored
    // value stays 120.
    control.commitFrequency (std::numeric_limits<float>::quiet_NaN());
    control.commitFrequency (std::numeric_limits<float>::infinity());
    EXPECT_TRUE (calls.empty());
    EXPECT_EQ (frequency, 120.0f);

    // A broken source that reads NaN: the wheel changes nothing but keeps its bracket.
    frequency = std::numeric_limits<float>::quiet_NaN();
    wheel (0.0f, 1.0f);
    EXPECT_EQ (calls, (std::vector<std::string> { "start", "end" }));
    // A NaN read is labelled off, matching frequencyLabel.
    EXPECT_EQ (control.getCurrentText(), "SC HPF: OFF");
}

TEST_F (ScHpfFixture, OutsideChangesCrossFadeTextAndFill)
{
    EXPECT_EQ (control.getCurrentText(), "SC HPF: OFF");
    EXPECT_EQ (control.getCurrentFill(), Palette::controlOff);

    EXPECT_FALSE (control.isTimerRunning()) << "nothing moves";
    frequency = 120.0f; // automation
    // valueChanged is how outside changes reach the control. It makes the new text current, keeps
    // the old text as the previous one, and starts the cross-fade.
    control.valueChanged();
    EXPECT_TRUE (control.isTimerRunning()) << "the fade ticks";
    EXPECT_EQ (control.getCurrentText(), "SC HPF: 120hz");
    EXPECT_EQ (control.getPreviousText(), "SC HPF: OFF");
    EXPECT_EQ (control.getTextFadeProgress(), 0.0f);

    // The fade is a smoothstep over 150 ms, so at 75 ms the text progress is 0.5.
    clock.advance (75.0);
    control.timerCallback();
    EXPECT_NEAR (control.getTextFadeProgress(), 0.5f, 1.0e-4f) << "smoothstep of one half";
    const auto halfway = control.getCurrentFill();
    // The fill blends with the same progress, here halfway from the off colour to teal.
    EXPECT_EQ (halfway, Palette::controlOff.interpolatedWith (Palette::accentTeal, 0.5f));

    // Both texts are drawn during the fade: more white than either text alone.
    const auto both = quor::test::renderComponent (control);
    quor::test::saveRender (both, "schpf_crossfade");

    clock.advance (75.0);
    control.timerCallback();
    EXPECT_EQ (control.getTextFadeProgress(), 1.0f);
    EXPECT_TRUE (control.getPreviousText().isEmpty());
    EXPECT_EQ (control.getCurrentFill(), Palette::accentTeal);
    EXPECT_FALSE (control.isTimerRunning()) << "the tick that ends the fade stops the timer";

    // A new target during a fade starts from what is shown.
    frequency = 0.0f;
    control.valueChanged();
    // 40 ms into a fade towards off, the target changes. One millisecond later the fill has barely
    // moved, so the new fade starts from the shown colour instead of jumping to either end.
    clock.advance (40.0);
    control.timerCallback();
    const auto shownMidFade = control.getCurrentFill();
    frequency = 200.0f;
    control.valueChanged();
    clock.advance (1.0);
    control.timerCallback();
    EXPECT_LE (quor::test::colourDistance (control.getCurrentFill(), shownMidFade), 3);
}

TEST (ScHpfControlAlone, WithoutCallbacksShowsOffAndCommitsNowhere)
{
    ManualUiClock clock;
    ScHpfControl control;
    control.setBounds (0, 0, 128, 32);
    // Without callbacks, commit, wheel and double click have nowhere to send a value, and the text
    // stays off.
    control.commitFrequency (100.0f);
    control.mouseWheelMove (mouseEvent (control, { 64, 16 }),
                            juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    control.mouseDoubleClick (mouseEvent (control, { 64, 16 }));
    EXPECT_EQ (control.getCurrentText(), "SC HPF: OFF");
    clock.advance (200.0);
    control.timerCallback();
    EXPECT_FALSE (control.isTimerRunning()) << "nothing polls once the fade to the off colour ends";

    // The first paint starts the fade from the dark initial fill to the off colour.
    quor::test::renderComponent (control);
    clock.advance (200.0);
    const auto image = quor::test::renderComponent (control);
    // Pixel 6, 16 lies inside the pill near its left end, away from the text.
    EXPECT_LE (quor::test::colourDistance (image.getPixelAt (6, 16), Palette::controlOff), 2);
}

TEST_F (ScHpfFixture, RendersOffAndOnPills)
{
    settle();
    const auto off = quor::test::renderComponent (control);
    quor::test::saveRender (off, "schpf_off");
    EXPECT_LE (quor::test::colourDistance (off.getPixelAt (6, 16), Palette::controlOff), 2);
    EXPECT_EQ (off.getPixelAt (0, 0).getAlpha(), 0) << "rounded corners stay clear";

    // The frequency is set without valueChanged, so the test ticks twice before expecting the teal
    // fill.
    frequency = 90.0f;
    settle();
    settle();
    const auto on = quor::test::renderComponent (control);
    quor::test::saveRender (on, "schpf_on");
    quor::test::saveRender (quor::test::renderComponent (control, 2.0f), "schpf_on@2x");
    EXPECT_LE (quor::test::colourDistance (on.getPixelAt (6, 16), Palette::accentTeal), 2);

    // White text in the middle of the pill.
    int white = 0;
    // Counts near-white pixels over the middle 108 × 16 of the pill, leaving out the ends. More
    // than 30 shows that the label was drawn.
    for (int x = 10; x < 118; ++x)
        for (int y = 8; y < 24; ++y)
            if (on.getPixelAt (x, y).getBrightness() > 0.9f)
                ++white;
    EXPECT_GT (white, 30);
}
} // namespace
