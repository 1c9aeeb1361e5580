/*
 * Checks the LED ladder meters from the bottom up: ledBrightness turns how far a level sits into
 * one LED's step into a glow, computeLedLevels smooths a whole column towards its targets, and
 * VULedBar and GRLedBar poll a MeterSource on each timerCallback. FakeMeterSource stands in for
 * the engine, and meterUpdateCount is how the meters tell a new block from a stale one. Most tests
 * stop each meter's timer and call timerCallback by hand, so every tick is counted. The last two
 * tests check when the meters switch between ticking on their own timer and watching the source,
 * with a ManualUiClock pacing the watch.
 */
#include "ControlsRender.h"
#include "ui/components/GRLedBar.h"
#include "ui/components/LedLevels.h"
#include "ui/components/Palette.h"
#include "ui/components/UiClock.h"
#include "ui/components/VULedBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quor::ui;

namespace
{
// Level mode lights LED i once the level reaches entry i, so -18 dB lights LEDs 0 to 8. A level
// between two entries partly lights the upper LED: -16.5 dB is halfway from -18 to -15, a fraction
// of 0.5.
const float levelThresholds[ledCount] = { -65, -50, -45, -40, -35, -30, -26, -22, -18, -15, -12, -10, -7, -3, -0.5f };
// Gain-reduction thresholds run downwards: LED i lights once the reduction is at or below entry i,
// so -6 dB lights LEDs 0 to 6.
const float reductionThresholds[ledCount] = { -0.5f, -1, -2, -3, -4, -5, -6, -8, -10, -12, -14, -16, -18, -20, -24 };

/** A meter block the test writes by hand. */
struct FakeMeterSource : MeterSource
{
    bool available = true;
    float level[2] { -100.0f, -100.0f };
    float reduction[2] { 0.0f, 0.0f };
    // Stands for the block counter; only a changed value tells a meter that a new block has
    // arrived.
    int count = 0;
    // Set to 1 for mono, in which case the meters read channel 0 alone.
    int channels = 2;

    bool isAvailable() const noexcept override { return available; }
    float outputLevelDb (int ch) const noexcept override { return level[ch]; }
    float gainReductionDb (int ch) const noexcept override { return reduction[ch]; }
    int meterUpdateCount() const noexcept override { return count; }
    int numOutputChannels() const noexcept override { return channels; }

