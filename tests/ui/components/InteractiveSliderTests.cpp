/*
 * Tests InteractiveSlider: text conversion in both directions, fine dragging with Shift, blocked
 * and disabled input, the knob readout that holds and then fades after release, the cross-fade
 * between an attached name label and the value, inline text editing, and rendered knobs and a
 * vertical slider. Time comes from a ManualUiClock and timerCallback is called by hand, so each
 * hold and fade is stepped exactly. Mouse events are built directly and passed to the handlers
 * instead of going through a window. The render test saves 2x images and compares pixels to show
 * that the readout is drawn only while shown.
 */
#include "ControlsRender.h"
#include "MouseEvents.h"
#include "support/MessagePump.h"
#include "ui/components/InteractiveSlider.h"
#include "ui/components/UiClock.h"
#include "ui/components/VerticalSliderLookAndFeel.h"
#include "ui/components/ZavVexaLookAndFeel.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using quor::test::leftButton;
using quor::test::mouseEvent;
using quor::test::shiftLeftButton;
using quor::ui::InteractiveSlider;
using quor::ui::ManualUiClock;

namespace
{
/** Counts the drag brackets, which the parameter attachment turns into change gestures. */
struct GestureCounter : juce::Slider::Listener
{
    // Counted so tests can check every drag opens and closes exactly one gesture, even when the
    // drag is blocked partway.
    int starts = 0, ends = 0;
    void sliderValueChanged (juce::Slider*) override { }
    void sliderDragStarted (juce::Slider*) override { ++starts; }
    void sliderDragEnded (juce::Slider*) override { ++ends; }
};

// A 0..100 rotary slider at 50, 112 pixels square, so the centre is (56, 56) and every drag is an
// offset from a press there.
struct SliderFixture : ::testing::Test
{
    ManualUiClock clock;
    InteractiveSlider slider;
    GestureCounter gestures;

    SliderFixture()
    {
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setRange (0.0, 100.0);
        slider.setValue (50.0, juce::dontSendNotification);
        slider.setBounds (0, 0, 112, 112);
        slider.addListener (&gestures);
    }

    // Runs before any member is destroyed; gestures is declared after slider and so dies before
    // it, so the listener must be removed here.
    ~SliderFixture() override { slider.removeListener (&gestures); }

    juce::Point<float> centre() const { return { 56.0f, 56.0f }; }

