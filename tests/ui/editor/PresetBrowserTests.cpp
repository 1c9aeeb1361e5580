// The editor's preset browser and its save and delete flows, against a preset root of its own.
#include "EditorFixture.h"
#include "presets/PresetTestSupport.h"
#include "support/MessagePump.h"
#include "ui/components/UiClock.h"
#include "ui/dialogs/DialogFunctions.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/PresetCalloutContent.h"

#include <gtest/gtest.h>

namespace
{
using quor::test::pumpMessages;
using Row = ZavDialog::PresetCalloutRow;

struct PresetBrowser : testing::Test
{
    // Declared first, so it is destroyed after the processor and editor, and the preset root
    // outlives everything that reads it.
    quor::test::ScopedConfigHome home;
    std::unique_ptr<QuorAudioProcessor> processor;
    std::unique_ptr<QuorAudioProcessorEditor> editor;

    juce::File root() const { return home.presetRoot(); }
    juce::File user() const { return root().getChildFile ("User"); }

    // A fatal assertion here stops SetUp, and gtest then skips the test body, so no test runs
    // against a root missing a factory file.
    void SetUp() override
    {
        // Factory presets are installed once per process; this root gets its own copies.
        for (const auto* name : quor::test::factoryPresetNames())
        {
            const juce::String fileName = juce::String (name) + ".zav";
            ASSERT_TRUE (quor::PresetManager::installFactoryPreset (
                fileName, root().getChildFile ("Factory").getChildFile (fileName), true));
        }
        // The User folder starts empty, so the list holds only the 20 factory presets until a test
        // writes more.
        user().createDirectory();
    }

    void open()
    {
        // The processor is built only here, after the test has written its files, so its preset
        // scan sees them.
        processor = std::make_unique<QuorAudioProcessor>();
        // This checks that the processor picked up the scoped root rather than some other preset
        // folder.
        ASSERT_EQ (processor->presetManager->rootFolder, root());
        editor = std::make_unique<QuorAudioProcessorEditor> (*processor);
    }

    void TearDown() override
    {
        // The editor was built on `*processor`, so it goes first; the pump then lets queued
        // messages run before the next test.
        editor.reset();
        processor.reset();
        pumpMessages (5);
    }

    void writeUserPreset (const juce::String& relativePath)
    {
        // The path is relative to the root, not to User, so "Loose.zav" lands beside the Factory
        // and User folders.
        const auto file = root().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        // Every written preset is a copy of the installed Smooth, so it is always a loadable file;
        // this needs SetUp to have installed Smooth first.
        ASSERT_TRUE (file.replaceWithText (root().getChildFile ("Factory/Smooth.zav").loadFileAsString()));
    }

    quor::ui::BarButton& part (const juce::String& id) const
    {
        return quor::test::partOf<quor::ui::BarButton> (*editor, id);
    }

    /** Where a part lies in the editor. */
    juce::Rectangle<int> inEditor (const juce::String& id) const
    {
        auto& c = part (id);
        // This converts the part's bounds from its own coordinates into the editor's, the space
        // the call-out box's bounds are compared in.
        return editor->getLocalArea (&c, c.getLocalBounds());
    }

    ::PresetBrowser& presets() const { return editor->getPresetBrowser(); }

    /** The preset id the active slot holds. */
    juce::String activeId() const { return processor->getSlotPresetPath (processor->activeSlot()); }

    /** The state document the host would store now. */
    std::unique_ptr<juce::XmlElement> hostState() const
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        // `getXmlFromBinary` yields null if the block does not hold an XML state.
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    }

    /** Gives both slots `id` as their preset id. */
    void holdInBothSlots (const juce::String& id)
    {
        // Setting both slots means the active slot holds `id` whichever slot it is.
        for (int slot = 0; slot < 2; ++slot)
            processor->setSlotPresetPath (slot, id);
    }

    std::vector<juce::String> listedIds() const
    {
        std::vector<juce::String> ids;
        // The ids come back in list order, the same order that "<" and ">" step through in the
        // tests below.
        for (const auto& e : presets().getPresetList())
            ids.push_back (e.id);
        return ids;
    }

