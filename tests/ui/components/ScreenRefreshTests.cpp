/*
 * Checks assumeRefreshRateWhereUnreported, which fills in a list of displays in place. A display
 * whose rate is missing, zero, NaN, negative or below 1 Hz gets assumedRefreshRateHz. A rate of 1
 * Hz or more is kept, so every display ends up with a value.
 */
#include "ui/components/ScreenRefresh.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{
struct RateCase
{
    std::optional<double> reported;
    double expected;
};

TEST (ScreenRefresh, OnlyScreensWithoutAUsableRateTakeTheAssumedOne)
{
    constexpr auto assumed = quor::ui::assumedRefreshRateHz;
    const RateCase cases[] = {
        { std::nullopt, assumed }, // not reported
        { 0.0, assumed }, // reported as 0
        { std::numeric_limits<double>::quiet_NaN(), assumed }, // a mode without a clock
        { -60.0, assumed },
        { 0.5, assumed }, // nothing a timer can run at
        { 1.0, 1.0 },
        { 59.94, 59.94 },
        { 60.0, 60.0 },
        { 144.0, 144.0 },
    };

    juce::Array<juce::Displays::Display> displays;
    for (const auto& c : cases)
    {
        juce::Displays::Display display;
        display.verticalFrequencyHz = c.reported;
        displays.add (display);
    }

    // Each case became one display in the same order, so result index i is checked against case i.
    quor::ui::assumeRefreshRateWhereUnreported (displays);

    ASSERT_EQ (displays.size(), static_cast<int> (std::size (cases)));
    for (int i = 0; i < displays.size(); ++i)
    {
        SCOPED_TRACE (i);
        ASSERT_TRUE (displays[i].verticalFrequencyHz.has_value());
        EXPECT_EQ (*displays[i].verticalFrequencyHz, cases[i].expected);
    }
}
} // namespace
