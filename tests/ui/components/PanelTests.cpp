/*
 * Checks three panel-area components inside a parent set up as the editor would set them up. Each
 * hit-test case puts the component over a full-size sibling, so a point that resolves to the
 * component shows that the component catches it rather than letting it through. The overlay and
 * the info panel are also painted alone, so pixel alpha and brightness can be read. The hitbox
 * button's hover glide is stepped by hand with a manual clock and direct timer ticks, so neither a
 * message loop nor real time is involved.
 */
#include "UiTestSupport.h"
#include "ui/components/ClickDismissOverlay.h"
#include "ui/components/InfoPanel.h"
#include "ui/components/PanelToggleHitboxButton.h"
#include "ui/components/UiClock.h"

#include <gtest/gtest.h>

using quor::test::mouseEventOn;
using quor::ui::ClickDismissOverlay;
using quor::ui::ManualUiClock;
using quor::ui::PanelToggleHitboxButton;

TEST (ClickDismissOverlay, ReportsEveryPressAndCatchesEveryPoint)
{
    juce::Component parent;
    parent.setBounds (0, 0, 200, 100);
    parent.setVisible (true);
    juce::Component behind;
    parent.addAndMakeVisible (behind);
    behind.setBounds (parent.getLocalBounds());
    ClickDismissOverlay overlay;
    parent.addAndMakeVisible (overlay);
    overlay.setBounds (parent.getLocalBounds());

    // The two opposite corner pixels and the centre cover the whole 200 × 100 area.
    for (const auto point : { juce::Point<int> { 0, 0 }, { 199, 99 }, { 100, 50 } })
        EXPECT_EQ (parent.getComponentAt (point), &overlay);

    // No callback: a press does nothing.
    overlay.mouseDown (mouseEventOn (overlay, { 10.0f, 10.0f }));

    int calls = 0;
    juce::Point<float> seen;
    overlay.onClick = [&] (const juce::MouseEvent& e)
    {
        ++calls;
        seen = e.position;
    };
    // A right-button press also counts. The callback receives the press position in the overlay's
    // own coordinates.
    overlay.mouseDown (mouseEventOn (overlay, { 12.0f, 34.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (seen, (juce::Point<float> { 12.0f, 34.0f }));

    EXPECT_FALSE (overlay.isOpaque());
    const auto image = quor::test::paintAlone (overlay);
    // The centre pixel is fully transparent: the overlay catches presses but draws nothing.
    EXPECT_EQ (image.getPixelAt (100, 50).getAlpha(), 0);
}

TEST (PanelToggleHitboxButton, HoverGlidesInAndOutWithSmoothstep)
{
    ManualUiClock clock (0xffffffa0u); // the glide crosses the counter's wrap
    PanelToggleHitboxButton button ("helpPanelToggleHitbox");
    button.setBounds (0, 0, 128, 64);

    button.mouseEnter (mouseEventOn (button, { 5.0f, 5.0f }, {}));
    EXPECT_TRUE (button.isTimerRunning());
    EXPECT_EQ (button.hover.to, 1.0f);

    // The glide is a smoothstep over 150 ms. At 75 ms, t = 0.5 and 3t² − 2t³ = 0.5.
    clock.advance (75.0);
    button.timerCallback();
    EXPECT_NEAR (button.hoverAmount, 0.5f, 1e-5f);

    // At 120 ms, t = 0.8, so 3 × 0.64 − 2 × 0.512 = 0.896.
    clock.advance (45.0);
    button.timerCallback();
    EXPECT_NEAR (button.hoverAmount, 0.896f, 1e-5f);

    // Leaving in the middle glides back from the value reached.
    button.mouseExit (mouseEventOn (button, { 500.0f, 5.0f }, {}));
    EXPECT_NEAR (button.hover.from, 0.896f, 1e-5f);
    EXPECT_EQ (button.hover.to, 0.0f);
    // 150 ms covers the whole glide, so this tick lands exactly on 0 and stops the timer.
    clock.advance (150.0);
    button.timerCallback();
    EXPECT_EQ (button.hoverAmount, 0.0f);
    EXPECT_FALSE (button.isTimerRunning());

    // A press and a release both keep the hover target at 1 while the pointer is over the button.
    button.mouseDown (mouseEventOn (button, { 5.0f, 5.0f }));
    EXPECT_EQ (button.hover.to, 1.0f);
    button.mouseUp (mouseEventOn (button, { 5.0f, 5.0f }));
    EXPECT_EQ (button.hover.to, 1.0f);
}

TEST (PanelToggleHitboxButton, ClampsItsTarget)
{
    ManualUiClock clock;
    PanelToggleHitboxButton button ("hitbox");
    // Targets of 1.7 and −1 are clamped into 0..1, so after a full 150 ms the amount rests at 1
    // and at 0.
    for (const auto [target, expected] : { std::pair { 1.7f, 1.0f }, std::pair { -1.0f, 0.0f } })
    {
        button.animateHoverTo (target);
        clock.advance (150.0);
        button.timerCallback();
        EXPECT_EQ (button.hoverAmount, expected);
    }
}

TEST (InfoPanel, CatchesClicksEverywhereAndDrawsARoundedPanel)
{
    juce::Component parent;
    parent.setBounds (0, 0, 300, 200);
    parent.setVisible (true);
    juce::Component behind;
    parent.addAndMakeVisible (behind);
    behind.setBounds (parent.getLocalBounds());
    quor::ui::InfoPanel panel;
    parent.addAndMakeVisible (panel);
    panel.setBounds (50, 40, 200, 120);

    // The transparent rounded corners too.
    for (const auto point : { juce::Point<int> { 50, 40 }, { 249, 159 }, { 249, 40 }, { 150, 100 } })
        EXPECT_EQ (parent.getComponentAt (point), &panel);
    // One pixel left of the panel's bounds, the point goes to the sibling behind.
    EXPECT_EQ (parent.getComponentAt (juce::Point<int> { 49, 40 }), &behind);

    const auto image = quor::test::paintAlone (panel);
    // The rounded corners paint nothing, even though they still catch clicks.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (199, 119).getAlpha(), 0);
    const auto middle = image.getPixelAt (100, 60);
    // The body of the panel is mostly opaque and dark.
    EXPECT_GT (middle.getAlpha(), 200);
    EXPECT_LT (middle.getBrightness(), 0.2f);
}
