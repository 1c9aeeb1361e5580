#include "ui/components/ScreenRefresh.h"

namespace quor::ui
{
void assumeRefreshRateWhereUnreported (juce::Array<juce::Displays::Display>& displays)
{
    for (auto& display : displays)
        // Written so that NaN counts as unreported: Xvfb's mode has no clock, and 0 / 0 is what
        // JUCE reads from it.
        if (! (display.verticalFrequencyHz.value_or (0.0) >= 1.0))
            display.verticalFrequencyHz = assumedRefreshRateHz;
}

void assumeRefreshRateWhereUnreported()
{
#if JUCE_LINUX || JUCE_BSD
    // The desktop hands its displays out read-only; it owns them as a plain member, and JUCE
    // rereads them whenever the screens change.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    assumeRefreshRateWhereUnreported (displays.displays);
#endif
}
} // namespace quor::ui
