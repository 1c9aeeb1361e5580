// Keyboard focus in a real window: host automation must not pull focus out of a field the user
// is typing into.
#include "EditorFixture.h"
#include "support/WindowFocus.h"

#include <thread>

using quor::test::EditorFixture;
using quor::test::partOf;
namespace ids = quor::ParamIds;

namespace
{
struct ShownEditor : EditorFixture
{
    void show()
    {
        open();
        ASSERT_TRUE (quor::test::showWithFocus (*editor, juce::ComponentPeer::windowIsTemporary));
        // The window manager may still move the X focus about; let that settle first.
        quor::test::pumpMessages (500);
        // Asking the server whether the window has the focus can leave its focus event in Xlib's
        // queue, where nothing wakes JUCE's reader until X traffic comes; an idle editor makes
        // none. A round of automation repaints the window, so the event lands here and not in
        // the middle of the test.
        automateEverything();
    }

    void automateEverything()
    {
        std::thread host (
            [this]
            {
                for (int i = 0; i < 40; ++i)
                {
                    setPlain (ids::threshold, -10.0f - static_cast<float> (i % 20));
                    setPlain (ids::bypassOn, static_cast<float> (i & 1));
                    setPlain (ids::mode, static_cast<float> (i % 4));

                    setPlain (ids::autoRelease, static_cast<float> ((i / 2) & 1));
                }
            });
        host.join();
        quor::test::pumpMessages (300);
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        EditorFixture::TearDown();
    }
};
} // namespace

TEST_F (ShownEditor, AutomationLeavesAValueLabelEditOpen)
{
    // The shown info panel is brought to the front after every change.
    processor->apvts.state.setProperty ("uiInfoPanelVisible", true, nullptr);
    show();

    auto& label = partOf<juce::Label> (*editor, "driveValueLabel");
    label.showEditor();
    auto* field = label.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    ASSERT_TRUE (field->hasKeyboardFocus (true));
    field->insertTextAtCaret ("40");

    automateEverything();

    ASSERT_EQ (label.getCurrentTextEditor(), field) << "the edit was closed";
    EXPECT_TRUE (field->hasKeyboardFocus (true));
    EXPECT_EQ (field->getText(), "40");

    // Return commits what was typed: 40 %.
    field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    quor::test::pumpMessages (50);
    EXPECT_EQ (label.getCurrentTextEditor(), nullptr);
    auto& drive = partOf<juce::Slider> (*editor, "driveSlider");
    EXPECT_NEAR (drive.valueToProportionOfLength (drive.getValue()), 0.4, 1.0e-6);
}

TEST_F (ShownEditor, TheInfoPanelTakesTheFocusOnlyWhenNothingInsideItHasIt)
{
    processor->apvts.state.setProperty ("uiInfoPanelVisible", true, nullptr);
    show();

    // Focus inside the panel stays where it is.
    juce::TextButton probe ("probe");
    part ("infoPanel").addAndMakeVisible (probe);
    probe.grabKeyboardFocus();
    ASSERT_TRUE (probe.hasKeyboardFocus (false));
    automateEverything();
    EXPECT_TRUE (probe.hasKeyboardFocus (false));
    part ("infoPanel").removeChildComponent (&probe);
}
