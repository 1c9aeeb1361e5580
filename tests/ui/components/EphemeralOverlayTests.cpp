/*
 * These tests drive EphemeralOverlay by calling timerCallback directly instead of waiting for a
 * timer. The expected fractions come from ticks of about 1/60 s, so a 150 ms fade takes 9 ticks
 * and moves one ninth of the way each tick. The tests cover pulses that rise and fall, fades that
 * hold at a target, a fade-out that hides, instant showNow and hideNow, and how the corner radii
 * shape the painted fill.
 */
#include "UiTestSupport.h"
#include "ui/components/EphemeralOverlay.h"

#include <gtest/gtest.h>

#include <vector>

using quor::ui::EphemeralOverlay;

namespace
{
// The tolerance is one step of an 8-bit alpha.
constexpr float alphaStep = 1.0f / 255.0f;

/** Ticks until the timer stops (at most `limit` ticks); returns the alpha after each tick. */
std::vector<float> runToEnd (EphemeralOverlay& overlay, int limit = 400)
{
    std::vector<float> alphas;
    // The limit stops the loop if the timer never stops, so a broken fade fails the test instead
    // of hanging it.
    while (overlay.isTimerRunning() && static_cast<int> (alphas.size()) < limit)
    {
        overlay.timerCallback();
        alphas.push_back (overlay.getAlpha());
    }
    return alphas;
}

int countRestartsFromZero (const std::vector<float>& alphas)
{
    int restarts = 0;
    // Only inner samples are checked: a restart is an exact 0 with a non-zero alpha on both sides.
    // The final 0 at the end of the last pulse is not counted; for example, [0.1, 0, 0.1, 0] gives
    // 1.
    for (size_t i = 1; i + 1 < alphas.size(); ++i)
        if (alphas[i] == 0.0f && alphas[i - 1] > 0.0f && alphas[i + 1] > 0.0f)
            ++restarts;
    return restarts;
}
} // namespace

TEST (EphemeralOverlay, StartsHiddenTransparentAndLetsClicksThrough)
{
    EphemeralOverlay overlay;
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);

    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (EphemeralOverlay, FadeInIsGradualAndLinearInTicks)
{
    // A 150 ms fade-in to 0.6 reaches 0.6 × (1/60) / 0.15 after one tick, not 0.6 at once.
    EphemeralOverlay overlay;
    // The arguments are the target alpha, the fade-in time, the fade-out time and the pulse count.
    overlay.startPulses (0.6f, 150, 300, 1);

    overlay.timerCallback();
    EXPECT_NEAR (overlay.getAlpha(), 0.6f / 9.0f, alphaStep);
    overlay.timerCallback();
    EXPECT_NEAR (overlay.getAlpha(), 2.0f * 0.6f / 9.0f, alphaStep);
    // 2 + 7 = 9 ticks, which is 150 ms at 60 ticks per second, so the fade-in is complete here.
    for (int i = 0; i < 7; ++i)
        overlay.timerCallback();
    EXPECT_NEAR (overlay.getAlpha(), 0.6f, alphaStep);
    EXPECT_TRUE (overlay.isVisible());
}

TEST (EphemeralOverlay, PulseCountsPlayFullFadesAndEndHidden)
{
    struct Case
    {
        int pulses;
        int expectedRestarts;
    };

    // A count of 0 or below is expected to play exactly one pulse, the same as a count of 1.
    for (const auto c : { Case { 1, 0 }, Case { 2, 1 }, Case { 0, 0 }, Case { -3, 0 } })
    {
        SCOPED_TRACE (c.pulses);
        EphemeralOverlay overlay;
        overlay.startPulses (0.4f, 60, 260, c.pulses);

        const auto alphas = runToEnd (overlay);
        ASSERT_FALSE (overlay.isTimerRunning());
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_EQ (overlay.getAlpha(), 0.0f);
        EXPECT_EQ (countRestartsFromZero (alphas), c.expectedRestarts);

        // Each pulse is a 60 ms rise and a 260 ms fall: about 4 + 16 ticks.
        const auto pulsesPlayed = c.expectedRestarts + 1;
        // With 60 + 260 = 320 ms per pulse and 16.7 ms per tick, one pulse is about 19.2 ticks
        // (±2) and two pulses about 38.4 (±4).
        EXPECT_NEAR (static_cast<double> (alphas.size()), pulsesPlayed * (60.0 + 260.0) / (1000.0 / 60.0),
                     2.0 * pulsesPlayed);
        EXPECT_NEAR (*std::max_element (alphas.begin(), alphas.end()), 0.4f, alphaStep);
    }
}

