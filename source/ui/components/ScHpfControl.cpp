/*
 * A rounded control that shows and edits a frequency held elsewhere, reached only through the
 * getValue and setValue callbacks. Dragging, the mouse wheel and a double click compute a new
 * frequency, committedFrequency maps it to 0 (off) or 10..250 Hz, and onDragStart/onDragEnd
 * bracket each change as one gesture. updateTargets runs from paint, mouse events and the timer.
 * It compares the read-back value with what is shown and starts 150 ms smoothstep cross-fades of
 * fill and label, which a 16 ms timer drives until both end.
 */
#include "ui/components/ScHpfControl.h"

#include "ui/components/Palette.h"
#include "ui/components/Typefaces.h"
#include "ui/components/UiClock.h"

#include <algorithm>
#include <cmath>

namespace quor::ui
{
namespace
{
    constexpr float offBelowHz = 10.0f;
    constexpr float maxHz = 250.0f;
    constexpr double fadeMs = 150.0;
    constexpr int fadeTickMs = 16;
    const juce::Colour hoverOnFill = juce::Colour::fromString ("FF74C5BB");

    float smoothstep (float t) noexcept { return t * t * (3.0f - 2.0f * t); }

    float fadeProgress (double startMs) noexcept
    {
        // Example: 75 ms into a fade t is 0.5, which smoothstep leaves at 0.5; at 30 ms, t is 0.2
        // and gives 0.104.
        const auto t = std::clamp ((UiClock::millisecondCounterHiRes() - startMs) / fadeMs, 0.0, 1.0);
        return smoothstep (static_cast<float> (t));
    }
} // namespace

juce::String frequencyLabel (float hz)
{
    // The negated comparison makes NaN read as off too. Example: 99.6 gives "SC HPF: 100hz"; 9.9
    // gives OFF.
    if (! (hz >= offBelowHz))
        return "SC HPF: OFF";
    return "SC HPF: " + juce::String (static_cast<juce::int64> (std::llround (std::min (hz, 1.0e9f)))) + "hz";
}

float committedFrequency (float hz) noexcept
{
    // A NaN from a broken value source must never reach the parameter.
    if (! std::isfinite (hz) || hz < offBelowHz)
        return 0.0f;
    // Example: 9.9 gives 0 (off), 10.4 rounds to 10, and 300 clamps to 250.
    return std::clamp (static_cast<float> (std::lround (std::min (hz, 1.0e6f))), offBelowHz, maxHz);
}

// All three fills start at surfaceDark until setCallbacks snaps them to the real value.
ScHpfControl::ScHpfControl()
    : fillCurrent (Palette::surfaceDark)
    , fillFrom (Palette::surfaceDark)
    , fillTarget (Palette::surfaceDark)
{
}

ScHpfControl::~ScHpfControl()
{
    stopTimer();
    // With the callbacks cleared, currentValue returns 0 and commitFrequency skips setValue.
    getValue = nullptr;
    setValue = nullptr;
    onDragStart = nullptr;
    onDragEnd = nullptr;
}

void ScHpfControl::setCallbacks (std::function<float()> newGetValue, std::function<void (float)> newSetValue,
                                 std::function<void()> newOnDragStart, std::function<void()> newOnDragEnd)
{
    getValue = std::move (newGetValue);
    setValue = std::move (newSetValue);
    onDragStart = std::move (newOnDragStart);
    onDragEnd = std::move (newOnDragEnd);

    setWantsKeyboardFocus (false);

    // Fill and text jump straight to the value's state with no fade, because from, current and
    // target are set to the same value.
    const auto value = currentValue();
    fillCurrent = fillFrom = fillTarget = fillFor (value);
    currentText = previousText = frequencyLabel (value);
}

void ScHpfControl::valueChanged() { updateTargets(); }

// Without a getValue callback the control reads as off.
float ScHpfControl::currentValue() const { return getValue ? getValue() : 0.0f; }

juce::Colour ScHpfControl::fillFor (float value) const
{
    const bool on = value >= offBelowHz;
    // Hover or an ongoing drag selects the lighter pair of fills.
    if (isMouseOverOrDragging())
        return on ? hoverOnFill : Palette::buttonGrey;
    return on ? Palette::accentTeal : Palette::controlOff;
}

void ScHpfControl::advanceFades()
{
    if (fillFading)
    {
        // Progress is computed from the fade's start time, so a late tick jumps ahead rather than
        // slowing the fade.
        const auto e = fadeProgress (fillFadeStartMs);
        fillCurrent = fillFrom.interpolatedWith (fillTarget, e);
        if (e >= 1.0f)
        {
            fillFading = false;
            fillCurrent = fillTarget;
        }
    }
    else
    {
        fillCurrent = fillTarget;
    }

    if (textFading)
    {
        textFadeProgress = fadeProgress (textFadeStartMs);
        if (textFadeProgress >= 1.0f)
        {
            textFadeProgress = 1.0f;
            previousText = {};
            textFading = false;
        }
    }
    else
    {
        textFadeProgress = 1.0f;
    }
}

void ScHpfControl::updateTargets()
{
    // Advancing first makes fillCurrent the colour on screen now, so a new fade starts from it
    // rather than from the old target.
    advanceFades();

    const auto value = currentValue();
    const auto fill = fillFor (value);

    if (fill != fillTarget)
    {
        fillFrom = fillCurrent;
        fillTarget = fill;
        fillFadeStartMs = UiClock::millisecondCounterHiRes();
        fillFading = true;
        startTimer (fadeTickMs);
        repaint();
    }

    const auto text = frequencyLabel (value);

    if (text != currentText)
    {
        // A change during a running text fade drops the older previous text and restarts the fade
        // from 0.
        previousText = currentText;
        currentText = text;
        textFadeProgress = 0.0f;
        textFadeStartMs = UiClock::millisecondCounterHiRes();
        textFading = true;
        startTimer (fadeTickMs);
        repaint();
    }
}

void ScHpfControl::commitFrequency (float hz)
{
    // A NaN or infinity (from a broken value source) changes nothing rather than switching off.
    if (setValue && std::isfinite (hz))
        setValue (committedFrequency (hz));

    // The shown state is re-read through getValue, so it reflects what the parameter accepted.
    updateTargets();
    repaint();
}

void ScHpfControl::callDragStart()
{
    if (onDragStart)
        onDragStart();
}

void ScHpfControl::callDragEnd()
{
    if (onDragEnd)
        onDragEnd();
}

void ScHpfControl::paint (juce::Graphics& g)
{
    // Painting re-reads the value, so a change made from outside shows up at the next repaint
    // without valueChanged.
    updateTargets();

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    g.setColour (fillCurrent);
    g.fillRoundedRectangle (1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f), 12.0f);