    ZavDialog::PresetCalloutContent* callout() const
    {
        // This is null while the list is closed; the content is found among the box's children by
        // type, and is null if none matches.
        auto* box = presets().getPresetCallout();
        if (box == nullptr)
            return nullptr;
        for (auto* child : box->getChildren())
            if (auto* content = dynamic_cast<ZavDialog::PresetCalloutContent*> (child))
                return content;
        return nullptr;
    }

    template <typename Content>
    Content* dialog() const
    {
        auto* host = quor::test::frontDialogOf (*editor);
        // A front dialog of another type also yields null, so `dialog<T>()` answers whether a T is
        // on top.
        return host != nullptr ? dynamic_cast<Content*> (host->getContent()) : nullptr;
    }

    /** The notice or question shown now, as "title|message", or empty. */
    juce::String shownQuestion() const
    {
        auto* content = dialog<ZavDialog::ConfirmContent>();
        // Joining title and message with "|" lets one expectation check both.
        return content != nullptr ? content->titleLabel.getText() + "|" + content->messageLabel.getText()
                                  : juce::String();
    }

    void answerQuestion (bool ok)
    {
        auto* content = dialog<ZavDialog::ConfirmContent>();
        ASSERT_NE (content, nullptr);
        (ok ? content->okButton : content->cancelButton).triggerClick();
        pumpMessages();
    }

    /** Runs the save flow up to the name dialog and answers it with `name`. */
    void saveAs (const juce::String& name)
    {
        presets().requestSavePreset();
        pumpMessages();
        auto* nameDialog = dialog<ZavDialog::PresetNameContent>();
        ASSERT_NE (nameDialog, nullptr);
        // The text is set without notifying listeners; the confirm click then takes whatever the
        // field holds.
        nameDialog->textField.setText (name, juce::dontSendNotification);
        nameDialog->confirmButton.triggerClick();
        pumpMessages();
    }
};

TEST_F (PresetBrowser, ListsTheFactoryPresetsInOneFolderOfTwentyFourRows)
{
    open();
    // The list holds the 20 factory presets sorted with "808 Texture" first, while the rows below
    // show "Default" ahead of it and mark it current, because nothing has been loaded yet.
    ASSERT_EQ (presets().getPresetList().size(), 20u);
    EXPECT_EQ (presets().getPresetList().front().id, "Factory/808 Texture");

    presets().openPresetCallout();
    pumpMessages (40); // the box is put back at its place 1 and 30 ms after opening
    auto* content = callout();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getNumRows(), 24);
    // The expected height of 400 is less than the 680 that 24 rows would need at the 28-per-row
    // pitch used in CollapsedFoldersStayCollapsedAndLeaveTheHeight.
    EXPECT_EQ (content->getHeight(), 400);
    // The box spans from the left edge of "<" to the right edge of ">" and sits 6 pixels below the
    // preset display.
    const auto left = inEditor ("previousPresetButton").getX();
    EXPECT_EQ (presets().getPresetCallout()->getBounds(),
               juce::Rectangle<int> (left, inEditor ("presetDisplay").getBottom() + 6,
                                     inEditor ("nextPresetButton").getRight() - left, 400));

    const auto& rows = content->getVisibleRows();
    EXPECT_EQ (rows[0].type, Row::folderHeader);
    EXPECT_EQ (rows[0].text, "FACTORY");
    EXPECT_EQ (rows[1].text, "Default");
    EXPECT_TRUE (rows[1].isCurrent);
    EXPECT_EQ (rows[2].text, "808 Texture");
    // Delete is off because the current preset is a factory one.
    EXPECT_FALSE (content->isDeleteEnabled());
    // The display keeps its highlight for as long as the list is open.
    EXPECT_TRUE (part ("presetDisplay").highlightLocked);

    presets().closePresetCallout();
    EXPECT_EQ (presets().getPresetCallout(), nullptr);
}

TEST_F (PresetBrowser, AListThatClosesByItselfIsForgottenAndOpensAgain)
{
    // JUCE dismisses a call-out by itself, on a click elsewhere or when the host's window loses
    // the foreground; the editor hears of it only while the box is being deleted.
    open();
    presets().openPresetCallout();
    pumpMessages (40);
    auto* box = presets().getPresetCallout();
    ASSERT_NE (box, nullptr);

    // `dismiss` takes effect through the message loop, which is why the pump comes before the
    // checks.
    box->dismiss();
    pumpMessages (40);
    EXPECT_EQ (presets().getPresetCallout(), nullptr);
    // The browser must drop its pointer to the box and unlock the highlight, or the next open
    // would find a stale box.
    EXPECT_FALSE (part ("presetDisplay").highlightLocked);

    presets().openPresetCallout();
    pumpMessages (40);
    EXPECT_NE (presets().getPresetCallout(), nullptr);
    presets().closePresetCallout();
}

