// Real windows under a virtual display: focus, JUCE's own double-click detection and hover.
#include "ControlsRender.h"
#include "support/MessagePump.h"
#include "support/WindowFocus.h"
#include "ui/components/InteractiveSlider.h"
#include "ui/components/Palette.h"
#include "ui/components/ScHpfControl.h"

#include <gtest/gtest.h>

using quor::test::pumpMessages;
using quor::ui::InteractiveSlider;
using quor::ui::ScHpfControl;
namespace Palette = quor::ui::Palette;

namespace
{
/** A top-level window holding the controls under test. */
struct TestWindow : juce::Component
{
    // The window sits at (100, 100) and is 400 by 300. It goes on the desktop as a temporary
    // window and is brought to the front with the focus requested, so the mouse and key events
    // below reach a real peer.
    TestWindow()
    {
        setBounds (100, 100, 400, 300);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
        toFront (true);
    }

    // The peer is removed before the component is destroyed, so it does not outlive the window.
    ~TestWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    /** Sends a mouse event through the window's peer, as the windowing system would. */
    void sendMouse (juce::Point<int> localPos, juce::ModifierKeys mods)
    {
        // The global modifier state is set to match the event, so any code that asks for the
        // current modifiers sees the same buttons as the event.
        juce::ModifierKeys::currentModifiers = mods;
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, localPos.toFloat(), mods,
                                     juce::MouseInputSource::defaultPressure,
                                     juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    // A click is a press and then a release at the same point, with no move in between.
    void click (juce::Point<int> localPos)
    {
        sendMouse (localPos, juce::ModifierKeys::leftButtonModifier);
        sendMouse (localPos, juce::ModifierKeys());
    }

    void doubleClick (juce::Point<int> localPos)
    {
        // Messages are pumped between the two clicks so the first one is fully handled. The second
        // click, at the same point, is then left to JUCE's own double-click detection.
        click (localPos);
        pumpMessages (20);
        click (localPos);
    }

    ::testing::AssertionResult waitForFocus() { return quor::test::waitForWindowFocus (*this); }
};

/** Something else to give the focus to. */
struct FocusSink : juce::Component
{
    // A focusable component with no other behaviour, used only to pull the focus away from an open
    // editor.
    FocusSink() { setWantsKeyboardFocus (true); }
};

TEST (ControlsInAWindow, FocusLossDiscardsAnInlineEdit)
{
    TestWindow window;
    InteractiveSlider knob;
    FocusSink other;
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setRange (0.0, 100.0);
    knob.setValue (40.0);
    // The knob is 112 px square at (20, 20), so its centre is at (76, 76), where the double-clicks
    // land.
    knob.setBounds (20, 20, 112, 112);
    other.setBounds (200, 20, 100, 100);
    window.addAndMakeVisible (knob);
    window.addAndMakeVisible (other);
    ASSERT_TRUE (window.waitForFocus());

    window.doubleClick ({ 76, 76 });
    pumpMessages (50);
    ASSERT_TRUE (knob.isInlineEditing());
    auto* editor = knob.getInlineLabel()->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->hasKeyboardFocus (true));

    editor->insertTextAtCaret ("77");
    // Moving the focus to another component is what ends this edit, not a key.
    other.grabKeyboardFocus();
    pumpMessages (50);

    EXPECT_EQ (knob.getValue(), 40.0) << "a lost focus throws the typed text away";
    EXPECT_FALSE (knob.isInlineEditing());
    EXPECT_EQ (knob.getInlineLabel(), nullptr);
    EXPECT_EQ (knob.getValueAlpha(), 1.0f) << "the value shows, then fades";

