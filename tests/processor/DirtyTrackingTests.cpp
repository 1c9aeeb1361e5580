/*
 * Tests how the processor marks a preset slot dirty: a slot is dirty when a tracked parameter's
 * display text differs from the text its stored baseline would show. The fixture registers a
 * change listener and takes baselines for both slots, then pumps messages and zeroes the count. As
 * a result, each test's counts reflect only its own edits. Other tests check the heap-free
 * comparison text against a juce::String reference rule, the suppression window across a
 * millisecond-counter wrap, and parsing and capture of the baseline signature text.
 */
#include "processor/DirtyTracking.h"
#include "processor/PluginProcessor.h"

#include "parameters/ParameterTable.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace ids = quor::ParamIds;

using namespace quor;

namespace
{
// Counts change messages delivered to a listener.
struct ChangeCounter : juce::ChangeListener
{
    int count = 0;
    // Counts one per delivered message; tests compare exact counts only after pumpMessages has
    // run.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

using quor::test::pumpMessages;

// Each test starts with baselines for slots 0 and 1 and slot 0 active, so slot 0 follows live
// edits.
struct DirtyTrackingTest : ::testing::Test
{
    QuorAudioProcessor processor;
    ChangeCounter changes;

    void SetUp() override
    {
        processor.addChangeListener (&changes);
        // Both baselines are taken before the count is reset, and the pump delivers any messages
        // this setup caused so they cannot leak into a test's counts.
        processor.ensureBaseline (0);
        processor.ensureBaseline (1);
        pumpMessages();
        changes.count = 0;
    }
    void TearDown() override { processor.removeChangeListener (&changes); }