    // Every event gives the centre as the mouse-down point, so drag positions are read relative to
    // the press.
    void press (juce::ModifierKeys mods = leftButton)
    {
        slider.mouseDown (mouseEvent (slider, centre(), mods, centre()));
    }
    void dragBy (float dx, float dy, juce::ModifierKeys mods = leftButton)
    {
        slider.mouseDrag (mouseEvent (slider, centre() + juce::Point<float> (dx, dy), mods, centre()));
    }
    void release (float dx = 0.0f, float dy = 0.0f)
    {
        // No buttons held, as for a real mouse-up.
        slider.mouseUp (mouseEvent (slider, centre() + juce::Point<float> (dx, dy), juce::ModifierKeys(), centre()));
    }
};

//==============================================================================
TEST_F (SliderFixture, TextFromValueUsesTheFormatterOrTheDefaultText)
{
    // Two decimals by default, and -0.001 rounds to 0.00 without a minus sign.
    EXPECT_EQ (slider.getTextFromValue (-0.001), "0.00");
    EXPECT_EQ (slider.getTextFromValue (12.345), "12.35");

    slider.getProperties().set ("integerDisplay", true);
    EXPECT_EQ (slider.getTextFromValue (2.5), "3") << "nearest integer, halves away from zero";

    slider.valueToText = [] (double v) { return juce::String (v, 1) + " dB"; };
    // A set valueToText formatter overrides integerDisplay.
    EXPECT_EQ (slider.getTextFromValue (2.5), "2.5 dB");
}

TEST_F (SliderFixture, TypedTextIsCutToHundredthsClampedOrIgnored)
{
    slider.setRange (-10.0, 20.0);
    slider.setValue (4.0, juce::dontSendNotification);

    struct Case
    {
        const char* text;
        double expected;
    };
    // Digits past the hundredths are cut, not rounded (1.239 gives 1.23, -1.239 gives -1.23). A
    // comma is read as the decimal point, and surrounding spaces and a leading plus are accepted.
    // Values outside -10..20 are clamped. Empty text, letters, two separators, an exponent or a
    // trailing sign leave the current value, 4.
    const Case cases[] = {
        { "1.239", 1.23 }, { "-1.239", -1.23 }, { "2.3", 2.3 },   { "8,2", 8.2 },  { "16.4", 16.4 },
        { "0.29", 0.29 },  { " 7 ", 7.0 },      { "+3", 3.0 },    { "250", 20.0 }, { "-99", -10.0 },
        { "", 4.0 },       { "abc", 4.0 },      { "1.2,3", 4.0 }, { "1e3", 4.0 },  { "3-", 4.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (slider.getValueFromText (c.text), c.expected);
    }
}

//==============================================================================
struct DragStyleCase
{
    const char* name;
    juce::Slider::SliderStyle style;
    float dx, dy; // one pixel of travel that raises the value
};

// Parameterised by drag style, so the same Shift sequence runs for each.
struct FineDrag : SliderFixture, ::testing::WithParamInterface<DragStyleCase>
{
};

TEST_P (FineDrag, ShiftMidDragScalesOnlyTheFollowingMovement)
{
    const auto& c = GetParam();
    slider.setSliderStyle (c.style);
    slider.setBounds (0, 0, 112, 112);

    press();
    dragBy (40 * c.dx, 40 * c.dy);
    const auto afterCoarse = slider.getValue();
    // 40 pixels at 500 pixels for 100 units: 50 + 40 × 0.2 = 58.
    EXPECT_NEAR (afterCoarse, 50.0 + 40.0 * 100.0 / 500.0, 1.0e-6) << "500 pixels for the whole range";

    // Shift arrives as a key change without movement, then with the next drag event.
    slider.modifierKeysChanged (
        juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier));
    // Same position as the last drag, now with Shift held, so any change would be a jump.
    dragBy (40 * c.dx, 40 * c.dy, shiftLeftButton);
    EXPECT_NEAR (slider.getValue(), afterCoarse, 1.0e-6) << "pressing Shift makes no jump";

    dragBy (41 * c.dx, 41 * c.dy, shiftLeftButton);
    // One more pixel with Shift moves 100 / 4000 = 0.025, an eighth of the coarse 0.2 per pixel.
    EXPECT_NEAR (slider.getValue() - afterCoarse, 100.0 / 4000.0, 1.0e-6) << "one pixel is a 4000th of the range";

    // Releasing Shift mid-drag: no jump back, normal speed again.
    const auto afterFine = slider.getValue();
    // Shift released without moving: the value must stay put.
    dragBy (41 * c.dx, 41 * c.dy, leftButton);
    EXPECT_NEAR (slider.getValue(), afterFine, 1.0e-6);
    dragBy (51 * c.dx, 51 * c.dy, leftButton);
    // 10 more pixels at normal speed give 10 × 0.2 = 2.
    EXPECT_NEAR (slider.getValue() - afterFine, 10.0 * 100.0 / 500.0, 1.0e-6);
    release (51 * c.dx, 51 * c.dy);

    // The whole drag, with Shift pressed and released, counts as one gesture.
    EXPECT_EQ (gestures.starts, 1);
    EXPECT_EQ (gestures.ends, 1);
}

// Each style's dx and dy make one pixel that raises the value: up for the vertical styles and
// right for the horizontal-vertical rotary.
INSTANTIATE_TEST_SUITE_P (
    Styles, FineDrag,
    ::testing::Values (DragStyleCase { "RotaryVertical", juce::Slider::RotaryVerticalDrag, 0.0f, -1.0f },
                       DragStyleCase { "RotaryHorizontalVertical", juce::Slider::RotaryHorizontalVerticalDrag, 1.0f,
                                       0.0f },
                       DragStyleCase { "LinearVertical", juce::Slider::LinearVertical, 0.0f, -1.0f }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SliderFixture, LinearSlidersDoNotJumpToTheMouse)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setBounds (0, 0, 40, 200);
    // Pressed near the bottom of a 200-pixel track, well away from where 50 sits.
    slider.mouseDown (mouseEvent (slider, { 20.0f, 190.0f }, leftButton, { 20.0f, 190.0f }));
    EXPECT_EQ (slider.getValue(), 50.0) << "a press far from the thumb leaves the value";
    slider.mouseDrag (mouseEvent (slider, { 20.0f, 180.0f }, leftButton, { 20.0f, 190.0f }));
    // 10 pixels up gives 10 × 0.2 = 2, the same rate as the rotary drags, so movement is relative
    // and not the absolute mouse position.
    EXPECT_NEAR (slider.getValue(), 52.0, 1.0e-6);
    slider.mouseUp (mouseEvent (slider, { 20.0f, 180.0f }, juce::ModifierKeys(), { 20.0f, 190.0f }));
}

TEST_F (SliderFixture, BlockedInputIgnoresPressDragAndDoubleClick)
{
    // Blocks press, drag, release and double click alike; the readout stays hidden and no editor
    // opens.
    slider.inputBlocked = true;
    press();
    dragBy (0.0f, -50.0f);
    release (0.0f, -50.0f);
    slider.mouseDoubleClick (mouseEvent (slider, centre()));

    EXPECT_EQ (slider.getValue(), 50.0);
    EXPECT_EQ (gestures.starts, 0);
    EXPECT_EQ (gestures.ends, 0);
    EXPECT_EQ (slider.getValueAlpha(), 0.0f);
    EXPECT_FALSE (slider.isInlineEditing());

    slider.inputBlocked = false;
    // Disabled is a separate path from inputBlocked and is checked on its own.
    slider.setEnabled (false);
    press();
    EXPECT_EQ (gestures.starts, 0) << "a disabled slider ignores presses too";
}

TEST_F (SliderFixture, DisableOnMouseUpDisablesWithoutHoldOrFade)
{
    // Ten pixels up before the block gives +2.
    press();
    dragBy (0.0f, -10.0f);

    // The editor blocks the rest of the drag and asks for the slider to be disabled at release.
    slider.inputBlocked = true;
    slider.disableOnMouseUp = true;
    dragBy (0.0f, -60.0f);
    // 52 = 50 + 10 × 0.2; the 50 pixels dragged while blocked add nothing.
    EXPECT_NEAR (slider.getValue(), 52.0, 1.0e-6) << "the blocked part of the drag is ignored";

    release (0.0f, -60.0f);
    // The release disables the slider and clears both flags, so a re-enabled slider starts with
    // neither set.
    EXPECT_FALSE (slider.isEnabled());
    EXPECT_FALSE (slider.inputBlocked);
    EXPECT_FALSE (slider.disableOnMouseUp);
    EXPECT_FALSE (slider.isTimerRunning()) << "no hold, no fade";
    // The gesture begun before the block is still closed, keeping start and end paired.
    EXPECT_EQ (gestures.starts, 1);
    EXPECT_EQ (gestures.ends, 1);
}

//==============================================================================
TEST_F (SliderFixture, KnobReadoutHoldsAfterReleaseThenFadesOver500Ms)
{
    press();
    EXPECT_EQ (slider.getValueAlpha(), 1.0f);
    EXPECT_FALSE (slider.isTimerRunning()) << "shown while pressed";

    release();
    EXPECT_TRUE (slider.isTimerRunning());
    // Release starts a 1500 ms hold, and the timer interval is the hold itself.
    EXPECT_EQ (slider.getTimerInterval(), 1500);

    slider.timerCallback(); // the hold is over: the fade starts now
    EXPECT_TRUE (slider.isKnobFadeRunning());
    // Fade ticks come every 33 ms, but progress is read from the clock, so the test can tick at
    // any spacing.
    EXPECT_EQ (slider.getTimerInterval(), 33);

    clock.advance (250.0);
    slider.timerCallback();
    // 250 of 500 ms leaves alpha 0.5; the fade is linear, unlike the overlay's smoothstep.
    EXPECT_NEAR (slider.getValueAlpha(), 0.5f, 1.0e-6f);

    clock.advance (249.0);
    slider.timerCallback();
    // At 499 ms the fade has not finished.
    EXPECT_TRUE (slider.isTimerRunning());
    clock.advance (1.0);
    slider.timerCallback();
    EXPECT_EQ (slider.getValueAlpha(), 0.0f);
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST_F (SliderFixture, KnobFadeSurvivesTheMillisecondCounterWrap)
{
    // 256 ms before the 32-bit counter wraps; the fade starts on the first tick after the hold.
    clock.millisecondCounter = 0xffffff00u;
    press();
    release();
    slider.timerCallback();
    clock.advance (400.0); // wraps past zero
    slider.timerCallback();
    // 400 ms into the 500 ms linear fade leaves 1 − 0.8 = 0.2, measured across the wrap.
    EXPECT_NEAR (slider.getValueAlpha(), 0.2f, 1.0e-6f);
}

TEST_F (SliderFixture, RefreshAndHoldOverrideRestartTheKnobHold)
{
    slider.refreshValueDisplay();
    // Refresh acts only while the readout is visible.
    EXPECT_FALSE (slider.isTimerRunning()) << "nothing to refresh while hidden";

    press();
    release();
    slider.timerCallback();
    clock.advance (100.0);
    slider.timerCallback();
    slider.refreshValueDisplay();
    EXPECT_EQ (slider.getValueAlpha(), 1.0f);
    // A refresh during the fade restores full alpha and holds for 1000 ms, shorter than the hold
    // after a release.
    EXPECT_EQ (slider.getTimerInterval(), 1000);
    EXPECT_FALSE (slider.isKnobFadeRunning());

    // The holdOverrideMs property replaces the hold length used by showValueWithHold.
    slider.getProperties().set ("holdOverrideMs", 2500);
    slider.showValueWithHold();
    EXPECT_EQ (slider.getTimerInterval(), 2500);
    EXPECT_EQ (slider.getValueAlpha(), 1.0f);
}

//==============================================================================
struct LabelFixture : SliderFixture
{
    // Held by unique_ptr so a test can delete the label while it is still attached.
    std::unique_ptr<juce::Label> label = std::make_unique<juce::Label> ("", "drive");

    LabelFixture()
    {
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.showValueInKnob = false;
        slider.valueToText = [] (double v) { return juce::String (juce::roundToInt (v)) + "%"; };
        // Editable on double click only, and losing focus discards the edit.
        label->setEditable (false, true, true);
        // With showValueInKnob off, the value appears through this label rather than in the knob.
        slider.attachValueLabel (label.get());
    }

    // Advances the clock and then ticks once, as a running timer would.
    void tick (double ms)
    {
        clock.advance (ms);
        slider.timerCallback();
    }
};

TEST_F (LabelFixture, CrossFadesNameAndValueOverTime)
{
    press();
    // From the checks below: 1 fades the name out over 100 ms, 2 fades the value in over 50 ms, 3
    // shows and holds the value, 4 fades the value out over 100 ms, 5 fades the name in over 50
    // ms, and 0 is idle. The label cycle ticks every 16 ms.
    EXPECT_EQ (slider.getLabelState(), 1);
    EXPECT_EQ (slider.getTimerInterval(), 16);

    tick (50.0);
    EXPECT_NEAR (label->getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ (label->getText(), "drive");

    tick (50.0);
    EXPECT_EQ (slider.getLabelState(), 2);
    EXPECT_EQ (label->getText(), "50%");
    EXPECT_EQ (label->getAlpha(), 0.0f);

    tick (50.0);
    EXPECT_EQ (slider.getLabelState(), 3);
    EXPECT_EQ (label->getAlpha(), 1.0f);

    dragBy (0.0f, -50.0f);
    // 50 pixels up is +10 at 0.2 per pixel, so the label reads 60%.
    EXPECT_EQ (label->getText(), "60%") << "the label follows the value while shown";

    tick (5000.0);
    EXPECT_EQ (slider.getLabelState(), 3) << "the hold only counts after release";

    release (0.0f, -50.0f);
    tick (16.0); // notices the release
    // The 1500 ms hold counts from the tick that noticed the release, so 1499 ms later the state
    // is still 3.
    tick (1499.0);
    EXPECT_EQ (slider.getLabelState(), 3);
    tick (1.0);
    EXPECT_EQ (slider.getLabelState(), 4);

    tick (100.0);
    EXPECT_EQ (slider.getLabelState(), 5);
    EXPECT_EQ (label->getText(), "drive");
    tick (25.0);
    EXPECT_NEAR (label->getAlpha(), 0.5f, 0.01f);
    tick (25.0);
    EXPECT_EQ (slider.getLabelState(), 0);
    EXPECT_EQ (label->getAlpha(), 1.0f);
    tick (16.0);
    // One tick while idle stops the timer.
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST_F (LabelFixture, APressDuringTheHoldOnlyRestartsTheHold)
{
    press();
    tick (100.0);
    tick (50.0);
    release();
    tick (16.0);
    tick (1000.0);
    // Mid-hold: 150 ms of cross-fade to reach state 3, a release, then 1000 of the 1500 ms hold.
    ASSERT_EQ (slider.getLabelState(), 3);

    press();
    EXPECT_EQ (slider.getLabelState(), 3);
    EXPECT_EQ (label->getText(), "50%") << "no cross-fade back through the name";
    release();
    tick (16.0);
    tick (1000.0);
    // 1000 ms more would have passed the first hold's end (2000 > 1500), so state 3 here means the
    // hold restarted.
    EXPECT_EQ (slider.getLabelState(), 3) << "the hold started again";

    // A press while the value fades out restarts from the name fade-out.
    tick (500.0);
    tick (50.0);
    // The hold ends after 1500 ms, and 50 ms into the 100 ms value fade-out the state is 4.
    ASSERT_EQ (slider.getLabelState(), 4);
    press();
    EXPECT_EQ (slider.getLabelState(), 1);
    release();
}

TEST_F (LabelFixture, AnOpenLabelEditorStopsTheCrossFadeAndKeepsItsText)
{
    press();
    tick (100.0);
    tick (50.0);
    release();

    label->showEditor();
    ASSERT_TRUE (label->isBeingEdited());
    // Opening the editor drops to idle at full alpha and stops the timer.
    EXPECT_EQ (slider.getLabelState(), 0);
    EXPECT_EQ (label->getAlpha(), 1.0f);
    EXPECT_FALSE (slider.isTimerRunning());

    auto* editor = label->getCurrentTextEditor();
    editor->setText ("75", false);
    slider.setValue (20.0); // automation moves the slider meanwhile
    // A tick after an automation change must not write the label's text, which would close the
    // open editor.
    slider.timerCallback();
    EXPECT_TRUE (label->isBeingEdited()) << "no label write closed the editor";
    EXPECT_EQ (editor->getText(), "75");
    label->hideEditor (true);
}

TEST_F (LabelFixture, DoubleClickOpensTheLabelsEditor)
{
    press();
    release();
    // The final argument is the click count; with a label attached, the double click opens the
    // label's editor and no inline one.
    slider.mouseDoubleClick (mouseEvent (slider, centre(), leftButton, centre(), 2));
    EXPECT_TRUE (label->isBeingEdited());
    EXPECT_FALSE (slider.isInlineEditing());
    EXPECT_EQ (slider.getNumChildComponents(), 0);
    label->hideEditor (true);
}

TEST_F (LabelFixture, TypedValueShowsWithTheLabelsHold)
{
    label->getProperties().set ("holdOverrideMs", 3000);
    slider.setValue (80.0);
    slider.showValueWithHold();
    tick (100.0);
    tick (50.0);
    EXPECT_EQ (label->getText(), "80%");
    tick (16.0);
    tick (2999.0);
    EXPECT_EQ (slider.getLabelState(), 3);
    tick (1.0);
    EXPECT_EQ (slider.getLabelState(), 4);
}

TEST_F (LabelFixture, ADeletedLabelFallsBackToTheKnobReadout)
{
    press();
    tick (50.0);
    // Deleted mid cross-fade while the slider still refers to it.
    label.reset();

    tick (16.0); // must not touch the deleted label
    release();
    EXPECT_EQ (slider.getValueAlpha(), 1.0f);
    EXPECT_EQ (slider.getTimerInterval(), 1500) << "knob hold after release";
    slider.mouseDoubleClick (mouseEvent (slider, centre(), leftButton, centre(), 2));
    EXPECT_TRUE (slider.isInlineEditing());
    // Closes the inline editor opened above before the fixture is torn down.
    slider.resetValueDisplay();
}

//==============================================================================
struct InlineEdit : SliderFixture
{
    // Returns null when no inline label appeared, so callers assert before using the result.
    juce::TextEditor* open()
    {
        slider.mouseDoubleClick (mouseEvent (slider, centre(), leftButton, centre(), 2));
        auto* label = slider.getInlineLabel();
        return label != nullptr ? label->getCurrentTextEditor() : nullptr;
    }

    static void type (juce::TextEditor& editor, const juce::String& text, const juce::KeyPress& key)
    {
        editor.setText (text, false);
        editor.keyPressed (key);
        quor::test::pumpMessages (5); // the editor posts Return and Escape to itself
    }
};

TEST_F (InlineEdit, OpensAnEmptyCentredEditorOverTheKnob)
{
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::red);
    slider.readoutFontSize = 26.0f;
    auto* editor = open();
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (slider.isInlineEditing());
    // Opens empty rather than showing the current value.
    EXPECT_EQ (editor->getText(), "");
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colours::red);
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack);
    auto* label = slider.getInlineLabel();
    EXPECT_EQ (label->getWidth(), 112);
    // Spans the knob's full 112-pixel width and is centred vertically on it.
    EXPECT_NEAR (label->getBounds().getCentreY(), 56, 1);
    slider.resetValueDisplay();
    EXPECT_EQ (slider.getInlineLabel(), nullptr);
    EXPECT_FALSE (slider.isInlineEditing());
}

TEST_F (InlineEdit, ReturnAppliesTheTypedValueAndHoldsIt)
{
    struct Case
    {
        const char* typed;
        double expected;
    };
    // Parsed as by getValueFromText: a comma decimal, a cut to hundredths, a clamp to 0..100, and
    // 50 kept for invalid or empty text.
    const Case cases[] = { { "12,5", 12.5 }, { "2.3", 2.3 },  { "1.239", 1.23 },
                           { "250", 100.0 }, { "abc", 50.0 }, { "", 50.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Reset each pass because an earlier case changes the value.
        slider.setValue (50.0, juce::dontSendNotification);
        auto* editor = open();
        ASSERT_NE (editor, nullptr);
        type (*editor, c.typed, juce::KeyPress (juce::KeyPress::returnKey));

        EXPECT_EQ (slider.getValue(), c.expected);
        EXPECT_FALSE (slider.isInlineEditing());
        EXPECT_EQ (slider.getInlineLabel(), nullptr);
        EXPECT_EQ (slider.getNumChildComponents(), 0);
        EXPECT_EQ (slider.getValueAlpha(), 1.0f);
        // Return applies the value and shows it with the 1500 ms knob hold.
        EXPECT_EQ (slider.getTimerInterval(), 1500);
    }
}

TEST_F (InlineEdit, EscapeLeavesTheValueAndShowsItFor1500Ms)
{
    auto* editor = open();
    ASSERT_NE (editor, nullptr);
    type (*editor, "80", juce::KeyPress (juce::KeyPress::escapeKey));

    EXPECT_EQ (slider.getValue(), 50.0);
    EXPECT_FALSE (slider.isInlineEditing());
    EXPECT_EQ (slider.getValueAlpha(), 1.0f);
    EXPECT_EQ (slider.getTimerInterval(), 1500);
    // The end of the hold starts the knob fade, as it does after a release.
    slider.timerCallback();
    EXPECT_TRUE (slider.isKnobFadeRunning());
}

TEST_F (InlineEdit, ResetDiscardsAnOpenEditorWithoutApplyingIt)
{
    auto* editor = open();
    ASSERT_NE (editor, nullptr);
    editor->setText ("90", false);
    slider.resetValueDisplay();
    // The editor is removed without its text being parsed or applied.
    EXPECT_EQ (slider.getValue(), 50.0);
    EXPECT_EQ (slider.getNumChildComponents(), 0);
}

//==============================================================================
TEST (InteractiveSliderRender, KnobsWithReadoutsAndSliders)
{
    quor::ui::ZavVexaLookAndFeel knobLook;
    quor::ui::VerticalSliderLookAndFeel sliderLook (
        juce::ImageCache::getFromMemory (BinaryData::Quor_SLIDER_png, BinaryData::Quor_SLIDER_pngSize), 0.5f);
    const auto dark = juce::Colour (0xff202428);
    // A 1.5π sweep from 1.25π to 2.75π.
    const float arcStart = juce::MathConstants<float>::pi * 1.25f, arcEnd = juce::MathConstants<float>::pi * 2.75f;

    struct KnobCase
    {
        const char* name;
        const char* knobType;
        int size;
        float fontSize;
        juce::Colour text;
    };
    const KnobCase knobs[] = { { "big", "blueBig", 112, 26.0f, juce::Colours::white },
                               { "small", "whiteSmall", 64, 14.0f, juce::Colour (0xff0e3a64) } };

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.name);
        InteractiveSlider knob;
        knob.setLookAndFeel (&knobLook);
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setRotaryParameters (arcStart, arcEnd, true);
        knob.getProperties().set ("knob_type", k.knobType);
        knob.setRange (-20.0, 20.0);
        knob.setValue (-3.5);
        knob.setBounds (0, 0, k.size, k.size);
        knob.readoutFontSize = k.fontSize;
        knob.setColour (juce::Slider::textBoxTextColourId, k.text);

        // The 1x render with the readout hidden is kept for the pixel comparison; the 2x copies
        // are only saved.
        const auto hidden = quor::test::renderComponent (knob, 1.0f, dark);
        quor::test::saveRender (quor::test::renderComponent (knob, 2.0f, dark),
                                juce::String ("knob_") + k.name + "@2x");

        // Pressing shows the readout, and the render below is taken while the knob is still
        // pressed.
        knob.mouseDown (mouseEvent (knob, knob.getLocalBounds().getCentre().toFloat()));
        const auto shown = quor::test::renderComponent (knob, 1.0f, dark);
        quor::test::saveRender (quor::test::renderComponent (knob, 2.0f, dark),
                                juce::String ("knob_") + k.name + "_readout@2x");
        knob.mouseUp (mouseEvent (knob, knob.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys()));

        // The readout changes the middle band of the knob, and only while shown.
        int changed = 0;
        // Scans a band 12 rows tall through the middle three-fifths of the width, where the
        // readout sits, and counts pixels whose colour distance exceeds 40.
        for (int x = k.size / 5; x < k.size * 4 / 5; ++x)
            for (int y = k.size / 2 - 6; y < k.size / 2 + 6; ++y)
                if (quor::test::colourDistance (hidden.getPixelAt (x, y), shown.getPixelAt (x, y)) > 40)
                    ++changed;
        EXPECT_GT (changed, 10);
        knob.setLookAndFeel (nullptr);
    }

