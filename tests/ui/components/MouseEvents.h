/*
 * Builds synthetic juce::MouseEvents so tests can call a component's mouse handlers directly. The
 * event's component and originator are both the target, and the press and event times are equal.
 * The event counts as dragged whenever it lies away from downAt, which defaults to the origin.
 * leftButton and shiftLeftButton are ready-made modifier sets.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::test
{
/** A hand-made mouse event on `target`, as JUCE would deliver it after a press at `downAt`. */
inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> at,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                    juce::Point<float> downAt = {}, int clicks = 1)
{
    // One timestamp serves as both the event time and the mouse-down time.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, downAt, now, clicks,
                             at != downAt);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys shiftLeftButton { juce::ModifierKeys::leftButtonModifier
                                                  | juce::ModifierKeys::shiftModifier };
} // namespace quor::test
