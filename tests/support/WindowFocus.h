#pragma once

#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::test
{
/** A machine loaded by parallel builds can take seconds to hand a new window the focus; a wait
    that gives up early only fails the test, so it is generous. */
constexpr double focusTimeoutMs = 20000.0;

/** Runs the message loop until `done()` holds or the time is up; whether it holds. */
template <typename Condition>
bool pumpUntil (Condition&& done, double timeoutMs = focusTimeoutMs)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() - start > timeoutMs)
            return done();
        pumpMessages (10);
    }
    return true;
}

/** Whether the component or one of its children can hold the keyboard focus. */
inline bool canTakeKeyboardFocus (juce::Component& c)
{
    if (c.getWantsKeyboardFocus())
        return true;
    const auto traverser = c.createKeyboardFocusTraverser();
    return traverser != nullptr && traverser->getDefaultComponent (&c) != nullptr;
}

/** Waits until the component's window has the focus and, when anything in it can take the
    keyboard focus, the component or one of its children holds it. */
inline ::testing::AssertionResult waitForWindowFocus (juce::Component& c)
{
    auto* peer = c.getPeer();
    if (peer == nullptr)
        return ::testing::AssertionFailure() << "the component is not on the desktop";

    const bool wantsKeys = canTakeKeyboardFocus (c);
    auto lastAsked = juce::Time::getMillisecondCounterHiRes();
    const bool focused = pumpUntil (
        [&]
        {
            if (peer->isFocused() && (! wantsKeys || c.hasKeyboardFocus (true)))
                return true;
            // The window manager can pass over a request made while the window was still mapping.
            if (juce::Time::getMillisecondCounterHiRes() - lastAsked > 250.0)
            {
                c.toFront (true);
                lastAsked = juce::Time::getMillisecondCounterHiRes();
            }
            return false;
        });
    if (! focused)
        return ::testing::AssertionFailure() << "the window never got the focus";
    return ::testing::AssertionSuccess();
}

/** Shows the component as a window of its own, in front, and waits for the focus. */
inline ::testing::AssertionResult showWithFocus (juce::Component& c, int windowStyleFlags)
{
    c.addToDesktop (windowStyleFlags);
    c.setVisible (true);
    c.toFront (true);
    return waitForWindowFocus (c);
}

/** Gives the component the keyboard focus and waits until it holds it (or, with
    `trueIfChildIsFocused`, one of its children does). */
inline ::testing::AssertionResult takeKeyboardFocus (juce::Component& c, bool trueIfChildIsFocused = false)
{
    c.grabKeyboardFocus();
    if (! pumpUntil ([&] { return c.hasKeyboardFocus (trueIfChildIsFocused); }))
        return ::testing::AssertionFailure() << "the component never got the keyboard focus";
    return ::testing::AssertionSuccess();
}
} // namespace quor::test