    juce::Component panel;
    panel.setBounds (0, 0, 60, 230);
    InteractiveSlider vertical;
    juce::Label label ({}, "drive");
    vertical.setLookAndFeel (&sliderLook);
    vertical.setSliderStyle (juce::Slider::LinearVertical);
    vertical.setColour (juce::Slider::trackColourId, juce::Colours::transparentBlack);
    vertical.showValueInKnob = false;
    vertical.readoutBold = true;
    vertical.readoutFontSize = 13.0f;
    vertical.setRange (0.0, 1.0);
    vertical.setValue (0.3);
    vertical.valueToText = [] (double v) { return juce::String (juce::roundToInt (v * 100.0)) + "%"; };
    vertical.setBounds (10, 10, 40, 180);
    label.setBounds (0, 196, 60, 24);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centred);
    panel.addAndMakeVisible (vertical);
    panel.addAndMakeVisible (label);
    // Attached once both are in the panel; the label shows the name first.
    vertical.attachValueLabel (&label);
    quor::test::saveRender (quor::test::renderComponent (panel, 2.0f, dark), "vertical_slider_name@2x");

    vertical.showValueWithHold(); // as after a typed value
    {
        ManualUiClock clock;
        // 12 ticks of 16 ms make 192 ms, past the 100 ms name fade-out and the 50 ms value fade-in
        // but within the hold. The clock lives only in this scope.
        for (int i = 0; i < 12; ++i)
        {
            clock.advance (16.0);
            vertical.timerCallback();
        }
    }
    // 0.3 × 100 = 30%.
    EXPECT_EQ (label.getText(), "30%");
    quor::test::saveRender (quor::test::renderComponent (panel, 2.0f, dark), "vertical_slider_value@2x");
    vertical.setLookAndFeel (nullptr);
}
} // namespace