TEST_F (PresetBrowser, GroupsUserFoldersAndListsOnlyLoadableFiles)
{
    writeUserPreset ("User/Drums/Kick.zav");
    writeUserPreset ("User/Warm.zav");
    writeUserPreset ("Loose.zav"); // a bare id means the User folder: not listed
    writeUserPreset ("User/Shouty.ZAV"); // the loader would look for Shouty.ZAV.zav: not listed
    writeUserPreset ("User/Quiet.ZAV.zav"); // listed as User/Quiet.ZAV, which resolves to itself
    writeUserPreset ("User/Spaced .zav"); // the id loses its trailing space to the loader: not listed
    open();

    const auto ids = listedIds();
    EXPECT_NE (std::find (ids.begin(), ids.end(), "User/Drums/Kick"), ids.end());
    EXPECT_NE (std::find (ids.begin(), ids.end(), "User/Quiet.ZAV"), ids.end());
    for (const auto& id : ids)
    {
        EXPECT_FALSE (id.containsIgnoreCase ("Shouty")) << id;
        EXPECT_FALSE (id.containsIgnoreCase ("Loose")) << id;
        EXPECT_FALSE (id.containsIgnoreCase ("Spaced")) << id;
    }
    // That is the 20 factory presets plus Kick, Warm and Quiet.ZAV.
    EXPECT_EQ (ids.size(), 20u + 3u);

    // Every listed id loads its own file, also when "<" and ">" step onto it.
    for (const auto& id : ids)
    {
        SCOPED_TRACE (id.toStdString());
        EXPECT_EQ (processor->presetManager->resolvePresetFile (id), root().getChildFile (id + ".zav"));
    }
    // Starting from the last id, each step of ">" wraps to the first and then visits every id in
    // list order, ending back on the last.
    presets().loadPreset (ids.back());
    for (const auto& id : ids)
    {
        presets().stepPreset (+1);
        EXPECT_EQ (activeId(), id);
    }

    presets().openPresetCallout();
    auto* content = callout();
    ASSERT_NE (content, nullptr);
    juce::StringArray shown;
    for (const auto& row : content->getVisibleRows())
        shown.add (row.text);
    EXPECT_EQ (shown[0], "FACTORY");
    EXPECT_TRUE (shown.contains ("USER"));
    EXPECT_TRUE (shown.contains ("Kick"));
    EXPECT_TRUE (shown.contains ("Quiet.ZAV"));
    EXPECT_FALSE (shown.contains ("Loose"));
    // This count is taken straight after opening, with no pump, unlike the first test.
    EXPECT_EQ (content->getNumRows(), 1 + 20 + 1 + 3 + 3);
    presets().closePresetCallout();
}

TEST_F (PresetBrowser, SteppingWrapsBothWaysAndTellsCaseVariantsApart)
{
    writeUserPreset ("User/Warm.zav");
    writeUserPreset ("User/warm.zav");
    open();
    const auto ids = listedIds();
    // That is 20 factory presets plus the two case variants, which count as separate ids.
    ASSERT_EQ (ids.size(), 22u);

    presets().loadPreset (ids.back());
    presets().stepPreset (+1);
    EXPECT_EQ (activeId(), ids.front());
    presets().stepPreset (-1);
    EXPECT_EQ (activeId(), ids.back());

    // Both case variants are visited and ">" leaves the pair.
    std::vector<juce::String> visited;
    // With factory ids first, ids[19] is the last factory preset, ids[20] and ids[21] are the
    // variants, and the third step wraps to ids[0].
    presets().loadPreset (ids[19]);
    for (int i = 0; i < 3; ++i)
    {
        presets().stepPreset (+1);
        visited.push_back (activeId());
    }
    EXPECT_EQ (visited, (std::vector<juce::String> { ids[20], ids[21], ids[0] }));

    // An id missing from the list steps from "Default", which the display shows for it.
    const auto defaultAt = std::find (ids.begin(), ids.end(), "Factory/Default") - ids.begin();
    // A position above 0 keeps `defaultAt - 1` inside the list.
    ASSERT_GT (defaultAt, 0);
    holdInBothSlots ("User/Gone");
    presets().updatePresetDisplay();
    // The display pads the name with a space on each side.
    EXPECT_EQ (part ("presetDisplay").getButtonText(), " Default ");
    presets().stepPreset (+1);
    EXPECT_EQ (activeId(), ids[static_cast<size_t> (defaultAt + 1)]);
    // The previous step replaced the missing id, so it is set again before stepping back.
    holdInBothSlots ("User/Gone");
    presets().stepPreset (-1);
    EXPECT_EQ (activeId(), ids[static_cast<size_t> (defaultAt - 1)]);
}

