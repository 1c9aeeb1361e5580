/*
 * Tests how the open editor refreshes after parameter changes: the preset display's dirty mark,
 * the feedback window that a slot copy opens, deadlines read against a wrapping millisecond
 * counter, the texts, covers and backgrounds that switches drive, the stacking order that
 * refreshes must leave alone, the v3 panel's readout and allocation in parameterChanged. Each test
 * opens the editor through EditorFixture, moves parameters with setPlain and calls settle before
 * it reads the parts it checks. Tests that depend on time construct a ManualUiClock and advance it
 * by hand, so windows and deadlines expire only when the test says.
 */
#include "EditorFixture.h"

#include "support/AllocationCounter.h"
#include "ui/components/UiClock.h"

#include <thread>

using quor::test::EditorFixture;
using quor::test::partOf;
namespace ids = quor::ParamIds;

//==============================================================================
// The dirty mark of the preset display.

struct DirtyMark : EditorFixture, ::testing::WithParamInterface<bool>
{
    /** Moves threshold from the message thread or from a worker, as host automation does. */
    void automate (float plain)
    {
        // The test parameter picks the thread. With true, setPlain runs on a short-lived worker,
        // so the change arrives off the message thread as host automation can. With false it is
        // called directly.
        if (GetParam())
        {
            std::thread worker ([this, plain] { setPlain (ids::threshold, plain); });
            // Joining before returning keeps the captured this valid and makes sure the change is
            // done before the caller runs settle.
            worker.join();
        }
        else
        {
            setPlain (ids::threshold, plain);
        }
    }
};

TEST_P (DirtyMark, ShowsAfterOneChangeAndGoesWhenTheValueReturns)
{
    open();
    // This is the slot's stored value. Going back to exactly this value must clear the flag, so
    // the mark has to follow a comparison with the stored value, not just record that some change
    // happened.
    const float clean = raw (ids::threshold);
    // The display pads the name with spaces. In the dirty form, as the checks below show, an
    // asterisk and a space come before the trailing space.
    ASSERT_EQ (part<quor::ui::BarButton> ("presetDisplay").getButtonText(), " Default ");

    // 12 below the clean value is far from it, so the slot must count as changed after one move.
    automate (clean - 12.0f);
    settle();
    EXPECT_TRUE (processor->isSlotDirty (0));
    EXPECT_EQ (part<quor::ui::BarButton> ("presetDisplay").getButtonText(), " Default * ");

    automate (clean);
    settle();
    EXPECT_FALSE (processor->isSlotDirty (0));
    EXPECT_EQ (part<quor::ui::BarButton> ("presetDisplay").getButtonText(), " Default ");
}

// Runs the suite twice, with the cases named Message and Worker after the thread that moves the
// parameter.
INSTANTIATE_TEST_SUITE_P (FromThread, DirtyMark, ::testing::Values (false, true),
                          [] (const auto& info)
                          { return info.param ? std::string ("Worker") : std::string ("Message"); });

//==============================================================================
// The feedback window and the wrapping millisecond counter.

TEST_F (EditorFixture, FeedbackWindowHoldsBackContinuousChangesButNotSwitches)
{
    open();
    settle();
    // The clock starts at 5000 ms, and the window's end can only be reached through the explicit
    // advance below.
    quor::ui::ManualUiClock clock (5000);
    editor->handleCommandMessage (ZavDialog::cmdCopySlot); // copying a slot opens the window

    // Inside the window a continuous parameter such as mix posts no refresh, so the dirty mark
    // this change causes stays hidden.
    setPlain (ids::mix, 0.3f);
    EXPECT_FALSE (editor->isUpdatePending());
    EXPECT_FALSE (part<quor::ui::BarButton> ("presetDisplay").getButtonText().contains ("*"));

    // A switch is not held back: setting kneeHard to 1 schedules a refresh at once, even inside
    // the window.
    setPlain (ids::kneeHard, 1.0f);
    EXPECT_TRUE (editor->isUpdatePending());
    settle();
    EXPECT_EQ (partOf<juce::Button> (*editor, "kneeButton").getButtonText(), "hard");
    // The slot did change, yet the refresh that showed the switch left the dirty mark alone.
    ASSERT_TRUE (processor->isSlotDirty (0));
    EXPECT_FALSE (part<quor::ui::BarButton> ("presetDisplay").getButtonText().contains ("*"));

    // Moving 251 ms takes the clock past the window's end. The next continuous change posts a
    // refresh again, and that refresh finally shows the asterisk.
    clock.advance (251.0);
    setPlain (ids::mix, 0.6f);
    EXPECT_TRUE (editor->isUpdatePending());
    settle();
    EXPECT_TRUE (part<quor::ui::BarButton> ("presetDisplay").getButtonText().contains ("*"));
}

