// Key routing through a real window: the key listener sits on the top component, as on the editor,
// and sees only keys that the focused component did not use.
#include "support/MessagePump.h"
#include "support/WindowFocus.h"
#include "ui/dialogs/InfoKeyListener.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Mirrors the editor's layout: a text field, a plain focusable child, and a text field holding a
// focusable child. The key listener is attached to the top component, and received records the
// commands sent to it.
struct EditorStandIn : juce::Component
{
    EditorStandIn()
    {
        setWantsKeyboardFocus (true);
        setSize (400, 200);

        field.setBounds (10, 10, 200, 24);
        addAndMakeVisible (field);

        plainChild.setWantsKeyboardFocus (true);
        plainChild.setBounds (10, 50, 50, 50);
        addAndMakeVisible (plainChild);

        inner.setWantsKeyboardFocus (true);
        inner.setBounds (0, 0, 10, 10);
        fieldWithChild.addAndMakeVisible (inner);
        fieldWithChild.setBounds (10, 110, 200, 24);
        addAndMakeVisible (fieldWithChild);

        // Null predicates keep the shortcuts always on.
        listener = std::make_unique<ZavDialog::InfoKeyListener> (*this, nullptr, nullptr);
        addKeyListener (listener.get());
    }

    // The listener is removed in the destructor body because the unique_ptr member is destroyed
    // before the Component base. Without this, the base would keep a pointer to a deleted
    // listener.
    ~EditorStandIn() override { removeKeyListener (listener.get()); }

    void handleCommandMessage (int commandId) override { received.push_back (commandId); }

    juce::TextEditor field;
    juce::Component plainChild;
    juce::TextEditor fieldWithChild;
    juce::Component inner;
    std::unique_ptr<ZavDialog::InfoKeyListener> listener;
    std::vector<int> received;
};

class KeyRouting : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (quor::test::showWithFocus (editor, juce::ComponentPeer::windowHasTitleBar)); }

    void focus (juce::Component& c) { ASSERT_TRUE (quor::test::takeKeyboardFocus (c)); }

    // Returns whether the peer reports that some component or listener used the key.
    bool press (juce::juce_wchar c) { return editor.getPeer()->handleKeyPress (juce::KeyPress (c, {}, c)); }

    EditorStandIn editor;
};

TEST_F (KeyRouting, LettersTypeIntoAFocusedTextFieldAndFireNothing)
{
    ASSERT_NO_FATAL_FAILURE (focus (editor.field));

    for (auto c : { 'b', 'a', 'g' })
        press (c);

    EXPECT_EQ (editor.field.getText(), "bag");
    EXPECT_TRUE (editor.received.empty());

    // Asked directly, the listener declines too.
    EXPECT_FALSE (editor.listener->keyPressed (juce::KeyPress ('b', {}, 'b'), &editor.field));
    EXPECT_TRUE (editor.received.empty());
}

// The inner component is not a text field itself. The listener still declines, because any focus
// inside a text field counts as typing.
TEST_F (KeyRouting, FocusInsideATextFieldCountsAsTyping)
{
    ASSERT_NO_FATAL_FAILURE (focus (editor.inner));

    EXPECT_FALSE (editor.listener->keyPressed (juce::KeyPress ('b', {}, 'b'), &editor.inner));
    EXPECT_TRUE (editor.received.empty());
}

// The loop runs once with the top component focused and once with the plain child focused. 'b' is
// a table shortcut and 'e' is not, so only one command may arrive per focus.
TEST_F (KeyRouting, KeysUnusedByTheFocusedChildReachTheListener)
{
    for (auto* target : { static_cast<juce::Component*> (&editor), &editor.plainChild })
    {
        editor.received.clear();
        ASSERT_NO_FATAL_FAILURE (focus (*target));

        EXPECT_TRUE (press ('b'));
        EXPECT_FALSE (press ('e'));
        EXPECT_EQ (editor.received, std::vector<int> { 65235 });
    }
}
} // namespace