    /** One new audio block with the given values. */
    void block (float levelDb, float reductionDb)
    {
        level[0] = level[1] = levelDb;
        reduction[0] = reduction[1] = reductionDb;
        // Bumping the counter marks the block as new, even when the values repeat the previous
        // block.
        ++count;
    }
};

/** Smooths until nothing moves any more. */
void settle (float level, const float* thresholds, float* brightness, bool gr)
{
    // 200 calls is far more than the fastest movement needs: at 45 % per tick an LED reaches its
    // target in 11 calls.
    for (int i = 0; i < 200; ++i)
        computeLedLevels (level, thresholds, brightness, gr);
}

// The expected values follow smoothstep s = f²(3 - 2f) on a clamped fraction: below 0.08 the LED
// is dark, and otherwise (s - 0.08) / 0.92 × 0.82 + 0.1, so a full step gives 0.92.
TEST (LedBrightness, SmoothstepMappedIntoTheGlowRange)
{
    struct Case
    {
        float fraction, expected;
    };
    const Case cases[] = {
        { 0.0f, 0.0f },
        { 0.1f, 0.0f },
        { 0.16f, 0.0f }, // smoothstep below 0.08 leaves the LED dark
        { 0.5f, (0.5f - 0.08f) / 0.92f * 0.82f + 0.1f }, // about 0.4743
        { 1.0f, 0.92f },
        { 1.5f, 0.92f },
        { -1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fraction);
        EXPECT_NEAR (ledBrightness (c.fraction), c.expected, 1.0e-6f);
    }

    // At 0.18, smoothstep is about 0.0855, just past 0.08, which gives about 0.105.
    EXPECT_NEAR (ledBrightness (0.5f), 0.4743f, 1.0e-4f);
    EXPECT_GT (ledBrightness (0.18f), 0.09f) << "just past the dark zone an LED glows at about 0.1";
    // NaN must not reach the LED as NaN; it gives a dark LED.
    EXPECT_EQ (ledBrightness (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST (ComputeLedLevels, LevelModeTargets)
{
    float b[ledCount] {};
    settle (-18.0f, levelThresholds, b, false);
    // LEDs fully past their threshold are set to exactly 1.0, not to ledBrightness(1) = 0.92; only
    // the LED in the partial step uses the curve.
    for (int i = 0; i < ledCount; ++i)
        EXPECT_EQ (b[i], i <= 8 ? 1.0f : 0.0f) << "LED " << i;

    float partly[ledCount] {};
    settle (-16.5f, levelThresholds, partly, false);
    EXPECT_EQ (partly[8], 1.0f);
    // The fraction is 0.5, so LED 9 settles at ledBrightness(0.5).
    EXPECT_NEAR (partly[9], 0.4743f, 1.0e-3f);
    EXPECT_EQ (partly[10], 0.0f);

    float below[ledCount] {};
    settle (-80.0f, levelThresholds, below, false);
    // -80 dB is below LED 0's threshold, and LED 0 has no step below it to fill, so the whole
    // column stays dark.
    for (float v : below)
        EXPECT_EQ (v, 0.0f) << "LED 0 is never partly lit";
}

TEST (ComputeLedLevels, GainReductionMirrorsTheLevelMode)
{
    float b[ledCount] {};
    settle (-6.0f, reductionThresholds, b, true);
    for (int i = 0; i < ledCount; ++i)
        EXPECT_EQ (b[i], i <= 6 ? 1.0f : 0.0f) << "LED " << i;

    float partly[ledCount] {};
    // LED 7's step runs from -6 to -8, so -7 is a fraction of 0.5 and gives the same 0.4743 as in
    // level mode.
    settle (-7.0f, reductionThresholds, partly, true); // halfway from -6 to -8
    EXPECT_NEAR (partly[7], 0.4743f, 1.0e-3f);

    float none[ledCount] {};
    settle (-0.2f, reductionThresholds, none, true);
    for (float v : none)
        EXPECT_EQ (v, 0.0f);
}

TEST (ComputeLedLevels, RisesFastFallsSlowAndReportsChanges)
{
    float b[ledCount] {};
    // From 0, the first call moves LED 14 45 % of the way to 1.0 and reports a change.
    EXPECT_TRUE (computeLedLevels (0.0f, levelThresholds, b, false));
    EXPECT_NEAR (b[14], 0.45f, 1.0e-6f);

    // Starts at 1 to count the call above. The remaining distance after n calls is 0.55^n, which
    // first falls within the 0.002 snap at n = 11 (0.55^10 ≈ 0.0025, 0.55^11 ≈ 0.0014).
    int ticksToFull = 1;
    while (b[14] < 1.0f && ticksToFull < 100)
    {
        computeLedLevels (0.0f, levelThresholds, b, false);
        ++ticksToFull;
    }
    EXPECT_EQ (ticksToFull, 11) << "45 % of the remaining distance per tick, snapping within 0.002";
    EXPECT_FALSE (computeLedLevels (0.0f, levelThresholds, b, false)) << "a steady level reports no change";

    computeLedLevels (-100.0f, levelThresholds, b, false);
    // Release moves 15 % of the distance: 1.0 - 0.15 × 1.0 = 0.85.
    EXPECT_NEAR (b[14], 0.85f, 1.0e-6f) << "release moves 15 % of the way";

    float small[ledCount] {};
    small[3] = 0.0023f;
    // 0.0023 × 0.85 ≈ 0.00196 is inside the snap, so the LED goes to 0, yet the call still reports
    // no change.
    EXPECT_FALSE (computeLedLevels (-100.0f, levelThresholds, small, false)) << "a snap of 0.0023 is no visible change";
    EXPECT_EQ (small[3], 0.0f);
}

TEST (LevelMeter, FollowsBlocksFallsAtItsRateAndGoesSilentWhenStale)
{
    FakeMeterSource source;
    VULedBar meter (source);
    meter.stopTimer();

    source.block (-6.0f, 0.0f);
    meter.timerCallback();
    EXPECT_EQ (meter.getShownLevel (0), -6.0f) << "a higher level is taken at once";

    source.block (-20.0f, 0.0f);
    meter.timerCallback();
    // A lower level is not taken at once; the meter falls 1.3125 dB per tick towards it.
    EXPECT_FLOAT_EQ (meter.getShownLevel (0), -6.0f - 1.3125f);

    // Processing stops: the last value holds for five ticks, then the meter falls towards silence.
    for (int tick = 1; tick <= 5; ++tick)
    {
        // No block arrives, so each call counts one more stale tick while the meter keeps falling
        // towards the last block's value.
        meter.timerCallback();
        EXPECT_EQ (meter.getStaleTicks(), tick);
    }
    const auto heldLevel = meter.getShownLevel (0);
    // One falling tick after the -20 block plus five stale ticks make six steps of 1.3125 dB,
    // which gives -13.875 dB.
    EXPECT_FLOAT_EQ (heldLevel, -6.0f - 6 * 1.3125f) << "still falling towards the last block's -20 dB";

    for (int tick = 0; tick < 20; ++tick)
        meter.timerCallback();
    EXPECT_EQ (meter.getStaleTicks(), LedLadderMeter::staleTickLimit) << "capped";
    // From the sixth stale tick the target becomes -100, so the fall passes -20 and carries on:
    // -13.875 - 26.25 = -40.125 dB.
    EXPECT_FLOAT_EQ (meter.getShownLevel (0), heldLevel - 20 * 1.3125f) << "falls towards -100 after the sixth tick";

    source.block (-3.0f, 0.0f);
    meter.timerCallback();
    // Any new block clears the stale count and rises at once; channel 1 is checked because block
    // writes both channels.
    EXPECT_EQ (meter.getStaleTicks(), 0);
    EXPECT_EQ (meter.getShownLevel (1), -3.0f);
}

TEST (GainReductionMeter, DeepensAtOnceRecoversAtItsRateAndClamps)
{
    FakeMeterSource source;
    GRLedBar meter (source);
    meter.stopTimer();

    source.block (-100.0f, -10.0f);
    meter.timerCallback();
    EXPECT_EQ (meter.getShownLevel (0), -10.0f);

    source.block (-100.0f, 0.0f);
    meter.timerCallback();
    // Reduction recovers towards 0 at 0.6 dB per tick: -10 + 0.6 = -9.4.
    EXPECT_FLOAT_EQ (meter.getShownLevel (0), -9.4f);

    source.block (-100.0f, -90.0f);
    meter.timerCallback();
    // Deepening is taken at once but is clamped at -60 dB.
    EXPECT_EQ (meter.getShownLevel (0), -60.0f) << "a reduction below -60 dB shows as -60";

    // Stale: after six ticks without a block the value recovers towards 0 at 0.6 dB per tick.
    for (int tick = 0; tick < 5; ++tick)
        meter.timerCallback();
    // During the first five stale ticks the target is still the clamped -60, so nothing moves.
    EXPECT_EQ (meter.getShownLevel (0), -60.0f);
    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.getShownLevel (0), -59.4f);
}

TEST (LedMeters, NonFiniteValuesShowAsSilence)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    // NaN and both infinities are each fed to a fresh pair of meters after a normal block.
    for (float v : bad)
    {
        SCOPED_TRACE (v);
        FakeMeterSource source;
        VULedBar level (source);
        GRLedBar reduction (source);
        level.stopTimer();
        reduction.stopTimer();

        source.block (-3.0f, -12.0f);
        level.timerCallback();
        reduction.timerCallback();

        source.block (v, v);
        level.timerCallback();
        reduction.timerCallback();
        // The bad value acts as silence: level falls one step from -3, and reduction recovers one
        // step from -12.
        EXPECT_FLOAT_EQ (level.getShownLevel (0), -3.0f - 1.3125f) << "falls towards -100";
        EXPECT_FLOAT_EQ (reduction.getShownLevel (0), -11.4f) << "recovers towards 0";
        for (int led = 0; led < ledCount; ++led)
            EXPECT_TRUE (std::isfinite (level.getLedBrightness (0, led))
                         && std::isfinite (reduction.getLedBrightness (0, led)));
    }
}

TEST (LedMeters, MonoMirrorsTheLeftColumnAndNoEngineIsSilent)
{
    FakeMeterSource source;
    source.channels = 1;
    VULedBar meter (source);
    meter.stopTimer();

    source.level[0] = -10.0f;
    // A NaN here would show up in the right column if mono read channel 1.
    source.level[1] = std::numeric_limits<float>::quiet_NaN(); // never read in mono
    ++source.count;
    // The comma makes every tick see a new block, so the meter keeps following -10 dB.
    for (int i = 0; i < 20; ++i)
        meter.timerCallback(), ++source.count;

    EXPECT_EQ (meter.getShownLevel (1), meter.getShownLevel (0));
    for (int led = 0; led < ledCount; ++led)
        EXPECT_EQ (meter.getLedBrightness (1, led), meter.getLedBrightness (0, led));
    // LED 11's threshold is -10 dB, which the -10 dB level reaches exactly.
    EXPECT_EQ (meter.getLedBrightness (0, 11), 1.0f);

    FakeMeterSource absent;
    // An unavailable source has its real-looking values ignored: level shows -100 and reduction
    // shows 0.
    absent.available = false;
    absent.level[0] = absent.level[1] = 0.0f;
    absent.reduction[0] = absent.reduction[1] = -20.0f;
    VULedBar noLevel (absent);
    GRLedBar noReduction (absent);
    for (int i = 0; i < 10; ++i)
    {
        noLevel.timerCallback();
        noReduction.timerCallback();
    }
    EXPECT_EQ (noLevel.getShownLevel (0), -100.0f);
    EXPECT_EQ (noReduction.getShownLevel (0), 0.0f);
}

TEST (LedMeters, RenderedLedCentresShowTheLitColours)
{
    using quor::test::colourDistance;

    FakeMeterSource source;
    VULedBar level (source);
    GRLedBar reduction (source);
    level.stopTimer();
    reduction.stopTimer();
    level.setBounds (0, 0, 48, 272);
    reduction.setBounds (0, 0, 48, 272);

    // The unlit LED colour: buttonGrey at alpha 230. Lit LEDs are expected as their lit colour
    // laid over it.
    const juce::Colour unlit = juce::Colour (0xff4c4c4c).withAlpha ((juce::uint8) 230);

    struct Step
    {
        float levelDb, reductionDb;
        int lastLevelLed, lastReductionLed;
    };
    // Each step gives the highest lit LED per meter, or -1 for none. For example, -30 dB reaches
    // level threshold index 5 and -10 dB of reduction reaches index 8; -30 dB of reduction is past
    // the last entry (-24), so all LEDs are lit.
    const Step steps[] = {
        { -100.0f, 0.0f, -1, -1 }, { -30.0f, -3.0f, 5, 3 }, { -7.0f, -10.0f, 12, 8 }, { 0.0f, -30.0f, 14, 14 }
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.levelDb);
        // 60 ticks with new blocks settle both meters fully at the step's values.
        for (int i = 0; i < 60; ++i)
        {
            source.block (step.levelDb, step.reductionDb);
            level.timerCallback();
            reduction.timerCallback();
        }

        const auto levelImage = quor::test::renderComponent (level);
        const auto reductionImage = quor::test::renderComponent (reduction);
        // Renders go out named by the negated dB, such as vu_30, plus a 2× render of the level
        // meter, for a person to look at.
        quor::test::saveRender (levelImage, "vu_" + juce::String (juce::roundToInt (-step.levelDb)));
        quor::test::saveRender (reductionImage, "gr_" + juce::String (juce::roundToInt (-step.reductionDb)));
        quor::test::saveRender (quor::test::renderComponent (level, 2.0f),
                                "vu_" + juce::String (juce::roundToInt (-step.levelDb)) + "@2x");

        for (int led = 0; led < ledCount; ++led)
        {
            SCOPED_TRACE (led);
            // Level LEDs 0 to 10 light in textLight, 11 to 13 in accentBlue, and 14 in
            // meterTopLed; reduction LEDs all light in navy.
            const juce::Colour levelLit =
                led <= 10 ? Palette::textLight : (led <= 13 ? Palette::accentBlue : Palette::meterTopLed);

            for (int channel = 0; channel < 2; ++channel)
            {
                const auto c = level.getLedCentre (channel, led);
                const auto pixel = levelImage.getPixelAt (juce::roundToInt (c.x), juce::roundToInt (c.y));
                // Only the pixel at each LED's centre is compared, with a tolerance of 2 for
                // blending.
                EXPECT_LE (colourDistance (pixel, led <= step.lastLevelLed ? unlit.overlaidWith (levelLit) : unlit), 2);

                const auto r = reduction.getLedCentre (channel, led);
                const auto rPixel = reductionImage.getPixelAt (juce::roundToInt (r.x), juce::roundToInt (r.y));
                EXPECT_LE (
                    colourDistance (rPixel, led <= step.lastReductionLed ? unlit.overlaidWith (Palette::navy) : unlit),
                    2);
            }
        }
    }

    // Level LED 0 sits at the bottom, gain-reduction LED 0 at the top, both columns side by side.
    EXPECT_GT (level.getLedCentre (0, 0).y, level.getLedCentre (0, 14).y);
    EXPECT_LT (reduction.getLedCentre (0, 0).y, reduction.getLedCentre (0, 14).y);
    EXPECT_LT (level.getLedCentre (0, 0).x, level.getLedCentre (1, 0).x);
    // The two column centres adding up to the width of 48 puts them symmetrically about x = 24.
    EXPECT_NEAR (level.getLedCentre (0, 0).x + level.getLedCentre (1, 0).x, 48.0f, 0.5f) << "centred horizontally";
}
} // namespace