    g.setFont (montserratFont (15.0f));
    const juce::Rectangle<int> area (3, 0, std::max (getWidth() - 6, 0), std::max (getHeight(), 0));

    if (textFading && previousText.isNotEmpty())
    {
        // The old text fades out as the new one fades in, both drawn in the same centred one-line
        // box.
        g.setColour (juce::Colours::white.withAlpha (1.0f - textFadeProgress));
        g.drawFittedText (previousText, area, juce::Justification::centred, 1);
    }

    g.setColour (juce::Colours::white.withAlpha (textFading ? textFadeProgress : 1.0f));
    g.drawFittedText (currentText, area, juce::Justification::centred, 1);
}

void ScHpfControl::mouseEnter (const juce::MouseEvent&) { updateTargets(); }

void ScHpfControl::mouseExit (const juce::MouseEvent&) { updateTargets(); }

void ScHpfControl::mouseDown (const juce::MouseEvent&)
{
    dragging = true;
    dragStartValue = currentValue();
    callDragStart();
    updateTargets();
}

void ScHpfControl::mouseDrag (const juce::MouseEvent& e)
{
    const float perPixel = e.mods.isShiftDown() ? 0.2f : 0.4f;
    // Measured from the press rather than accumulated, so the result depends only on the pointer's
    // offset. Example: starting at 100 Hz, 50 px right and 25 px up give 100 + 75 × 0.4 = 130 Hz,
    // or 115 Hz with Shift.
    const auto offset = e.position - e.mouseDownPosition;
    const auto dx = static_cast<float> (std::lround (offset.x));
    const auto dy = static_cast<float> (std::lround (offset.y));
    // A drag from off starts at the lowest frequency, and keeps that base for the whole drag.
    const auto base = dragStartValue >= offBelowHz ? dragStartValue : offBelowHz;
    // Dragging left or down past 10 Hz commits a value below it, which committedFrequency turns
    // into off.
    commitFrequency (base + (dx - dy) * perPixel);
}

void ScHpfControl::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    callDragEnd();
    updateTargets();
    repaint();
}

void ScHpfControl::commitInOwnGesture (float hz)
{
    // A double click arrives while its second press holds a gesture open; a second bracket
    // inside it would nest gestures, which hosts and JUCE's parameters do not accept.
    const bool ownGesture = ! dragging;

    if (ownGesture)
        callDragStart();

    commitFrequency (hz);

    if (ownGesture)
        callDragEnd();
}

// A double click switches the filter off.
void ScHpfControl::mouseDoubleClick (const juce::MouseEvent&) { commitInOwnGesture (0.0f); }

void ScHpfControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // From off, the wheel counts from 10 Hz: a positive deltaY gives 11, any other deltaY gives 9,
    // which switches off.
    const auto from = std::max (currentValue(), offBelowHz);
    commitInOwnGesture (wheel.deltaY > 0.0f ? from + 1.0f : from - 1.0f);
}

void ScHpfControl::timerCallback()
{
    // Read before updateTargets can end the fades on this tick.
    const bool wasFading = fillFading || textFading;
    updateTargets();

    // The tick that ends a fade draws its last step; then nothing moves until the value does.
    if (wasFading || fillFading || textFading)
        repaint();
    // The timer stops only when neither fade runs; updateTargets restarts it on the next change.
    if (! fillFading && ! textFading)
        stopTimer();
}
} // namespace quor::ui
