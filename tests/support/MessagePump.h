#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The tests run on the plug-in's JUCE build, which permits no modal loops, so runDispatchLoopUntil
// is absent; this is the message loop's own step, which it would call.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace quor::test
{
/** Delivers pending asynchronous messages (async updates, change messages) on this thread. */
inline void pumpMessages (int milliseconds = 20)
{
    const auto end = juce::Time::currentTimeMillis() + milliseconds;
    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::currentTimeMillis() < end);
}
} // namespace quor::test