// These meters keep their own timers. Each phase ends by checking that a meter either runs its
// timer at movingTickMs or watches the source with no timer, never both.
TEST (LedMeters, TickFastOnlyWhileSomethingMovesThenWatchTheSource)
{
    // Each phase feeds the source a number of ticks, then says whether the meters still tick
    // fast at its end: steady blocks and silence both come to rest; a change wakes them at once.
    struct Phase
    {
        const char* name;
        int ticks;
        bool feedBlocks;
        float levelDb, reductionDb;
        bool movingAtEnd;
    };
    // A single tick with a changed block, or the first tick after blocks stop, is expected to wake
    // the meters. 80 steady ticks, or 200 silent ones, are enough for them to rest.
    const Phase phases[] = {
        { "no audio yet", 10, false, -100.0f, 0.0f, false },
        { "a loud block", 1, true, -6.0f, -10.0f, true },
        { "the same level block after block", 80, true, -6.0f, -10.0f, false },
        { "a quieter block", 1, true, -20.0f, -3.0f, true },
        { "the quieter level held", 80, true, -20.0f, -3.0f, false },
        { "the audio stops", 1, false, -20.0f, -3.0f, true },
        { "long after", 200, false, -20.0f, -3.0f, false },
    };

    FakeMeterSource source;
    VULedBar level (source);
    GRLedBar reduction (source);
    LedLadderMeter* meters[] = { &level, &reduction };

    for (const auto& phase : phases)
    {
        SCOPED_TRACE (phase.name);
        for (int tick = 0; tick < phase.ticks; ++tick)
        {
            // Phases without blocks leave the counter alone, so the meters see stale ticks.
            if (phase.feedBlocks)
                source.block (phase.levelDb, phase.reductionDb);
            for (auto* meter : meters)
                meter->timerCallback();
        }

        for (auto* meter : meters)
        {
            EXPECT_EQ (meter->isWatching(), ! phase.movingAtEnd);
            EXPECT_EQ (meter->isTimerRunning(), phase.movingAtEnd) << "no timer of its own while it watches";
            if (phase.movingAtEnd)
                EXPECT_EQ (meter->getTimerInterval(), LedLadderMeter::movingTickMs);
        }
    }

    // After 200 silent ticks, level has fallen to -100, reduction has recovered to 0, and every
    // LED is dark.
    EXPECT_EQ (level.getShownLevel (0), -100.0f) << "at rest on silence";
    EXPECT_EQ (reduction.getShownLevel (0), 0.0f);
    for (int led = 0; led < ledCount; ++led)
        EXPECT_EQ (level.getLedBrightness (0, led), 0.0f) << led;
}