TEST_F (EditorFixture, DeadlinesSurviveTheCounterWrap)
{
    struct Row
    {
        const char* name;
        juce::uint32 start;
    };
    // These are the manual clock's start times. 0xffffff00 is 256 ms short of the 32-bit wrap.
    // 0x90000000 lies beyond half the range, so read as a signed 32-bit number it is negative.
    // 1000 is an ordinary early time.
    const Row rows[] = { { "beforeWrap", 0xffffff00u }, { "pastHalfRange", 0x90000000u }, { "early", 1000u } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        quor::ui::ManualUiClock clock (row.start);
        // Resetting before open() builds a new editor under this row's clock, so its never-set
        // deadlines are judged against this start.
        editor.reset();
        open();
        settle();
        auto& presets = editor->getPresetBrowser();

        // A deadline that was never set (a fresh editor's) must not look like one in the future.
        EXPECT_FALSE (presets.isCalloutReopenLocked());
        // Outside any window a continuous change schedules a refresh.
        setPlain (ids::mix, 0.31f);
        EXPECT_TRUE (editor->isUpdatePending());
        settle();

        editor->handleCommandMessage (ZavDialog::cmdCopySlot); // copying a slot opens the window
        // The callout lockout starts at the same moment the copy opens the feedback window, so
        // both deadlines are checked together.
        presets.startCalloutReopenLockout();
        setPlain (ids::mix, 0.32f);
        EXPECT_FALSE (editor->isUpdatePending());
        EXPECT_TRUE (presets.isCalloutReopenLocked());

        // 300 ms passes both deadlines. For the first row, 0xffffff00 + 300 is 2^32 + 44, so the
        // counter reads 44. The expiry check must not treat the deadline, which is numerically
        // larger, as still ahead.
        clock.advance (300.0); // across the wrap for the first row
        EXPECT_FALSE (presets.isCalloutReopenLocked());
        setPlain (ids::mix, 0.33f);
        EXPECT_TRUE (editor->isUpdatePending());
        settle();

        // Weeks later the expired deadlines stay expired.
        clock.advance (30.0 * 24 * 3600 * 1000);
        // 30 days is 2,592,000,000 ms, more than 2^31 (2,147,483,648). A plain wrapped difference
        // would put the old deadlines ahead again, yet both must still read as expired.
        EXPECT_FALSE (presets.isCalloutReopenLocked());
        setPlain (ids::mix, 0.34f);
        EXPECT_TRUE (editor->isUpdatePending());
        settle();
    }
}

//==============================================================================
// Switch refreshes.

TEST_F (EditorFixture, ModeBackgroundsFollowAutomation)
{
    open();
    // With a manual clock the overlays' fades do not run on their own, so the test reads fade.to,
    // the target each refresh sets.
    quor::ui::ManualUiClock clock;
    struct Row
    {
        float mode;
        float targets[3];
        const char* text;
    };
    // Plain mode values map to the names in reverse: 0 to three, up to 3 to zero. Only modes 1 to
    // 3 fully target one overlay: mode 1 the first, 2 the second, 3 the third. The rows run out of
    // order so each step changes the shown mode.
    const Row rows[] = { { 2.0f, { 0, 1, 0 }, "one" },
                         { 3.0f, { 0, 0, 1 }, "zero" },
                         { 1.0f, { 1, 0, 0 }, "two" },
                         { 0.0f, { 0, 0, 0 }, "three" } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.mode);
        setPlain (ids::mode, row.mode);
        settle();
        EXPECT_EQ (partOf<juce::Button> (*editor, "modeButton").getButtonText(), row.text);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ (part<quor::ui::ImageFadeOverlay> ("modeBackground" + juce::String (i + 1)).fade.to,
                             row.targets[i])
                << "entry " << i;
    }
}

