/*
 * Tests the two dialog contents and the functions that show them. ConfirmContent and
 * PresetNameContent are first built directly to check their fixed sizes, child bounds, texts,
 * button flags and field colours. The DialogFlow fixture then opens them through showConfirmDialog
 * and showPresetNameDialog on a DialogTestEditor and answers through real button clicks and key
 * presses. It checks that the callback runs once with the right result, that the content is
 * deleted and that the editor's open count returns to zero. Deletion is deferred, so each answer
 * is followed by pumpMessages before the checks.
 */
#include "DialogTestEditor.h"
#include "support/MessagePump.h"
#include "ui/dialogs/DialogFunctions.h"

#include <gtest/gtest.h>

namespace
{
using namespace ZavDialog;
using quor::test::DialogTestEditor;
using quor::test::pumpMessages;

using Rect = juce::Rectangle<int>;

TEST (ConfirmContentLayout, PlacesHeaderMessageAndButtonsAt480By180)
{
    ConfirmContent two ("Delete Preset", "Sure?", "Delete", "Cancel");
    ASSERT_EQ (two.getBounds(), Rect (0, 0, 480, 180));

    // Prefix and title sit side by side, so their union is the header band: 12 in from each side
    // of 480 gives a width of 456.
    const auto header = two.prefixLabel.getBounds().getUnion (two.titleLabel.getBounds());
    EXPECT_EQ (header, Rect (12, 6, 456, 28));
    EXPECT_EQ (two.prefixLabel.getRight(), two.titleLabel.getX());
    EXPECT_GT (two.prefixLabel.getWidth(), 0);
    // The message band is inset 14 on each side, 480 - 28 = 452, and sits between the header and
    // the buttons.
    EXPECT_EQ (two.messageLabel.getBounds(), Rect (14, 46, 452, 68));
    // Two 128-wide buttons with a 20 gap take 276 pixels, centred in 480: (480 - 276) / 2 = 102,
    // and the second starts at 102 + 128 + 20 = 250.
    EXPECT_EQ (two.okButton.getBounds(), Rect (102, 136, 128, 32));
    EXPECT_EQ (two.cancelButton.getBounds(), Rect (250, 136, 128, 32));

    ConfirmContent one ("Invalid Name", "Text", "OK", "");
    EXPECT_FALSE (one.cancelButton.isVisible());
    // With the cancel button hidden, OK alone is centred: (480 - 128) / 2 = 176.
    EXPECT_EQ (one.okButton.getBounds(), Rect (176, 136, 128, 32));
}

TEST (ConfirmContentLayout, AVeryLongTitleTakesTheRestOfTheHeader)
{
    ConfirmContent shortTitle ("A", "", "", "");
    ConfirmContent longTitle (juce::String::repeatedString ("Long title ", 20), "", "", "");

    // A long title must not squeeze the prefix; it only stretches the title out to the header's
    // right edge at 480 - 12 = 468.
    EXPECT_EQ (longTitle.prefixLabel.getBounds(), shortTitle.prefixLabel.getBounds());
    EXPECT_EQ (longTitle.titleLabel.getRight(), 468);
}

TEST (ConfirmContentTexts, ShowsUpperCaseButtonsWithDefaults)
{
    struct Case
    {
        const char *ok, *cancel, *okShown, *cancelShown;
        bool cancelVisible;
    };
    // Empty texts fall back to OK and CANCEL. An empty cancel text hides the button even though
    // its shown text is CANCEL. A given text is shown upper-cased.
    const Case cases[] = {
        { "Delete", "Cancel", "DELETE", "CANCEL", true },
        { "Overwrite", "Cancel", "OVERWRITE", "CANCEL", true },
        { "OK", "", "OK", "CANCEL", false },
        { "", "", "OK", "CANCEL", false },
        { "", "No", "OK", "NO", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << '"' << c.ok << "\" / \"" << c.cancel << '"');
        ConfirmContent content ("T", "M", c.ok, c.cancel);
        EXPECT_EQ (content.okButton.getButtonText(), c.okShown);
        EXPECT_EQ (content.cancelButton.getButtonText(), c.cancelShown);
        EXPECT_EQ (content.cancelButton.isVisible(), c.cancelVisible);
        // Every case checks the same three styling flags on OK, whatever its text.
        EXPECT_TRUE (content.okButton.lightText && content.okButton.usesRolePalette && content.okButton.hoverToAccent);
    }

    ConfirmContent content ("Delete Preset", "line one\nline two", "Delete", "Cancel");
    EXPECT_EQ (content.prefixLabel.getText(), "Zavrin  |");
    EXPECT_EQ (content.titleLabel.getText(), "Delete Preset");
    EXPECT_EQ (content.messageLabel.getText(), "line one\nline two");
    // The message keeps its line break and is centred.
    EXPECT_EQ (content.messageLabel.getJustificationType(), juce::Justification (juce::Justification::centred));
}

TEST (PresetNameContentLayout, PlacesHeaderHintFieldAndButtonsAt640By224)
{
    PresetNameContent content ("Save Preset", "Enter a name for the new preset", "My Preset");
    ASSERT_EQ (content.getBounds(), Rect (0, 0, 640, 224));

    // The same layout rules at 640 wide: the header is 640 - 24 = 616, and the buttons start at
    // (640 - 276) / 2 = 182 and 182 + 148 = 330.
    EXPECT_EQ (content.prefixLabel.getBounds().getUnion (content.titleLabel.getBounds()), Rect (12, 6, 616, 36));
    EXPECT_EQ (content.hintLabel.getBounds(), Rect (12, 86, 616, 16));
    EXPECT_EQ (content.textField.getBounds(), Rect (24, 116, 592, 32));
    EXPECT_EQ (content.confirmButton.getBounds(), Rect (182, 180, 128, 32));
    EXPECT_EQ (content.cancelButton.getBounds(), Rect (330, 180, 128, 32));
    EXPECT_EQ (content.prefixLabel.getText(), "Zavrin |");
    EXPECT_EQ (content.confirmButton.getButtonText(), "CONFIRM");
    EXPECT_EQ (content.cancelButton.getButtonText(), "CANCEL");
}

TEST (PresetNameContentField, IsASingleCentredLineWithPinkSelectionAndCaret)
{
    PresetNameContent content ("Save Preset", "Hint", "My Preset");
    auto& field = content.textField;

    EXPECT_EQ (field.getText(), "My Preset");
    EXPECT_FALSE (field.isMultiLine());
    EXPECT_FALSE (field.getReturnKeyStartsNewLine());
    EXPECT_EQ (field.getPasswordCharacter(), 0);
    EXPECT_EQ (field.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (field.findColour (juce::TextEditor::highlightColourId).getARGB(), 0x42d368acu);
    EXPECT_EQ (field.findColour (juce::CaretComponent::caretColourId).getARGB(), 0xffd368acu);
    EXPECT_EQ (field.findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff2d2d2du);
    // Both outlines are fully transparent, so the field shows no border whether focused or not.
    EXPECT_EQ (field.findColour (juce::TextEditor::outlineColourId).getAlpha(), 0);
    EXPECT_EQ (field.findColour (juce::TextEditor::focusedOutlineColourId).getAlpha(), 0);

    PresetNameContent empty ("Save Preset", "Hint", "");
    // An empty proposal leaves the field empty.
    EXPECT_TRUE (empty.textField.isEmpty());
}

// The dialog functions, answered through the real buttons and keys.

struct DialogFlow : testing::Test
{
    DialogTestEditor editor;

    template <typename Content>
    Content* shownContent() const
    {
        // Null when no dialog is open; the dynamic_cast also gives null when the open dialog holds
        // the other content type, so one ASSERT_NE covers both.
        auto* host = editor.activeHost();
        return host != nullptr ? dynamic_cast<Content*> (host->getContent()) : nullptr;
    }
};

TEST_F (DialogFlow, ConfirmButtonsAndKeysReportAndClose)
{
    struct Case
    {
        const char* name;
        int expected;
        // Answers the shown dialog, either through its own buttons or through the host's key
        // handling.
        std::function<void (ConfirmContent&, EmbeddedDialogHost&)> answer;
    };
    const Case cases[] = {
        { "click DELETE", 1, [] (ConfirmContent& c, EmbeddedDialogHost&) { c.okButton.triggerClick(); } },
        { "click CANCEL", 0, [] (ConfirmContent& c, EmbeddedDialogHost&) { c.cancelButton.triggerClick(); } },
        { "Escape", 0,
          [] (ConfirmContent&, EmbeddedDialogHost& h) { h.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "Return", 1,
          [] (ConfirmContent&, EmbeddedDialogHost& h) { h.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<int> results;
        showConfirmDialog (&editor, "Delete Preset", "Sure?", "Delete", "Cancel",
                           [&results] (int r) { results.push_back (r); });

        // A SafePointer turns null once the content is deleted, which is how the test sees that
        // the dialog was torn down.
        juce::Component::SafePointer<ConfirmContent> content (shownContent<ConfirmContent>());
        ASSERT_NE (content.getComponent(), nullptr);
        // While shown, the host draws with the content's own look and feel.
        EXPECT_EQ (&editor.activeHost()->getLookAndFeel(), &content->dialogLookAndFeel);

        c.answer (*content, *editor.activeHost());
        // Closing and deletion are queued, so messages are pumped before the result and the
        // deletion are checked.
        pumpMessages();

        EXPECT_EQ (results, std::vector<int> { c.expected });
        EXPECT_EQ (content.getComponent(), nullptr);
        // Each case starts with no dialog open, so a count back at zero means this one closed.
        EXPECT_EQ (editor.openDialogCount, 0);
    }
}

TEST_F (DialogFlow, ADoubleClickAnswersOnce)
{
    int answers = 0;
    showConfirmDialog (&editor, "Overwrite Preset", "x", "Overwrite", "Cancel", [&answers] (int) { ++answers; });
    auto* content = shownContent<ConfirmContent>();
    ASSERT_NE (content, nullptr);

    // Two OK clicks and a cancel arrive before the queue runs; only the first answer counts.
    content->okButton.triggerClick();
    content->okButton.triggerClick();
    content->cancelButton.triggerClick();
    pumpMessages();

    EXPECT_EQ (answers, 1);
}

TEST_F (DialogFlow, NameDialogSelectsTheProposalAndTypingReplacesIt)
{
    std::vector<std::pair<int, juce::String>> results;
    showPresetNameDialog (&editor, "Save Preset", "Enter a name for the new preset", "My Preset",
                          [&results] (int r, const juce::String& t) { results.emplace_back (r, t); });

    auto* content = shownContent<PresetNameContent>();
    ASSERT_NE (content, nullptr);
    auto& field = content->textField;
    // The proposal "My Preset" is 9 characters and all of it is selected, so typing replaces it.
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 9));

    field.insertTextAtCaret ("A");
    EXPECT_EQ (field.getText(), "A");

    // Return in the field closes the dialog from inside the field's own key handling.
    EXPECT_TRUE (field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // A second Return after the dialog has answered is still consumed but yields no second result.
    EXPECT_TRUE (field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    pumpMessages();

    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].first, 1);
    EXPECT_EQ (results[0].second, "A");
    EXPECT_EQ (editor.openDialogCount, 0);
}

TEST_F (DialogFlow, NameDialogButtonsReportTheFieldText)
{
    for (auto confirm : { true, false })
    {
        std::vector<std::pair<int, juce::String>> results;
        showPresetNameDialog (&editor, "Save Preset", "Hint", "Smooth",
                              [&results] (int r, const juce::String& t) { results.emplace_back (r, t); });
        auto* content = shownContent<PresetNameContent>();
        ASSERT_NE (content, nullptr);

        (confirm ? content->confirmButton : content->cancelButton).triggerClick();
        pumpMessages();

        ASSERT_EQ (results.size(), 1u);
        // Both buttons report the field text, the proposal here, with 1 for confirm and 0 for
        // cancel.
        EXPECT_EQ (results[0].first, confirm ? 1 : 0);
        EXPECT_EQ (results[0].second, "Smooth");
    }
}

TEST_F (DialogFlow, EscapeInTheNameFieldDoesNotCancel)
{
    int answers = 0;
    showPresetNameDialog (&editor, "Save Preset", "Hint", "Warm", [&answers] (int, const juce::String&) { ++answers; });
    auto* content = shownContent<PresetNameContent>();
    ASSERT_NE (content, nullptr);

    // The field consumes Escape itself, so the key never reaches the host that would answer 0, and
    // the dialog stays open.
    EXPECT_TRUE (content->textField.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    pumpMessages();

    EXPECT_EQ (answers, 0);
    EXPECT_EQ (editor.openDialogCount, 1);
}

TEST_F (DialogFlow, AHandlerOpeningANoticeLeavesOnlyTheNotice)
{
    // The handler opens a one-button notice with no callback while the name dialog is still
    // closing.
    showPresetNameDialog (&editor, "Save Preset", "Hint", "a..b",
                          [this] (int, const juce::String&)
                          { showConfirmDialog (&editor, "Invalid Name", "text", "OK", "", {}); });
    shownContent<PresetNameContent>()->confirmButton.triggerClick();
    pumpMessages();

    // Only the notice is left open: the closing name dialog must not take the new one with it.
    ASSERT_EQ (editor.openDialogCount, 1);
    auto* notice = shownContent<ConfirmContent>();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->titleLabel.getText(), "Invalid Name");
    EXPECT_FALSE (notice->cancelButton.isVisible());
}

TEST (DialogFunctions, ShowNothingWithoutAnEditor)
{
    int answers = 0;
    showConfirmDialog (nullptr, "T", "M", "OK", "", [&answers] (int) { ++answers; });
    showPresetNameDialog (nullptr, "T", "H", "x", [&answers] (int, const juce::String&) { ++answers; });
    // The configure functions get null content and a null host too, and must call nothing back.
    configureConfirmContent (nullptr, nullptr, [&answers] (int) { ++answers; });
    configurePresetNameContent (nullptr, nullptr, [&answers] (int) { ++answers; });
    EXPECT_EQ (answers, 0);
}
} // namespace