TEST (EphemeralOverlay, ZeroDurationFadesCompleteOnTheNextTick)
{
    EphemeralOverlay overlay;
    // With zero durations, the first tick jumps to the target and turns to fading out, and the
    // second tick ends at 0 and stops the timer.
    overlay.startPulses (0.5f, 0, 0, 1);

    overlay.timerCallback();
    EXPECT_NEAR (overlay.getAlpha(), 0.5f, alphaStep);
    EXPECT_TRUE (overlay.fadingOut);

    overlay.timerCallback();
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (overlay.isTimerRunning());
}

TEST (EphemeralOverlay, FadeInAndHoldStaysAtItsTarget)
{
    EphemeralOverlay overlay;
    overlay.fadeInAndHold (0.8f);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.mode, EphemeralOverlay::hold);
    EXPECT_EQ (overlay.fadeInMs, 150);

    const auto alphas = runToEnd (overlay);
    // The default 150 ms fade-in is about 9 ticks. After that the timer stops with the overlay
    // still shown.
    EXPECT_NEAR (static_cast<double> (alphas.size()), 9.0, 1.0);
    EXPECT_NEAR (overlay.getAlpha(), 0.8f, alphaStep);
    EXPECT_TRUE (overlay.isVisible());

    // A target above 1 is clamped to 1.
    overlay.fadeInAndHold (1.7f);
    EXPECT_EQ (overlay.targetAlpha, 1.0f);
    runToEnd (overlay);
    EXPECT_EQ (overlay.getAlpha(), 1.0f);
}

TEST (EphemeralOverlay, FadeInAndHoldDuringAPulseContinuesFromTheCurrentAlpha)
{
    EphemeralOverlay overlay;
    overlay.startPulses (0.4f, 60, 260, 1);
    // The loop first reaches the turn from rise to fall, and six more ticks then put the alpha
    // part-way down the fall, which the asserts below bound.
    while (! overlay.fadingOut)
        overlay.timerCallback();
    for (int i = 0; i < 6; ++i)
        overlay.timerCallback();

    const auto before = overlay.getAlpha();
    ASSERT_GT (before, 0.05f);
    ASSERT_LT (before, 0.4f);

    overlay.fadeInAndHold (0.8f);
    EXPECT_NEAR (overlay.startAlpha, before, 1e-6f);
    overlay.timerCallback();
    // The first tick covers one ninth of the gap from the current alpha; for example, starting at
    // 0.25 it reaches 0.25 + 0.55 / 9 ≈ 0.311.
    EXPECT_NEAR (overlay.getAlpha(), before + (0.8f - before) / 9.0f, alphaStep);

    runToEnd (overlay);
    EXPECT_NEAR (overlay.getAlpha(), 0.8f, alphaStep);
    EXPECT_TRUE (overlay.isVisible());
}

TEST (EphemeralOverlay, FadeOutAndHideHidesAtOnceWhenNothingShows)
{
    struct Case
    {
        const char* label;
        bool visible;
        float alpha;
    };

    // Either way nothing shows, so the overlay hides at once with no fade.
    for (const auto& c : { Case { "invisible", false, 0.8f }, Case { "transparent", true, 0.0f } })
    {
        SCOPED_TRACE (c.label);
        EphemeralOverlay overlay;
        overlay.setVisible (c.visible);
        overlay.setAlpha (c.alpha);

        overlay.fadeOutAndHide();
        EXPECT_FALSE (overlay.isTimerRunning());
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_EQ (overlay.getAlpha(), 0.0f);
    }
}

