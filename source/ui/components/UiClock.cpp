/*
 * Routes interface time readings through one process-wide atomic pointer. While a ManualUiClock
 * exists, both counters read its fields; otherwise they read JUCE's counters. Its destructor
 * clears the pointer again.
 */
#include "ui/components/UiClock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>

namespace quor::ui
{
namespace
{
    std::atomic<ManualUiClock*>& installedClock() noexcept
    {
        static std::atomic<ManualUiClock*> clock { nullptr };
        return clock;
    }
} // namespace

uint32_t UiClock::millisecondCounter() noexcept
{
    // The acquire load pairs with the constructor's release store, so a reader that sees the
    // pointer also sees the start values.
    if (auto* manual = installedClock().load (std::memory_order_acquire))
        return manual->millisecondCounter;
    return juce::Time::getMillisecondCounter();
}

double UiClock::millisecondCounterHiRes() noexcept
{
    if (auto* manual = installedClock().load (std::memory_order_acquire))
        return manual->millisecondCounterHiRes;
    return juce::Time::getMillisecondCounterHiRes();
}

ManualUiClock::ManualUiClock (uint32_t startMs) noexcept
    : millisecondCounter (startMs)
    , millisecondCounterHiRes (static_cast<double> (startMs))
{
    jassert (installedClock().load() == nullptr);
    installedClock().store (this, std::memory_order_release);
}

ManualUiClock::~ManualUiClock() { installedClock().store (nullptr, std::memory_order_release); }

void ManualUiClock::advance (double ms) noexcept
{
    millisecondCounterHiRes += ms;
    // Rounding through int64 lets negative steps wrap modulo 2^32: advancing by -1.0 from 1000
    // gives 999, and advancing by 2.6 adds 3.
    millisecondCounter += static_cast<uint32_t> (static_cast<int64_t> (std::llround (ms)));
}
} // namespace quor::ui