TEST_F (PresetBrowser, AFolderLinkLoopCannotHangTheScan)
{
    writeUserPreset ("User/Warm.zav");
    // This creates User/Loop as a link to the root itself, so following it would descend into User
    // again without end.
    ASSERT_TRUE (root().createSymbolicLink (user().getChildFile ("Loop"), true));
    open();

    const auto ids = listedIds();
    // 20 factory presets plus Warm: nothing reachable through the link adds entries.
    EXPECT_EQ (ids.size(), 21u);
}

TEST_F (PresetBrowser, TheCalloutReopenLockoutSurvivesTheCounterWrap)
{
    // The clock drives the time the browser sees; it starts 300 ms before the 32-bit counter
    // wraps.
    quor::ui::ManualUiClock clock (0xffffffffu - 300u);
    open();

    presets().togglePresetCallout();
    EXPECT_NE (presets().getPresetCallout(), nullptr);
    clock.advance (250);
    presets().togglePresetCallout(); // the lockout ends past the counter's wrap
    EXPECT_EQ (presets().getPresetCallout(), nullptr);

    // The list was closed 250 ms after the start, 50 ms before the wrap; this toggle comes 150 ms
    // after that close, at 99 past the wrap, and is refused.
    clock.advance (150);
    presets().togglePresetCallout();
    EXPECT_EQ (presets().getPresetCallout(), nullptr);

    // At 230 ms after the close (179 past the wrap) the lockout is over and the list opens.
    clock.advance (80);
    presets().togglePresetCallout();
    EXPECT_NE (presets().getPresetCallout(), nullptr);
}

TEST_F (PresetBrowser, TheListOpensJustBeforeTheCounterWraps)
{
    // No lockout was ever started: no moment of the counter may refuse the list, whichever way it is opened.
    for (const auto start : { 0xffffffffu - 100u, 0xffffffffu, 0u })
    {
        SCOPED_TRACE (start);
        quor::ui::ManualUiClock clock (start);
        open();

        presets().togglePresetCallout();
        EXPECT_NE (presets().getPresetCallout(), nullptr);
        presets().closePresetCallout();

        // A click on the display is a second way to open the list; the pump lets the click take
        // effect.
        part ("presetDisplay").triggerClick();
        pumpMessages();
        EXPECT_NE (presets().getPresetCallout(), nullptr);
        presets().closePresetCallout();

        // Each start gets a fresh processor and editor, torn down as in TearDown, so no state
        // carries into the next start.
        editor.reset();
        processor.reset();
        pumpMessages (5);
    }
}

TEST_F (PresetBrowser, CollapsedFoldersStayCollapsedAndLeaveTheHeight)
{
    for (auto* name : { "A", "B", "C" })
        writeUserPreset (juce::String ("User/") + name + ".zav");
    open();

    presets().openPresetCallout();
    ASSERT_NE (callout(), nullptr);
    // The header row is copied, so it stays usable across the later `callout()` lookups.
    const auto factoryHeader = callout()->getVisibleRows().front();
    ASSERT_EQ (factoryHeader.text, "FACTORY");
    callout()->toggleFolder (factoryHeader);
    presets().closePresetCallout();

    presets().openPresetCallout();
    ASSERT_NE (callout(), nullptr);
    // With Factory collapsed there are 8 rows, and at 28 pixels each plus 8 the box is 232 pixels
    // high, well under 400.
    EXPECT_EQ (callout()->getNumRows(), 2 + 3 + 3);
    EXPECT_EQ (presets().getPresetCallout()->getHeight(), 8 * 28 + 8);
}

