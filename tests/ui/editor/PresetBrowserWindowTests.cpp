// The preset callout and the name dialog in the editor's real window.
#include "EditorFixture.h"
#include "support/MessagePump.h"
#include "support/WindowFocus.h"
#include "ui/dialogs/DialogFunctions.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/PresetCalloutContent.h"

#include <gtest/gtest.h>

namespace
{
using quor::test::pumpMessages;

// Fixture that opens a real editor window with keyboard focus before each test and closes it
// after. The tests drive it the way a window system would, by sending mouse and key events to the
// editor's peer.
struct EditorWindow : testing::Test
{
    std::unique_ptr<QuorAudioProcessor> processor = std::make_unique<QuorAudioProcessor>();
    std::unique_ptr<QuorAudioProcessorEditor> editor;

    void SetUp() override
    {
        // The editor is built from a reference to `*processor`, so the processor must exist first
        // and must outlive the editor; TearDown keeps that order.
        editor = std::make_unique<QuorAudioProcessorEditor> (*processor);
        // An ASSERT in SetUp ends the test before its body runs if the window cannot be shown with
        // focus.
        ASSERT_TRUE (quor::test::showWithFocus (*editor, juce::ComponentPeer::windowHasTitleBar));

        // Let late focus events from the window manager settle before a test moves the focus.
        pumpMessages (300);
        // If the settling events left the focus elsewhere, the editor takes it back, so every test
        // starts with the focus inside the editor.
        if (! editor->hasKeyboardFocus (true))
            editor->grabKeyboardFocus();
    }

    void TearDown() override
    {
        // The editor goes before the processor it refers to.
        editor.reset();
        processor.reset();
        // A short pump lets messages posted during destruction run before the next test builds a
        // new window.
        pumpMessages (5);
    }

    // Clicks the way a window system reports it: a move with no buttons, a press with the left
    // button held, then a release. The timestamps are one millisecond apart so they increase.
    void clickAt (juce::Point<int> inEditor)
    {
        auto* peer = editor->getPeer();
        const auto pos = inEditor.toFloat();
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, {}, 0.0f, 0.0f, time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time + 1);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, {}, 0.0f, 0.0f, time + 2);
    }

    // The ID of the preset loaded in the active slot, as the processor stores it, for example
    // "Factory/Smooth".
    juce::String activeId() const { return processor->getSlotPresetPath (processor->activeSlot()); }
};

TEST_F (EditorWindow, TheCalloutOpensListsLoadsOnClickAndCloses)
{
    ASSERT_NE (editor->getPeer(), nullptr);
    // Pumping gives the callout time to be created and laid out before the test looks it up.
    editor->getPresetBrowser().togglePresetCallout();
    pumpMessages (40);

    auto* box = editor->getPresetBrowser().getPresetCallout();
    ASSERT_NE (box, nullptr);
    ZavDialog::PresetCalloutContent* content = nullptr;
    // The list content is found by type among the callout's children; if several match, the last
    // one wins.
    for (auto* child : box->getChildren())
        if (auto* c = dynamic_cast<ZavDialog::PresetCalloutContent*> (child))
            content = c;
    ASSERT_NE (content, nullptr);

    // Find "Smooth" and click it where it is on screen.
    auto& list = content->getListBox();
    const auto& rows = content->getVisibleRows();
    int smooth = -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == "Factory/Smooth")
            smooth = static_cast<int> (i);
    ASSERT_GE (smooth, 0);
    // The row is scrolled into view before its bounds are read, so the click lands on a visible
    // row. The centre is then converted from list coordinates to editor coordinates.
    list.scrollToEnsureRowIsOnscreen (smooth);
    pumpMessages (20);
    const auto rowCentre = list.getRowPosition (smooth, true).getCentre();
    clickAt (editor->getLocalPoint (&list, rowCentre));
    pumpMessages (80);

    // One click has to do three things: load the preset into the active slot, show its name padded
    // with a space on each side, and close the callout.
    EXPECT_EQ (activeId(), "Factory/Smooth");
    EXPECT_EQ (quor::test::partOf<quor::ui::BarButton> (*editor, "presetDisplay").getButtonText(), " Smooth ");
    EXPECT_EQ (editor->getPresetBrowser().getPresetCallout(), nullptr);
}

TEST_F (EditorWindow, TheNameFieldTakesTheKeysAndReturnSavesOnce)
{
    // Loading "Smooth" first prefills the name field, which is why the selection expected below is
    // (0, 6), the six characters of "Smooth".
    editor->getPresetBrowser().loadPreset ("Factory/Smooth");
    editor->getPresetBrowser().requestSavePreset();
    pumpMessages (40);

    auto* host = quor::test::frontDialogOf (*editor);
    ASSERT_NE (host, nullptr);
    auto* nameDialog = dynamic_cast<ZavDialog::PresetNameContent*> (host->getContent());
    ASSERT_NE (nameDialog, nullptr);
    // Each retry takes window focus back if it was lost and then checks whether the text field
    // itself holds the keyboard focus.
    EXPECT_TRUE (quor::test::pumpUntil (
        [&]
        {
            if (! editor->getPeer()->isFocused())
                editor->getPeer()->grabFocus();
            return nameDialog->textField.hasKeyboardFocus (false);
        }));
    EXPECT_EQ (nameDialog->textField.getHighlightedRegion(), juce::Range<int> (0, 6));

    auto* peer = editor->getPeer();
    // Each character is sent as a key press with no key code and no modifiers. Pumping after each
    // key lets the field process it.
    for (auto c : juce::String ("Bright Take"))
    {
        peer->handleKeyPress (juce::KeyPress (0, {}, c));
        pumpMessages (5);
    }
    // Shortcut letters typed here never reach the editor's commands.
    EXPECT_TRUE (processor->isActiveSlotA());
    EXPECT_EQ (nameDialog->textField.getText(), "Bright Take");

    // Return is pressed twice. The checks below expect one saved ID, one file and a closed dialog,
    // so the second press must not save again.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (80);

    EXPECT_EQ (activeId(), "User/Bright Take");
    EXPECT_TRUE (quor::test::openDialogsOf (*editor).empty());
    EXPECT_TRUE (processor->presetManager->userFolder.getChildFile ("Bright Take.zav").existsAsFile());
    // The saved file is removed so that it is not there when the test runs again.
    processor->presetManager->userFolder.getChildFile ("Bright Take.zav").deleteFile();
}
} // namespace