TEST (LedMeters, AWatchingMeterLooksAtTheSourceOnScreenRefreshesEveryIdleWatch)
{
    // The audio thread cannot wake a still meter; the screen's refreshes, which come anyway, let
    // it look at the source, but no more often than every idleWatchMs.
    ManualUiClock clock;
    FakeMeterSource source;
    // A block before the meters are built gives them a source that already has data.
    source.block (-20.0f, -3.0f);
    VULedBar level (source);
    GRLedBar reduction (source);
    LedLadderMeter* meters[] = { &level, &reduction };

    auto tick = [&]
    {
        source.block (-20.0f, -3.0f);
        for (auto* meter : meters)
            meter->timerCallback();
    };
    // Steady blocks every tick until both meters rest, capped at 200 ticks so a meter that never
    // rests fails the assert instead of hanging.
    for (int i = 0; i < 200 && ! (level.isWatching() && reduction.isWatching()); ++i)
        tick();
    ASSERT_TRUE (level.isWatching() && reduction.isWatching()) << "steady blocks come to rest";

    // A louder block arrives while the meters are still.
    source.block (-6.0f, -10.0f);
    // The clock has not moved since the meters began watching, so one millisecond short of
    // idleWatchMs is still too early for a refresh to look.
    clock.advance (LedLadderMeter::idleWatchMs - 1);
    for (auto* meter : meters)
    {
        meter->screenRefreshed();
        EXPECT_TRUE (meter->isWatching()) << "too soon after the last look";
        EXPECT_FALSE (meter->isTimerRunning());
    }

    // Reaching exactly idleWatchMs lets the refresh look; the changed block count wakes the meter
    // and restarts its timer.
    clock.advance (1);
    for (auto* meter : meters)
    {
        meter->screenRefreshed();
        EXPECT_FALSE (meter->isWatching()) << "the change wakes it";
        EXPECT_TRUE (meter->isTimerRunning());
        EXPECT_EQ (meter->getTimerInterval(), LedLadderMeter::movingTickMs);
    }
    EXPECT_EQ (level.getShownLevel (0), -6.0f) << "rises at once";
    EXPECT_EQ (reduction.getShownLevel (0), -10.0f);

    // While a meter moves, its timer drives it and a refresh changes nothing.
    const auto shown = level.getShownLevel (0);
    // Even after two idle periods and a new block, a refresh leaves a moving meter to its timer,
    // so the shown level holds.
    clock.advance (LedLadderMeter::idleWatchMs * 2);
    source.block (-30.0f, -1.0f);
    level.screenRefreshed();
    EXPECT_EQ (level.getShownLevel (0), shown);
}