TEST_F (PresetBrowser, LoadingKeepsTheBypassAndABypassedSignalStaysDry)
{
    open();
    processor->prepareToPlay (48000.0, 256);
    auto* bypass = processor->apvts.getParameter (quor::ParamIds::bypassOn);
    bypass->setValueNotifyingHost (1.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // A fixed seed makes the noise, and so any failure, the same on every run.
    juce::Random random (1234);
    auto runBlock = [&]
    {
        juce::AudioBuffer<float> dry (2, 256);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                dry.setSample (c, i, random.nextFloat() - 0.5f);
        // Each block is fresh noise, kept as `dry` so the processed output can be compared against
        // it sample by sample.
        buffer.makeCopyOf (dry);
        processor->processBlock (buffer, midi);
        auto maxDifference = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                maxDifference = std::max (maxDifference, std::abs (buffer.getSample (c, i) - dry.getSample (c, i)));
        // A result of exactly 0.0f means the output matched the input bit for bit.
        return maxDifference;
    };

    // 200 blocks of 256 at 48 kHz is just over a second of audio.
    for (int i = 0; i < 200; ++i) // well past the bypass fade
        runBlock();
    ASSERT_EQ (runBlock(), 0.0f);

    for (auto* id : { "Factory/Crunchy Mess", "Factory/I Like It Hot" })
    {
        SCOPED_TRACE (id);
        presets().loadPreset (id); // the files hold bypassOn 0
        // The bypass stays on although the loaded file says off, and the four blocks that follow
        // stay bit-exact.
        EXPECT_GT (bypass->getValue(), 0.5f);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (runBlock(), 0.0f);
    }

    bypass->setValueNotifyingHost (0.0f);
    // With the bypass off, a load leaves it off.
    presets().loadPreset ("Factory/Smooth");
    EXPECT_LT (bypass->getValue(), 0.5f);
    processor->releaseResources();
}

TEST_F (PresetBrowser, AMissingPresetFallsBackToDefault)
{
    writeUserPreset ("User/Warm.zav");
    open();
    presets().loadPreset ("Factory/Smooth");
    user().getChildFile ("Warm.zav").deleteFile();
    // Warm was listed at open but is gone now, so the load falls back to Factory/Default.
    presets().loadPreset ("User/Warm");

    EXPECT_EQ (activeId(), "Factory/Default");
    EXPECT_EQ (part ("presetDisplay").getButtonText(), " Default ");
}

TEST_F (PresetBrowser, ALoadWithoutEvenTheDefaultFileShowsDefault)
{
    writeUserPreset ("User/Warm.zav");
    open();
    presets().loadPreset ("User/Warm");
    // The threshold is read after a real load, so an unchanged value later shows that the failed
    // load changed no parameter.
    const auto threshold = processor->apvts.getRawParameterValue (quor::ParamIds::threshold)->load();
    ASSERT_TRUE (user().getChildFile ("Warm.zav").deleteFile());
    ASSERT_TRUE (root().getChildFile ("Factory/Default.zav").deleteFile());

    // This state is taken after the first load, so the second, failed load is checked against the
    // slot's current id and flags.
    const auto stateBefore = hostState();
    presets().loadPreset ("User/Warm");
    EXPECT_EQ (part ("presetDisplay").getButtonText(), " Default ");
    EXPECT_EQ (processor->apvts.getRawParameterValue (quor::ParamIds::threshold)->load(), threshold);

    // Only the shown id falls back: nothing was loaded, so the slot keeps its id, in the host
    // state too.
    EXPECT_EQ (activeId(), "User/Warm");
    const auto stateAfter = hostState();
    ASSERT_NE (stateAfter, nullptr);
    for (auto* attribute : { "presetAPath", "presetA", "dirtyA" })
        EXPECT_EQ (stateAfter->getStringAttribute (attribute), stateBefore->getStringAttribute (attribute))
            << attribute;
    EXPECT_EQ (stateAfter->getStringAttribute ("presetAPath"), "User/Warm");
    presets().updatePresetDisplay();
    EXPECT_EQ (part ("presetDisplay").getButtonText(), " Default ") << "a later refresh keeps it";
}

TEST_F (PresetBrowser, TheDisplayFollowsAStateTheHostRestoresWhileItIsOpen)
{
    open();
    presets().loadPreset ("Factory/Smooth");
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    // This state came from a processor that had loaded Smooth; a fresh processor starts on
    // Default.
    editor.reset();
    processor.reset();

    open();
    ASSERT_EQ (part ("presetDisplay").getButtonText(), " Default ");
    processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // The host restores the state while the editor is open, and the pump gives the editor time to
    // follow it.
    pumpMessages (100);
    EXPECT_EQ (part ("presetDisplay").getButtonText(), " Smooth ");
    EXPECT_EQ (activeId(), "Factory/Smooth");
}

TEST_F (PresetBrowser, TheNameDialogProposesANameFromThePresetLoaded)
{
    writeUserPreset ("User/Warm.zav");
    open();

    // Default and an empty id both propose "My Preset"; any other preset proposes its own name
    // without the folder.
    for (auto [id, proposal] : { std::pair<const char*, const char*> { "Factory/Default", "My Preset" },
                                 { "Factory/Smooth", "Smooth" },
                                 { "User/Warm", "Warm" },
                                 { "", "My Preset" } })
    {
        SCOPED_TRACE (id);
        holdInBothSlots (id);
        presets().requestSavePreset();
        pumpMessages();
        auto* nameDialog = dialog<ZavDialog::PresetNameContent>();
        ASSERT_NE (nameDialog, nullptr);
        EXPECT_EQ (nameDialog->titleLabel.getText(), "Save Preset");
        EXPECT_EQ (nameDialog->hintLabel.getText(), "Enter a name for the new preset");
        EXPECT_EQ (nameDialog->textField.getText(), proposal);
        nameDialog->cancelButton.triggerClick();
        pumpMessages();
        // A cancel closes the name dialog and opens nothing in its place.
        EXPECT_TRUE (quor::test::openDialogsOf (*editor).empty());
    }
}

TEST_F (PresetBrowser, SavingLoadsTheNewPresetCleanAndListsIt)
{
    open();
    presets().loadPreset ("Factory/Smooth");
    saveAs ("  My   Mix. ");

    // The typed "  My   Mix. " was saved as "My Mix": outer spaces trimmed, the run of spaces cut
    // to one, the trailing dot dropped.
    EXPECT_TRUE (user().getChildFile ("My Mix.zav").existsAsFile());
    EXPECT_EQ (activeId(), "User/My Mix");
    EXPECT_EQ (processor->getSlotPresetPath (processor->activeSlot()), "User/My Mix");
    EXPECT_EQ (part ("presetDisplay").getButtonText(), " My Mix ");
    EXPECT_TRUE (quor::test::openDialogsOf (*editor).empty());

    const auto ids = listedIds();
    EXPECT_NE (std::find (ids.begin(), ids.end(), "User/My Mix"), ids.end());
}

TEST_F (PresetBrowser, InvalidNamesShowTheInvalidNameNoticeAndWriteNothing)
{
    open();
    const juce::String expected = "Invalid Name|That preset name is not valid on macOS/Windows. Remove reserved "
                                  "characters or trailing dots/spaces.";

    for (auto* name : { "CON", "***", "a..b", "   " })
    {
        SCOPED_TRACE (name);
        saveAs (name);
        EXPECT_EQ (shownQuestion(), expected);
        answerQuestion (true);
        EXPECT_TRUE (quor::test::openDialogsOf (*editor).empty());
    }

    // No file was written directly in User for any of the rejected names.
    EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (PresetBrowser, AnExistingNameAsksBeforeOverwriting)
{
    writeUserPreset ("User/Warm.zav");
    open();
    // Warm is a copy of Smooth, so after it is overwritten with Default's state its text differs.
    const auto before = user().getChildFile ("Warm.zav").loadFileAsString();
    presets().loadPreset ("Factory/Default");

    saveAs ("Warm");
    EXPECT_EQ (shownQuestion(), "Overwrite Preset|\"Warm\" already exists. Overwrite it?");
    answerQuestion (false);
    // Cancelling the overwrite leaves both the active id and the file as they were.
    EXPECT_EQ (activeId(), "Factory/Default");
    EXPECT_EQ (user().getChildFile ("Warm.zav").loadFileAsString(), before);

    saveAs ("Warm");
    answerQuestion (true);
    EXPECT_EQ (activeId(), "User/Warm");
    EXPECT_NE (user().getChildFile ("Warm.zav").loadFileAsString(), before);
    EXPECT_TRUE (quor::test::openDialogsOf (*editor).empty());
}

TEST_F (PresetBrowser, AFailedSaveShowsItsNotice)
{
    open();
    // User is replaced by a plain file, so the save cannot create its folder.
    ASSERT_TRUE (user().deleteRecursively());
    ASSERT_TRUE (user().replaceWithText ("not a folder"));

    saveAs ("Fresh");
    EXPECT_EQ (shownQuestion(), "Preset Folder Error|The preset folder could not be created.");
    // The failed save leaves Default active.
    EXPECT_EQ (activeId(), "Factory/Default");
}

TEST_F (PresetBrowser, DeleteRefusesFactoryAndEmptyIds)
{
    struct Case
    {
        const char* id;
        // Only the last case deletes the Factory folder; the cases share one root, so earlier
        // cases still find it.
        bool emptyRoot; // only an empty list shows an empty id as it is
        const char* text;
    };
    for (const auto& c : { Case { "Factory/Smooth", false, "Factory presets cannot be deleted." },
                           Case { "Loose", false, "Factory presets cannot be deleted." }, // shown as Default
                           Case { "", true, "No preset selected. Select a preset to delete." } })
    {
        SCOPED_TRACE (c.id);
        if (c.emptyRoot)
            ASSERT_TRUE (root().getChildFile ("Factory").deleteRecursively());
        open();
        // A bare "Loose" is not in the list, so the browser treats it as Default, which is a
        // factory preset.
        holdInBothSlots (c.id);
        presets().requestDeleteCurrentPreset();
        pumpMessages();
        EXPECT_EQ (shownQuestion(), juce::String ("Delete Preset|") + c.text);
        answerQuestion (true);
        // After the empty-root case, Smooth's file no longer exists, so it is not checked there.
        if (! c.emptyRoot)
            EXPECT_TRUE (root().getChildFile ("Factory/Smooth.zav").existsAsFile());
        editor.reset();
        processor.reset();
    }
}

TEST_F (PresetBrowser, DeletingTheCurrentUserPresetLoadsDefault)
{
    writeUserPreset ("User/Warm.zav");
    open();
    presets().loadPreset ("User/Warm");

    presets().requestDeleteCurrentPreset();
    pumpMessages();
    // The message breaks the line before the quoted name.
    EXPECT_EQ (shownQuestion(), "Delete Preset|Are you sure you want to permanently delete\n\"Warm\"?");
    // Cancelling the delete keeps the file.
    answerQuestion (false);
    EXPECT_TRUE (user().getChildFile ("Warm.zav").existsAsFile());

    presets().requestDeleteCurrentPreset();
    pumpMessages();
    answerQuestion (true);

    EXPECT_FALSE (user().getChildFile ("Warm.zav").existsAsFile());
    // Deleting the current preset loads Default and drops the deleted id from the list.
    EXPECT_EQ (activeId(), "Factory/Default");
    const auto ids = listedIds();
    EXPECT_EQ (std::find (ids.begin(), ids.end(), "User/Warm"), ids.end());
    EXPECT_TRUE (quor::test::openDialogsOf (*editor).empty());
}

TEST_F (PresetBrowser, AFailedDeleteSaysSoAndChangesNothing)
{
    writeUserPreset ("User/Warm.zav");
    open();
    presets().loadPreset ("User/Warm");
    presets().requestDeleteCurrentPreset();
    pumpMessages();
    // The question is already showing when the file disappears, so the confirmed delete fails.
    user().getChildFile ("Warm.zav").deleteFile(); // gone behind the editor's back

    answerQuestion (true);
    EXPECT_EQ (shownQuestion(), "Delete Preset|Delete failed.");
    // After the failed delete the slot keeps its id.
    EXPECT_EQ (activeId(), "User/Warm");
}
} // namespace