    void set (const char* id, float value)
    {
        // The value is given in real units and converted to the parameter's normalised range, and
        // the notifying setter lets the processor's listeners see the change.
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
};

// The reference text rule, built with juce::String as a reader would write it.
juce::String referenceText (const juce::String& id, const juce::NormalisableRange<float>& range, double v)
{
    // Formats with a fixed number of decimals and replaces a negative-zero result, so a tiny
    // negative value prints "0.0" rather than "-0.0".
    auto fixed = [] (double x, int decimals)
    {
        auto s = juce::String (x, decimals);
        if (s == "-0.0")
            return juce::String ("0.0");
        if (s == "-0.00")
            return juce::String ("0.00");
        return s;
    };
    auto whole = [] (double x) { return juce::String (juce::roundToInt (x)); };
    // n is the value's normalised position clamped to 0..1; detail, mix and drive are shown from
    // this position rather than from the raw value.
    const auto n = juce::jlimit (0.0, 1.0, (double) range.convertTo0to1 ((float) v));

    const bool inputOrOutput = id == ids::inputGain || id == ids::outputGain;
    // Gains and threshold show one decimal, with anything closer than 0.05 to zero shown as 0.0,
    // so 0.04 reads "0.0" and 0.06 reads "0.1".
    if (inputOrOutput || id == ids::threshold)
        return fixed (std::abs (v) < 0.05 ? 0.0 : v, 1);
    if (id == ids::releaseMs)
        return whole (std::abs (v) < 0.05 ? 0.0 : v);
    // Detail shows its normalised position scaled to 0..6 with two decimals, so the midpoint of
    // its range reads "3.00".
    if (id == ids::detail)
        return fixed (n * 6.0, 2);
    // Mix and drive show their normalised position as a whole percentage, so a position of 0.5
    // reads "50".
    if (id == ids::mix || id == ids::drive)
        return whole (n * 100.0);
    // Output filters read OFF at the snapped off end, at or below 0 Hz for the high-pass and at or
    // above 20001 Hz for the low-pass; otherwise they read the rounded value.
    if (id == ids::outputHpf)
        return snapOutputHpfHz ((float) v) <= 0.0f ? juce::String ("OFF") : whole (v);
    if (id == ids::outputLpf)
        return snapOutputLpfHz ((float) v) >= 20001.0f ? juce::String ("OFF") : whole (v);
    if (id == ids::scHpf)
    {
        // A rounded value of 0 or less reads "Off"; otherwise the value is capped at 241 and
        // offset by 9, so 1 reads "10" and 300 reads "250".
        const auto k = juce::roundToInt (v);
        return k <= 0 ? juce::String ("Off") : juce::String (juce::jmin (k, 241) + 9);
    }
    const bool tone = id == ids::tilt || id == ids::depth;
    // Tilt, depth and clarity show two decimals; every other parameter falls through to a whole
    // number.
    if (tone || id == ids::clarity)
        return fixed (v, 2);
    return whole (v);
}
} // namespace

// The audio-thread comparison builds its texts without the heap; it must say exactly what the
// String-based rule says, for every tracked parameter over its whole range.
TEST (ComparisonText, MatchesStringRuleOverEverySweep)
{
    QuorAudioProcessor processor;
    for (int index = 0; index < numTrackedParameters; ++index)
    {
        const juce::String id = trackedParameterIds[index];
        SCOPED_TRACE (id);
        const auto& range = processor.apvts.getParameter (id)->getNormalisableRange();
        // 20001 evenly spaced normalised points cover each parameter's whole range, both ends
        // included.
        for (int step = 0; step <= 20000; ++step)
        {
            const auto normalised = (float) step / 20000.0f;
            const auto v = (double) range.convertFrom0to1 (normalised);
            // The fast text must match the reference rule and parameterDisplayText, so the dirty
            // check compares exactly what the display shows.
            const auto fast = makeComparisonText (index, &range, v);
            ASSERT_EQ (fast.toString(), referenceText (id, range, v)) << "at " << v;
            ASSERT_EQ (parameterDisplayText (processor.apvts, id, v), fast.toString());
        }
        // Values around rounding edges and signed zero.
        for (double v : { -0.049, -0.05, -0.0, 0.004, 0.005, 0.006, 0.045, 0.05, 0.055, 0.5, 1.5, 2.5, 9.5, 20000.5 })
            ASSERT_EQ (makeComparisonText (index, &range, v).toString(), referenceText (id, range, v)) << "at " << v;
    }
}

TEST (ComparisonText, RoundToStep)
{
    // 0.25 / 0.1 rounds to 3 steps, and 3 × 0.1 in double is 0.30000000000000004; the negative
    // case mirrors it, going to -3 steps rather than -2.
    EXPECT_DOUBLE_EQ (roundToStep (0.25, 0.1), 0.30000000000000004);
    EXPECT_DOUBLE_EQ (roundToStep (-0.25, 0.1), -0.30000000000000004);
    // A zero, negative or infinite step returns the value unchanged, and a NaN value stays NaN.
    EXPECT_EQ (roundToStep (3.7, 0.0), 3.7);
    EXPECT_EQ (roundToStep (3.7, -1.0), 3.7);
    EXPECT_TRUE (std::isnan (roundToStep (NAN, 1.0)));
    EXPECT_EQ (roundToStep (3.7, INFINITY), 3.7);
}

TEST_F (DirtyTrackingTest, FollowsDisplayTexts)
{
    // Each nearby value shows the same text as its clean value, and each changed value shows a
    // different one. For example, inputGain 0.04 prints "0.0" like 0, while 0.06 prints "0.1";
    // tilt 0.004 prints "0.00" and 0.006 prints "0.01".
    const struct
    {
        const char* id;
        float clean, nearby, changed;
    } rows[] = {
        { ids::inputGain, 0.0f, 0.04f, 0.06f },
        { ids::tilt, 0.0f, 0.004f, 0.006f },
        // A filter's first step is the step from off.
        { ids::outputHpf, 0.0f, 9.0f, 10.0f },
        { ids::threshold, -18.0f, -18.04f, -17.9f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.id);
        set (r.id, r.nearby);
        EXPECT_FALSE (processor.isSlotDirty (0));
        set (r.id, r.changed);
        EXPECT_TRUE (processor.isSlotDirty (0));
        EXPECT_FALSE (processor.isSlotDirty (1)) << "only the active slot follows the live values";
        // Going back to the clean value clears the flag, so dirtiness is a fresh comparison each
        // time, not a latch.
        set (r.id, r.clean);
        EXPECT_FALSE (processor.isSlotDirty (0));
    }
}

TEST_F (DirtyTrackingTest, BypassNeverDirtiesAndNoBaselineNeverDirty)
{
    // Turning bypass on leaves slot 0 clean.
    processor.apvts.getParameter (ids::bypassOn)->setValueNotifyingHost (1.0f);
    EXPECT_FALSE (processor.isSlotDirty (0));

    QuorAudioProcessor fresh;
    // A slot with no baseline reports clean whatever the live values are.
    fresh.apvts.getParameter (ids::inputGain)->setValueNotifyingHost (0.9f);
    EXPECT_FALSE (fresh.slotHasBaseline (0));
    EXPECT_FALSE (fresh.isSlotDirty (0));
}

TEST_F (DirtyTrackingTest, OneNotificationPerBurst)
{
    // Three edits from another thread flip the flag dirty, clean and dirty again, yet only one
    // message arrives after the pump. The later return to clean brings the count to 2.
    std::thread automation (
        [this]
        {
            set (ids::inputGain, 3.0f); // dirty
            set (ids::inputGain, 0.0f); // clean again
            set (ids::inputGain, 5.0f); // dirty
        });
    automation.join();
    pumpMessages();
    EXPECT_EQ (changes.count, 1);

    set (ids::inputGain, 0.0f);
    pumpMessages();
    EXPECT_EQ (changes.count, 2);
}

// Listeners hear of a flag that flipped, never of every tracked move.
TEST_F (DirtyTrackingTest, MessagesOnlyWhenTheFlagFlips)
{
    // 0.04 keeps the baseline text and sends nothing. Further edits while the slot is already
    // dirty add no message, and only the return to clean sends the second.
    const struct
    {
        const char* id;
        float value;
        bool dirty;
        int messages;
    } steps[] = {
        { ids::inputGain, 0.04f, false, 0 }, // shows the same text as the baseline
        { ids::inputGain, 3.0f, true, 1 },   { ids::inputGain, 4.0f, true, 1 },  { ids::mix, 0.5f, true, 1 },
        { ids::mix, 1.0f, true, 1 },         { ids::inputGain, 0.0f, false, 2 }, { ids::inputGain, 0.0f, false, 2 },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (testing::Message() << s.id << " " << s.value);
        set (s.id, s.value);
        // Pumping after each step lets any pending message arrive before the count is compared.
        pumpMessages();
        EXPECT_EQ (processor.isSlotDirty (0), s.dirty);
        EXPECT_EQ (changes.count, s.messages);
    }
}

TEST_F (DirtyTrackingTest, NoMessageAfterReleaseOrDestruction)
{
    set (ids::inputGain, 3.0f);
    // After releaseResources, the pending dirty notification from the edit above is not delivered.
    processor.releaseResources();
    pumpMessages();
    EXPECT_EQ (changes.count, 0);

    ChangeCounter other;
    {
        QuorAudioProcessor doomed;
        doomed.addChangeListener (&other);
        doomed.ensureBaseline (0);
        doomed.apvts.getParameter (ids::mix)->setValueNotifyingHost (0.1f);
        doomed.removeChangeListener (&other);
    }
    // The second processor is destroyed before the pump, so nothing queued by its mix edit may
    // reach the listener afterwards.
    pumpMessages();
    EXPECT_EQ (other.count, 0);
}

TEST_F (DirtyTrackingTest, SuppressionWindowIgnoresChanges)
{
    // While the window is open, edits leave the slot clean; clearDirtySuppression closes it at
    // once, and the next change dirties the slot.
    processor.suppressDirtyTracking();
    EXPECT_TRUE (processor.isDirtyTrackingSuppressed());
    set (ids::inputGain, 6.0f);
    EXPECT_FALSE (processor.isSlotDirty (0));
    processor.clearDirtySuppression();
    EXPECT_FALSE (processor.isDirtyTrackingSuppressed());
    set (ids::inputGain, 7.0f);
    EXPECT_TRUE (processor.isSlotDirty (0));
}

namespace
{
// The value the injected counter returns; the test moves time only by assigning it.
juce::uint32 fakeNow = 0;
juce::uint32 fakeCounter() { return fakeNow; }
} // namespace

// The millisecond counter wraps every 49.7 days; the window must survive the wrap and a
// deadline of 0 must always mean "none".
TEST (DirtySuppression, SurvivesCounterWrap)
{
    QuorAudioProcessor processor;
    // Time for this processor now advances only when fakeNow changes; the real counter is put back
    // at the end of the test.
    processor.setMillisecondCounterForTesting (&fakeCounter);

    // Two starts sit just below the 32-bit wrap, so the deadline lands past zero. For 0xFFFFFFF0,
    // start + 200 wraps to 184 and must still read as past the deadline.
    for (juce::uint32 start : { 0x7FFFFF00u, 0xFFFFFF00u, 0xFFFFFFF0u, 0u, 5u })
    {
        SCOPED_TRACE (start);
        fakeNow = start;
        processor.clearDirtySuppression();
        EXPECT_FALSE (processor.isDirtyTrackingSuppressed());

        processor.suppressDirtyTracking();
        // The window lasts 200 counter ticks: suppressed at offsets 0 to 199 and over at 200.
        for (juce::uint32 t : { 0u, 1u, 100u, 199u })
        {
            fakeNow = start + t;
            EXPECT_TRUE (processor.isDirtyTrackingSuppressed()) << t;
        }
        fakeNow = start + 200;
        EXPECT_FALSE (processor.isDirtyTrackingSuppressed());

        // A later call raises the deadline across the wrap; an earlier one never lowers it.
        fakeNow = start + 150;
        // Re-arming at +150 moves the deadline to +350; re-arming at +100 would set +300, which is
        // earlier, so it is ignored and the window still ends at +350.
        processor.suppressDirtyTracking();
        fakeNow = start + 100;
        processor.suppressDirtyTracking();
        fakeNow = start + 349;
        EXPECT_TRUE (processor.isDirtyTrackingSuppressed());
        fakeNow = start + 350;
        EXPECT_FALSE (processor.isDirtyTrackingSuppressed());
    }
    processor.setMillisecondCounterForTesting (&juce::Time::getMillisecondCounter);
}

TEST (BaselineSignature, ParsesAsWritten)
{
    QuorAudioProcessor processor;
    // The signature is name=value pairs split by ';'. Unknown names are skipped, and text with no
    // known name and '=' gives no baseline. Values are clamped to 0..1, so 2 reads 1 and -2 reads
    // 0. nan, inf, -inf and 1e39 read 0. Whitespace around names and values is allowed, and a
    // later duplicate overrides an earlier one.
    const struct
    {
        const char* text;
        bool hasBaseline;
        float inputGain, outputGain, threshold;
    } rows[] = {
        { "inputGain=0.25;bogus=1;outputGain=2", true, 0.25f, 1.0f, 0.0f },
        { "=0.5;", false, 0, 0, 0 },
        { "inputGain0.5", false, 0, 0, 0 },
        { "", false, 0, 0, 0 },
        { "   ", false, 0, 0, 0 },
        { "inputGain=nan;outputGain=inf;threshold=0.3", true, 0, 0, 0.3f },
        { "inputGain=-inf;outputGain=1e39;threshold=-2", true, 0, 0, 0 },
        { " inputGain = 0.1 ;inputGain=0.2;", true, 0.2f, 0, 0 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.text);
        processor.setBaselineSignature (1, r.text);
        // The text is stored exactly as given, even when it yields no baseline.
        EXPECT_EQ (processor.getBaselineSignature (1), r.text);
        EXPECT_EQ (processor.slotHasBaseline (1), r.hasBaseline);
        EXPECT_FLOAT_EQ (processor.getBaselineValue (1, 0), r.inputGain);
        EXPECT_FLOAT_EQ (processor.getBaselineValue (1, 1), r.outputGain);
        EXPECT_FLOAT_EQ (processor.getBaselineValue (1, 2), r.threshold);
        // Parameters not named in the text read 0.
        for (int i = 3; i < numTrackedParameters; ++i)
            EXPECT_EQ (processor.getBaselineValue (1, i), 0.0f);
    }
}

TEST (BaselineSignature, CaptureStoresTheTextsValues)
{
    QuorAudioProcessor processor;
    processor.captureBaseline (0);
    const auto signature = processor.getBaselineSignature (0);
    // Values are written in parameter order with nine decimals, each pair ending in ';'. The
    // default threshold therefore prints 0.550000012, the float nearest 0.55.
    EXPECT_TRUE (signature.startsWith ("inputGain=0.500000000;outputGain=0.500000000;threshold=0.550000012;"));
    EXPECT_TRUE (signature.endsWith ("mode=0.000000000;"));
    // The signature contains no spaces or newlines.
    EXPECT_EQ (signature.length(), juce::String (signature).removeCharacters (" \n").length());
    // The stored value is the float parsed from the written text, so capture and a later parse
    // agree exactly.
    EXPECT_EQ (processor.getBaselineValue (0, 2), juce::String ("0.550000012").getFloatValue());
    // An index past the end reads the same as index 20.
    EXPECT_EQ (processor.getBaselineValue (0, 99), processor.getBaselineValue (0, 20));
}

TEST (BaselineSignature, EnsureBaselineNeverTakesLiveValuesForTheInactiveSlot)
{
    QuorAudioProcessor processor;
    processor.apvts.getParameter (ids::inputGain)->setValueNotifyingHost (0.9f);
    // For the inactive slot, ensureBaseline does not capture live values, so slot 1 stays without
    // a baseline.
    processor.ensureBaseline (1);
    EXPECT_FALSE (processor.slotHasBaseline (1));

    processor.setBaselineSignature (1, "inputGain=0.3");
    // An empty signature removes the existing baseline, and ensureBaseline still will not fill it.
    processor.setBaselineSignature (1, "");
    processor.ensureBaseline (1);
    EXPECT_FALSE (processor.slotHasBaseline (1));

    // For the active slot, ensureBaseline captures the live values, here inputGain's normalised
    // 0.9.
    processor.ensureBaseline (0);
    EXPECT_TRUE (processor.slotHasBaseline (0));
    EXPECT_FLOAT_EQ (processor.getBaselineValue (0, 0), 0.9f);
}