    // The same editor applies on Return.
    window.doubleClick ({ 76, 76 });
    pumpMessages (50);
    ASSERT_TRUE (knob.isInlineEditing());
    editor = knob.getInlineLabel()->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // The test expects "12,5" to be read as 12.5, so a comma works as the decimal mark.
    editor->insertTextAtCaret ("12,5");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (50);
    EXPECT_EQ (knob.getValue(), 12.5);
    EXPECT_FALSE (knob.isInlineEditing());
}

TEST (ControlsInAWindow, ARealDoubleClickOnALinkedLabelKeepsItsEditorOpen)
{
    TestWindow window;
    InteractiveSlider slider;
    juce::Label label ({}, "drive");
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setRange (0.0, 100.0);
    slider.setValue (30.0);
    slider.showValueInKnob = false;
    // The slider covers x 40 to 80 and y 20 to 200. The label below it covers y 210 to 234, so
    // (60, 110) hits the slider and (60, 222) hits the label.
    slider.setBounds (40, 20, 40, 180);
    label.setBounds (20, 210, 80, 24);
    // The label opens its editor only on a double-click, and a loss of focus discards what was
    // typed.
    label.setEditable (false, true, true);
    // This hand-written handler pushes the label text into the slider synchronously when the
    // editor closes, so the slider holds the value at once.
    label.onEditorHide = [&]
    {
        // What the editor does with a typed value.
        slider.setValue (slider.getValueFromText (label.getText()), juce::sendNotificationSync);
        slider.showValueWithHold();
    };
    window.addAndMakeVisible (slider);
    window.addAndMakeVisible (label);
    slider.attachValueLabel (&label);
    ASSERT_TRUE (window.waitForFocus());

    // Touch the slider so that the name/value cross-fade runs, then double-click the label.
    window.click ({ 60, 110 });
    pumpMessages (30);
    // A non-zero label state shows that the name/value cross-fade started after the click. That is
    // the state the double-click below has to interrupt.
    ASSERT_NE (slider.getLabelState(), 0);
    window.doubleClick ({ 60, 222 });
    pumpMessages (20);
    ASSERT_TRUE (label.isBeingEdited());

    auto* editor = label.getCurrentTextEditor();
    editor->setText ({}, false);
    editor->insertTextAtCaret ("64");
    // The value changes from elsewhere while the editor is open. The checks below expect this
    // change not to overwrite the typed text or start a fade that closes the editor.
    slider.setValue (35.0); // automation meanwhile
    pumpMessages (400); // longer than every fade of the label

    ASSERT_TRUE (label.isBeingEdited()) << "the cross-fade closed the editor";
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "64");
    EXPECT_EQ (label.getAlpha(), 1.0f);
    EXPECT_EQ (slider.getLabelState(), 0);

    label.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (50);
    EXPECT_FALSE (label.isBeingEdited());
    EXPECT_EQ (slider.getValue(), 64.0);
    // After Return, the handler sets 64 and calls showValueWithHold, so the label state leaves 0
    // again.
    EXPECT_NE (slider.getLabelState(), 0) << "the typed value is shown in the label";
}

TEST (ControlsInAWindow, TheSidechainPillLightsUpUnderTheMouse)
{
    TestWindow window;
    // The getter and setter given to setCallbacks read and write the local frequency, so the test
    // can switch the control on by setting a non-zero value and can read what a drag writes.
    ScHpfControl control;
    float frequency = 0.0f;
    control.setBounds (20, 20, 128, 32);
    window.addAndMakeVisible (control);
    control.setCallbacks ([&] { return frequency; }, [&] (float hz) { frequency = hz; }, {}, {});
    ASSERT_TRUE (window.waitForFocus());

    const auto fillAfterFade = [&]
    {
        // The 250 pumps let any colour fade finish before the fill is read.
        pumpMessages (250);
        return control.getCurrentFill();
    };

    // (300, 200) is outside the control, which spans x 20 to 148 and y 20 to 52.
    window.sendMouse ({ 300, 200 }, {});
    EXPECT_EQ (fillAfterFade(), Palette::controlOff);

    // (84, 36) is the control's centre: 20 + 128 / 2 and 20 + 32 / 2.
    window.sendMouse ({ 84, 36 }, {});
    EXPECT_EQ (fillAfterFade(), Palette::buttonGrey) << "hovered while off";
    quor::test::saveRender (quor::test::renderComponent (control), "schpf_off_hover");

    frequency = 100.0f;
    control.valueChanged(); // as the editor passes on a parameter change
    // This literal colour is the hover fill for the on state. It differs from the off-state hover
    // fill, Palette::buttonGrey.
    EXPECT_EQ (fillAfterFade(), juce::Colour (0xff74c5bbu)) << "hovered while on";
    quor::test::saveRender (quor::test::renderComponent (control), "schpf_on_hover");

    window.sendMouse ({ 300, 200 }, {});
    EXPECT_EQ (fillAfterFade(), Palette::accentTeal);

    // A drag keeps the hover colour even when the mouse leaves the pill.
    window.sendMouse ({ 84, 36 }, juce::ModifierKeys::leftButtonModifier);
    window.sendMouse ({ 84 + 50, 36 + 100 }, juce::ModifierKeys::leftButtonModifier);
    // The expected value is 100 + (50 − 100) × 0.4 = 80 Hz, written as 0.4 times the 50 px moved
    // right minus the 100 px moved down.
    EXPECT_EQ (frequency, 100.0f + (50 - 100) * 0.4f);
    EXPECT_EQ (fillAfterFade(), juce::Colour (0xff74c5bbu));
    window.sendMouse ({ 84 + 50, 36 + 100 }, {});
    EXPECT_EQ (fillAfterFade(), Palette::accentTeal);
}
} // namespace
