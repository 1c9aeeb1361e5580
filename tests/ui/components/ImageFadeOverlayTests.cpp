/*
 * Tests ImageFadeOverlay, whose opacity follows a smoothstep curve over 150 ms toward a target
 * clamped to 0..1. The fade reads time from a ManualUiClock stepped by hand, and each test calls
 * timerCallback directly. Tests check opacity and whether the timer still runs after fadeTo, the
 * instant show and hide calls, or a plain tick. The last test paints the overlay alone to check it
 * draws its image scaled to its bounds at its opacity and lets mouse clicks through.
 */
#include "UiTestSupport.h"
#include "ui/components/ImageFadeOverlay.h"
#include "ui/components/UiClock.h"

#include <gtest/gtest.h>

#include <cstdint>

using quor::ui::ImageFadeOverlay;
using quor::ui::ManualUiClock;

namespace
{
// Reference curve 3t² − 2t³: t = 0.5 gives 0.5, and t = 0.2 (30 of 150 ms) gives 0.04 × 2.6 =
// 0.104.
float smoothstep (float t) { return t * t * (3.0f - 2.0f * t); }
} // namespace

TEST (ImageFadeOverlay, FollowsTheSmoothstepCurveAcrossCounterWraps)
{
    // Starts far from any wrap, just before the signed 32-bit wrap and just before the unsigned wrap.
    for (const uint32_t startMs : { 1000u, 0x7fffffc0u, 0xffffffc0u })
    {
        SCOPED_TRACE (startMs);
        // From 0xffffffc0 the counter passes zero within the 150 ms, so the expected curve holds
        // only if elapsed time is measured across the wrap.
        ManualUiClock clock (startMs);
        ImageFadeOverlay overlay;
        overlay.fadeTo (1.0f);
        EXPECT_EQ (overlay.fade.durationMs, 150);

        double elapsed = 0.0;
        for (const double ms : { 0.0, 30.0, 75.0, 120.0, 149.0 })
        {
            // Advances by the gap from the previous sample, so the clock reaches each listed time
            // in turn.
            clock.advance (ms - elapsed);
            elapsed = ms;
            overlay.timerCallback();
            EXPECT_NEAR (overlay.opacity, smoothstep (static_cast<float> (ms / 150.0)), 1e-5f) << ms;
            // Up to 149 ms the fade is unfinished and the timer keeps running.
            EXPECT_TRUE (overlay.isTimerRunning());
        }

        clock.advance (1.0);
        overlay.timerCallback();
        // At exactly 150 ms opacity lands on the target and the timer stops.
        EXPECT_EQ (overlay.opacity, 1.0f);
        EXPECT_FALSE (overlay.isTimerRunning());
    }
}

TEST (ImageFadeOverlay, FadesFromTheCurrentOpacityToTheClampedTarget)
{
    struct Case
    {
        float start;
        float target;
        float expectedEnd;
    };

    // Targets outside 0..1 are clamped: 1.7 ends at 1 and -0.5 ends at 0; the last case stays
    // inside and starts from a non-zero opacity.
    for (const auto c : { Case { 0.0f, 1.7f, 1.0f }, Case { 1.0f, -0.5f, 0.0f }, Case { 0.25f, 0.75f, 0.75f } })
    {
        SCOPED_TRACE (c.target);
        ManualUiClock clock;
        ImageFadeOverlay overlay;
        overlay.opacity = c.start;
        overlay.fadeTo (c.target);
        EXPECT_EQ (overlay.fade.to, c.expectedEnd);

        clock.advance (75.0);
        overlay.timerCallback();
        // 75 ms is half the duration, where smoothstep gives 0.5, so opacity is the midpoint; for
        // example, 0.25 to 0.75 reads 0.5.
        EXPECT_NEAR (overlay.opacity, c.start + (c.expectedEnd - c.start) * 0.5f, 1e-5f);

        // 200 ms more goes past the end, and opacity must equal the target exactly.
        clock.advance (200.0);
        overlay.timerCallback();
        EXPECT_EQ (overlay.opacity, c.expectedEnd);
    }
}

TEST (ImageFadeOverlay, InstantChangesStopARunningFade)
{
    struct Case
    {
        const char* what;
        float fadeTarget;
        double fadeMs; // how far the fade has run
        void (ImageFadeOverlay::*instantly)();
        float expected;
    };
    const Case cases[] = { { "hide during a fade in", 1.0f, 50.0, &ImageFadeOverlay::hideInstantly, 0.0f },
                           { "show while a fade to hidden runs", 0.0f, 0.0, &ImageFadeOverlay::showInstantly, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ManualUiClock clock;
        ImageFadeOverlay overlay;
        overlay.fadeTo (c.fadeTarget);
        // The show case takes no tick, so the fade is started but has not yet changed the opacity.
        if (c.fadeMs > 0.0)
        {
            clock.advance (c.fadeMs);
            overlay.timerCallback();
        }
        ASSERT_TRUE (overlay.isTimerRunning());
        ASSERT_NE (overlay.opacity, c.expected);

        (overlay.*c.instantly)();
        // Either instant call ends the fade and sets the opacity outright.
        EXPECT_EQ (overlay.opacity, c.expected);
        EXPECT_FALSE (overlay.isTimerRunning());
    }
}

TEST (ImageFadeOverlay, WithoutAFadeTheTimerSettlesAtOnce)
{
    ImageFadeOverlay overlay;
    // No fadeTo call, so there is no fade under way and one tick jumps straight to the target and
    // stops.
    overlay.fade.to = 0.6f;
    overlay.startTimer (16);
    overlay.timerCallback();
    EXPECT_EQ (overlay.opacity, 0.6f);
    EXPECT_FALSE (overlay.isTimerRunning());
}

TEST (ImageFadeOverlay, DrawsTheImageAtItsOpacityCoveringTheBounds)
{
    ImageFadeOverlay overlay;
    overlay.setBounds (0, 0, 40, 20);
    // Not opaque and ignoring clicks for itself and its children, so what lies beneath shows
    // through and gets the mouse.
    EXPECT_FALSE (overlay.isOpaque());

    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    // Without an image nothing is drawn.
    overlay.opacity = 1.0f;
    EXPECT_EQ (quor::test::paintAlone (overlay).getPixelAt (20, 10).getAlpha(), 0);

    // An image at twice the size fills the bounds at half scale.
    juce::Image picture (juce::Image::ARGB, 80, 40, true);
    picture.clear (picture.getBounds(), juce::Colours::blue);
    overlay.setImage (picture);

    struct Case
    {
        float opacity;
        int expectedAlpha;
    };

    // 0.5 × 255 = 127.5, read as about 128, and 0.001 comes out as 0; the tolerance of 2 absorbs
    // blending rounding.
    for (const auto c : { Case { 1.0f, 255 }, Case { 0.5f, 128 }, Case { 0.001f, 0 } })
    {
        SCOPED_TRACE (c.opacity);
        overlay.opacity = c.opacity;
        const auto image = quor::test::paintAlone (overlay);
        // Two opposite corners and the centre are sampled, so an image drawn over only part of the
        // bounds fails.
        for (const auto point : { juce::Point<int> { 0, 0 }, { 39, 19 }, { 20, 10 } })
            EXPECT_NEAR (image.getPixelAt (point.x, point.y).getAlpha(), c.expectedAlpha, 2);
    }
}