TEST (EphemeralOverlay, FadeOutAndHideFadesThenHides)
{
    EphemeralOverlay overlay;
    overlay.fadeInAndHold (0.8f);
    runToEnd (overlay);

    overlay.fadeOutAndHide();
    EXPECT_EQ (overlay.mode, EphemeralOverlay::hiding);
    EXPECT_TRUE (overlay.isTimerRunning());

    overlay.timerCallback();
    // The fade-out from 0.8 over 9 ticks drops to 0.8 × 8 / 9 ≈ 0.711 after the first tick.
    EXPECT_NEAR (overlay.getAlpha(), 0.8f * 8.0f / 9.0f, alphaStep);
    EXPECT_TRUE (overlay.isVisible());

    const auto alphas = runToEnd (overlay);
    EXPECT_NEAR (static_cast<double> (alphas.size()), 8.0, 1.0);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
}

// The snaps end whatever fade runs, and a later fade starts from where they left the overlay.
TEST (EphemeralOverlay, ShowNowAndHideNowEndAnyFadeAtOnce)
{
    EphemeralOverlay overlay;
    // A two-pulse fade is running when the snap below arrives.
    overlay.startPulses (0.6f, 150, 300, 2);
    overlay.timerCallback();

    overlay.showNow (0.4f);
    EXPECT_FALSE (overlay.isTimerRunning());
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.4f);
    EXPECT_EQ (overlay.mode, EphemeralOverlay::hold);

    overlay.fadeOutAndHide();
    overlay.timerCallback();
    // The fade starts from the snapped 0.4, so one tick gives 0.4 × 8 / 9 ≈ 0.356.
    EXPECT_NEAR (overlay.getAlpha(), 0.4f * 8.0f / 9.0f, alphaStep);

    overlay.hideNow();
    EXPECT_FALSE (overlay.isTimerRunning());
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);

    overlay.fadeInAndHold (0.5f);
    // hideNow left the alpha at 0, so the new fade starts from 0.
    EXPECT_EQ (overlay.startAlpha, 0.0f);
    runToEnd (overlay);
    EXPECT_NEAR (overlay.getAlpha(), 0.5f, alphaStep);
}

TEST (EphemeralOverlay, CornerRadiiRoundOnlyTheirOwnCornersWithTheLargestSize)
{
    struct Case
    {
        const char* label;
        EphemeralOverlay::CornerRadii radii;
        // The radii are given in the order top-left, top-right, bottom-right, bottom-left, as the
        // "negative is square" case shows. A corner with a positive radius is rounded with the
        // largest radius given, and a corner with 0 or a negative radius stays square.
        bool topLeftOpen, topRightOpen, bottomRightOpen, bottomLeftOpen; // corner pixel left clear
        bool topLeftNearOpen; // pixel (2, 2): clear only with a radius near 12
    };

    const Case cases[] = {
        { "top rounded", { 12, 12, 0, 0 }, true, true, false, false, true },
        { "small and large top", { 4, 12, 0, 0 }, true, true, false, false, true },
        { "all square", { 0, 0, 0, 0 }, false, false, false, false, false },
        { "negative is square", { -2, 12, 12, -1 }, false, true, true, false, false },
        { "small alone", { 4, 0, 0, 0 }, true, false, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EphemeralOverlay overlay;
        overlay.setBounds (0, 0, 60, 40);
        overlay.setFillColour (juce::Colours::red);
        overlay.setCornerRadii (c.radii);
        const auto image = quor::test::paintAlone (overlay);

        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() == 0, c.topLeftOpen);
        EXPECT_EQ (image.getPixelAt (59, 0).getAlpha() == 0, c.topRightOpen);
        EXPECT_EQ (image.getPixelAt (59, 39).getAlpha() == 0, c.bottomRightOpen);
        EXPECT_EQ (image.getPixelAt (0, 39).getAlpha() == 0, c.bottomLeftOpen);
        EXPECT_EQ (image.getPixelAt (2, 2).getAlpha() == 0, c.topLeftNearOpen);
        // Whatever the radii, the middle of the 60 by 40 fill stays solid red.
        EXPECT_EQ (image.getPixelAt (30, 20), juce::Colours::red);
    }
}

TEST (EphemeralOverlay, SetCornerRadiusAppliesToAllFour)
{
    EphemeralOverlay overlay;
    overlay.setCornerRadius (56.0f);
    EXPECT_EQ (overlay.cornerRadii, (EphemeralOverlay::CornerRadii { 56.0f, 56.0f, 56.0f, 56.0f }));
}