namespace
{
/** Counts the moves among a component's children. */
struct ReorderCount : juce::ComponentListener
{
    // JUCE calls this when a child is added, removed or moves in the z-order, so any restacking
    // move raises the count.
    void componentChildrenChanged (juce::Component&) override { ++count; }
    int count = 0;
};
} // namespace

// Moving a part repaints where it stands, a hidden one's area too: a refresh that shows or hides
// nothing must move nothing.
TEST_F (EditorFixture, RefreshesThatShowOrHideNothingMoveNoPart)
{
    // Runs once with the info panel hidden and once with it shown, because which panel is shown
    // decides where the meter section is stacked.
    for (const bool infoShown : { false, true })
    {
        SCOPED_TRACE (infoShown ? "info panel shown" : "info panel hidden");
        // The property is set on the state before open() so the editor sees it when it is built.
        processor->apvts.state.setProperty ("uiInfoPanelVisible", infoShown, nullptr);
        open();
        settle();
        ReorderCount reorders;
        editor->addComponentListener (&reorders);

        // The threshold and several switches whose refreshes change texts, covers or backgrounds.
        // None of them is expected to show or hide a part.
        const std::pair<const char*, float> changes[] = {
            { ids::threshold, -30.0f }, { ids::mode, 2.0f },        { ids::trafoOn, 1.0f }, { ids::safeMode, 0.0f },
            { ids::dualMono, 1.0f },    { ids::autoRelease, 1.0f }, { ids::scHpf, 80.0f },  { ids::detectorPeak, 1.0f },
        };
        for (const auto& [id, plain] : changes)
        {
            setPlain (id, plain);
            settle();
        }

        editor->removeComponentListener (&reorders);
        EXPECT_EQ (reorders.count, 0);
        // Deleting the editor lets the next pass open a fresh one with the other stored panel
        // state.
        editor.reset();
    }
}

// A click's flash lies in the clicked control's parent, a panel or the header bar as well as the
// window; while it shows, refreshes must still find the window in order.
TEST_F (EditorFixture, RefreshesDuringAClickFlashMoveNoPart)
{
    // Each clicked control is paired with the parent the flash is expected in: the window itself,
    // the info panel or the header bar.
    const std::pair<const char*, const char*> clicks[] = {
        { "kneeButton", "the window" },
        { "safeButton", "infoPanel" },
        { "slotAButton", "headerBar" },
    };
    // The info panel is stored as visible so that safeButton, which sits inside it, can be
    // clicked.
    processor->apvts.state.setProperty ("uiInfoPanelVisible", true, nullptr);
    open();
    settle();

    for (const auto& [id, parent] : clicks)
    {
        SCOPED_TRACE (id);
        partOf<juce::Button> (*editor, id).triggerClick();
        settle();
        auto& flash = part<quor::ui::EphemeralOverlay> ("clickFlash");
        // Held where it is, so that it shows through every refresh below however slow the machine.
        flash.stopTimer();
        ASSERT_TRUE (flash.isVisible());
        // For the window case the flash's parent must be the editor itself. Otherwise the named
        // container is looked up.
        EXPECT_EQ (flash.getParentComponent(), juce::String (parent) == "the window" ? editor.get() : &part (parent));

        ReorderCount reorders;
        editor->addComponentListener (&reorders);
        // Moving detectorPeak 0, 1, 0 gives refreshes with real switch changes while the flash
        // stays up.
        for (const float peak : { 0.0f, 1.0f, 0.0f })
        {
            setPlain (ids::detectorPeak, peak);
            settle();
        }
        editor->removeComponentListener (&reorders);
        EXPECT_EQ (reorders.count, 0);

        // Still the frontmost part of its parent.
        EXPECT_EQ (flash.getParentComponent()->getChildren().getLast(), &flash);
        // Hiding the flash ends this row, so the next click starts with it hidden.
        flash.setVisible (false);
        settle();
    }
}

