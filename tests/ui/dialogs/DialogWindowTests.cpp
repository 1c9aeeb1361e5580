// Dialogs in a real window: focus, keys routed through the window's peer and mouse clicks,
// each answer closing the dialog from inside its own event handling.
#include "DialogTestEditor.h"
#include "support/MessagePump.h"
#include "support/WindowFocus.h"
#include "ui/dialogs/DialogFunctions.h"

#include <gtest/gtest.h>

namespace
{
using namespace ZavDialog;
using quor::test::pumpMessages;

// Shows the editor in a real titled window with keyboard focus. Keys and mouse events are then
// injected through its peer, which is the same route user input takes.
struct WindowFixture : testing::Test
{
    quor::test::DialogTestEditor editor;

    void SetUp() override
    {
        // ASSERT inside SetUp stops the test at once if the window cannot take focus.
        ASSERT_TRUE (quor::test::showWithFocus (editor, juce::ComponentPeer::windowHasTitleBar));

        // Let late focus events from the window manager settle before a test moves the focus.
        pumpMessages (300);
        // Passing true also counts focus held by a child, so focus already inside a dialog is not
        // taken away.
        if (! editor.hasKeyboardFocus (true))
            editor.grabKeyboardFocus();
    }

    juce::ComponentPeer& peer() { return *editor.getPeer(); }

    // Messages are pumped after the key so queued work, such as deleting a closed host, runs
    // before the test checks anything.
    void press (const juce::KeyPress& key)
    {
        peer().handleKeyPress (key);
        pumpMessages (30);
    }

    // Sends a move, a left-button press and a release at the centre of the target, converted into
    // editor coordinates. Each event is one millisecond after the last, so the peer treats them as
    // one ordered click.
    void clickOn (juce::Component& target)
    {
        const auto pos = editor.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, {}, 0.0f, 0.0f, time);
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time + 1);
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, {}, 0.0f, 0.0f, time + 2);
        pumpMessages (30);
    }

    // Returns the active host's content cast to the requested type. The result is null when no
    // host is open or the content is of another type.
    template <typename Content>
    Content* shown() const
    {
        auto* host = editor.activeHost();
        return host != nullptr ? dynamic_cast<Content*> (host->getContent()) : nullptr;
    }
};

// The SafePointer taken on the content becomes null once the closed host is really deleted, which
// shows that the dialog went away after the answer.
TEST_F (WindowFixture, TheNameFieldTakesFocusTypingReplacesAndReturnSavesOnce)
{
    ASSERT_NE (editor.getPeer(), nullptr);
    std::vector<std::pair<int, juce::String>> results;
    showPresetNameDialog (&editor, "Save Preset", "Enter a name for the new preset", "My Preset",
                          [&results] (int r, const juce::String& t) { results.emplace_back (r, t); });
    pumpMessages();

    juce::Component::SafePointer<PresetNameContent> content (shown<PresetNameContent>());
    ASSERT_NE (content.getComponent(), nullptr);
    EXPECT_TRUE (content->textField.hasKeyboardFocus (false));
    // "My Preset" has nine characters, so the range 0 to 9 means the whole name is selected and
    // the first typed letter replaces it.
    EXPECT_EQ (content->textField.getHighlightedRegion(), juce::Range<int> (0, 9));

    press (juce::KeyPress ('w', {}, 'W'));
    press (juce::KeyPress ('a', {}, 'a'));
    EXPECT_EQ (content->textField.getText(), "Wa");

    // The two Return presses have no pump between them. The second one therefore arrives while the
    // first close is still waiting for its deferred delete, and it must not produce a second
    // answer.
    peer().handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    peer().handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (50);

    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0], std::make_pair (1, juce::String ("Wa")));
    EXPECT_EQ (content.getComponent(), nullptr);
    EXPECT_EQ (editor.openDialogCount, 0);
}

// Covers both dialog kinds, each with its confirm and its cancel button. Confirm must answer 1 and
// cancel must answer 0, exactly once, and the dialog must close.
TEST_F (WindowFixture, EachButtonClickAnswersOnceAndCloses)
{
    struct Case
    {
        bool nameDialog, confirm;
    };

    for (const auto& c : { Case { false, true }, Case { false, false }, Case { true, true }, Case { true, false } })
    {
        SCOPED_TRACE (testing::Message() << (c.nameDialog ? "name dialog " : "confirm ") << c.confirm);
        std::vector<int> results;
        juce::Component* button = nullptr;
        juce::Component::SafePointer<juce::Component> content;

        if (c.nameDialog)
        {
            showPresetNameDialog (&editor, "Save Preset", "Hint", "Warm",
                                  [&results] (int r, const juce::String&) { results.push_back (r); });
            auto* dialog = shown<PresetNameContent>();
            ASSERT_NE (dialog, nullptr);
            content = dialog;
            button = c.confirm ? &dialog->confirmButton : &dialog->cancelButton;
        }
        else
        {
            showConfirmDialog (&editor, "Delete Preset", "Sure?", "Delete", "Cancel",
                               [&results] (int r) { results.push_back (r); });
            auto* dialog = shown<ConfirmContent>();
            ASSERT_NE (dialog, nullptr);
            content = dialog;
            button = c.confirm ? &dialog->okButton : &dialog->cancelButton;
        }

        pumpMessages();
        clickOn (*button);
        pumpMessages (50);

        EXPECT_EQ (results, std::vector<int> { c.confirm ? 1 : 0 });
        EXPECT_EQ (content.getComponent(), nullptr);
        EXPECT_EQ (editor.openDialogCount, 0);
    }
}

// Escape must answer 0 and Return must answer 1. The host has to hold focus first, because the
// peer delivers keys to the focused component.
TEST_F (WindowFixture, EscapeAndReturnAnswerAConfirmation)
{
    for (auto [key, expected] : { std::pair { juce::KeyPress::escapeKey, 0 }, { juce::KeyPress::returnKey, 1 } })
    {
        std::vector<int> results;
        showConfirmDialog (&editor, "Delete Preset", "Sure?", "Delete", "Cancel",
                           [&results] (int r) { results.push_back (r); });
        pumpMessages();
        ASSERT_TRUE (editor.activeHost() != nullptr && editor.activeHost()->hasKeyboardFocus (true));

        peer().handleKeyPress (juce::KeyPress (key));
        pumpMessages (50);

        EXPECT_EQ (results, std::vector<int> { expected });
        EXPECT_EQ (editor.openDialogCount, 0);
    }
}

// The name field uses Escape itself, so no answer is given and the dialog stays open. It stays
// open until the editor's destructor detaches it at the end of the test.
TEST_F (WindowFixture, EscapeInTheNameFieldKeepsTheDialogOpen)
{
    int answers = 0;
    showPresetNameDialog (&editor, "Save Preset", "Hint", "Warm", [&answers] (int, const juce::String&) { ++answers; });
    pumpMessages();
    press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (answers, 0);
    EXPECT_EQ (editor.openDialogCount, 1);
}
} // namespace
