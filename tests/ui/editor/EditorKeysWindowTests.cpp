// Shortcut keys through the editor in a real window: letters typed into a field stay there.
#include "EditorFixture.h"
#include "support/WindowFocus.h"

using quor::test::EditorFixture;
using quor::test::partOf;
using quor::test::pumpMessages;
namespace ids = quor::ParamIds;

namespace
{
// Each test starts with the editor open in a temporary window that has the keyboard focus; if
// showing it fails, the test stops there.
struct ShownEditor : EditorFixture
{
    void SetUp() override
    {
        open();
        ASSERT_TRUE (quor::test::showWithFocus (*editor, juce::ComponentPeer::windowIsTemporary));
    }

    // The window comes off the desktop before the base class destroys the editor and processor.
    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        EditorFixture::TearDown();
    }

    // The key goes through the window's peer, as a real keystroke would, so focus decides who gets
    // it; the result says whether anyone handled it.
    bool press (juce::juce_wchar c) { return editor->getPeer()->handleKeyPress (juce::KeyPress (c, {}, c)); }
};

TEST_F (ShownEditor, LettersTypedIntoAValueLabelFireNoShortcut)
{
    part<quor::ui::BarButton> ("infoButton").setToggleState (true, juce::sendNotificationSync);
    auto& label = partOf<juce::Label> (*editor, "driveValueLabel");
    label.showEditor();
    auto* field = label.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    // Focus arrives through the window asynchronously, so messages are pumped until the field has
    // it.
    ASSERT_TRUE (quor::test::pumpUntil ([field] { return field->hasKeyboardFocus (true); }));
    field->setText ({}, false);

    // Visibility is read before the letters, so the check compares against this state rather than
    // assuming one.
    const bool infoShown = part ("infoPanel").isVisible();
    for (auto c : { 'b', 'i', 'g', 'a' })
        press (c);

    EXPECT_EQ (field->getText(), "biga");
    EXPECT_LT (raw (ids::bypassOn), 0.5f);
    EXPECT_EQ (part ("infoPanel").isVisible(), infoShown);
    EXPECT_FALSE (part ("v3Panel").isVisible());
    EXPECT_TRUE (processor->isActiveSlotA());

    // Once the field is gone, the same letter is a shortcut again.
    label.hideEditor (true);
    // The editor itself needs the focus for 'b' to reach its shortcut handling.
    editor->grabKeyboardFocus();
    pumpMessages (50);
    EXPECT_TRUE (press ('b'));
    EXPECT_GT (raw (ids::bypassOn), 0.5f);
}
} // namespace