TEST_F (EditorFixture, SwitchesFollowAutomation)
{
    open();
    // Several switches are set before a single settle, so one refresh has to apply them all
    // together.
    setPlain (ids::autoRelease, 1.0f);
    setPlain (ids::detectorPeak, 0.0f);
    setPlain (ids::safeMode, 2.0f);
    setPlain (ids::dualMono, 1.0f);
    setPlain (ids::kneeHard, 1.0f);

    setPlain (ids::trafoOn, 0.0f);
    setPlain (ids::bypassOn, 1.0f);
    settle();

    auto& autoRelease = partOf<juce::Button> (*editor, "autoReleaseButton");
    auto& releaseKnob = partOf<juce::Slider> (*editor, "releaseKnob");
    auto& releaseCover = partOf (*editor, "releaseCover");
    EXPECT_EQ (autoRelease.getButtonText(), "auto");
    EXPECT_FALSE (releaseKnob.isEnabled());
    EXPECT_TRUE (releaseCover.isVisible());
    // While auto release disables the knob, the release cover is shown at alpha 0.4.
    EXPECT_FLOAT_EQ (releaseCover.getAlpha(), 0.4f);
    EXPECT_EQ (partOf<juce::Button> (*editor, "detectorButton").getButtonText(), "rms");
    EXPECT_EQ (part<quor::ui::BarButton> ("safeButton").getButtonText(), "AGGRO");
    // The limiter's choice index is also stored on the button as the modeIndex property, here 2.
    EXPECT_EQ (static_cast<int> (part<quor::ui::BarButton> ("safeButton").getProperties()["modeIndex"]), 2);
    EXPECT_EQ (part<quor::ui::BarButton> ("dualMonoButton").getButtonText(), "DUAL MONO");
    EXPECT_EQ (partOf<juce::Button> (*editor, "kneeButton").getButtonText(), "hard");
    EXPECT_FALSE (part<quor::ui::BarButton> ("trafoButton").getToggleState());
    EXPECT_TRUE (part ("bypassCover").isVisible());

    // Going back to manual release enables the knob again and hides the cover.
    setPlain (ids::autoRelease, 0.0f);
    settle();
    EXPECT_EQ (autoRelease.getButtonText(), "man");
    EXPECT_TRUE (releaseKnob.isEnabled());
    EXPECT_FALSE (releaseCover.isVisible());
}

TEST_F (EditorFixture, MonoBusesDisableTheDualMonoSwitch)
{
    // Mono input and output buses leave one channel. The dual mono switch is expected to read
    // MONO, be disabled and stay off, even though its parameter was set to 1 before opening.
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor->setBusesLayout (mono));
    setPlain (ids::dualMono, 1.0f);
    open();
    EXPECT_EQ (part<quor::ui::BarButton> ("dualMonoButton").getButtonText(), "MONO");
    EXPECT_FALSE (part<quor::ui::BarButton> ("dualMonoButton").isEnabled());
    EXPECT_FALSE (part<quor::ui::BarButton> ("dualMonoButton").getToggleState());
}

TEST_F (EditorFixture, AutoGainReadoutOnlyWhileTheV3PanelShows)
{
    open();
    quor::test::pumpMessages (450); // two turns of the editor's refresh timer
    // While the v3 panel is hidden, the refresh timer leaves the readout empty.
    EXPECT_TRUE (part<juce::Label> ("autoGainDebugLabel").getText().isEmpty());
    editor->handleCommandMessage (ZavDialog::cmdToggleV3Panel);
    ASSERT_TRUE (part ("v3Panel").isVisible());
    quor::test::pumpMessages (450);
    // Once the panel is shown, the label must match the processor's debug text exactly, and that
    // text must not be empty.
    EXPECT_EQ (part<juce::Label> ("autoGainDebugLabel").getText(), processor->getAutoGainDebugText());
    EXPECT_TRUE (part<juce::Label> ("autoGainDebugLabel").getText().isNotEmpty());
}

TEST_F (EditorFixture, ParameterChangedAllocatesNothing)
{
    // Allocation counting is not available in every build, so the test skips rather than fails
    // there.
    if (! quor::test::allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is unavailable under sanitizers";
    open();
    settle();
    const std::vector<juce::String> listened (quor::allParameterIds.begin(), quor::allParameterIds.end());
    editor->parameterChanged (listened.front(), 0.0f); // an update is now pending: no further message is posted
    ASSERT_TRUE (editor->isUpdatePending());

    // Counting starts only after the first pending update exists, so posting that one message is
    // not counted.
    quor::test::ScopedAllocationCounter counter;
    // Four rounds over every id, alternating 0 and 1, make each call carry a change. The whole
    // burst must allocate nothing while an update is already pending.
    for (int round = 0; round < 4; ++round)
        for (const auto& id : listened)
            editor->parameterChanged (id, static_cast<float> (round & 1));
    EXPECT_EQ (counter.count(), 0u);
}
