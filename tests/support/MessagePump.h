#pragma once

#include <juce_events/juce_events.h>

namespace quor::test
{
/** Delivers pending asynchronous messages (async updates, change messages) on this thread. */
inline void pumpMessages (int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace quor::test
