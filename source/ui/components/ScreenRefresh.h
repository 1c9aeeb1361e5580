#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::ui
{
/** The refresh rate taken for a screen that reports none: the common 60 Hz, about the rate the
    kit's 16 ms animations tick at. */
inline constexpr double assumedRefreshRateHz = 60.0;

/** Gives each display that reports no refresh rate, or one below 1 Hz, the assumed rate and
    leaves the others alone. JUCE's Linux windows flush their repaints at their screen's rate and
    take 100 Hz when it is unknown (a virtual display, some remote desktops), which wakes an idle
    window 100 times a second to paint nothing. */
void assumeRefreshRateWhereUnreported (juce::Array<juce::Displays::Display>& displays);

/** The same for this process's desktop, so that windows opened afterwards flush at that rate.
    Linux only; message thread. */
void assumeRefreshRateWhereUnreported();
} // namespace quor::ui
