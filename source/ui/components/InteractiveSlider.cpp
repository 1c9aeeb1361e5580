/*
 * Adds to a JUCE slider a value readout shown during interaction, Shift fine-dragging and typed
 * entry. Two readout paths share one timer and valueAlpha. With a linked Label, 16 ms ticks
 * cross-fade the label from its saved name to the value, hold, and fade back. Without one, paint
 * draws the value over the knob, holds it, then fades it over 500 ms. A drag offset lets
 * sensitivity change mid-drag without a jump, and double-click opens the label's editor or a
 * temporary inline editor whose text is parsed into the value.
 */
#include "ui/components/InteractiveSlider.h"

#include "ui/components/TypedNumber.h"
#include "ui/components/Typefaces.h"
#include "ui/components/UiClock.h"

#include <algorithm>
#include <cmath>

namespace quor::ui
{
namespace
{
    // Label cross-fade states, stored in labelState and stepped through in the listed order by
    // labelTimerTick; idle stops the timer.
    enum LabelState
    {
        idle = 0,
        nameFadeOut = 1,
        valueFadeIn = 2,
        hold = 3,
        valueFadeOut = 4,
        nameFadeIn = 5
    };

    // Indices into labelFadeTimes, one duration per timed state; the hold entry is a wait, not a
    // fade.
    enum FadeTime
    {
        nameFadeOutMs = 0,
        valueFadeInMs = 1,
        holdMs = 2,
        valueFadeOutMs = 3,
        nameFadeInMs = 4
    };

    // Knob-readout timings: the hold after mouse-up, the shorter hold after a refresh, the fade
    // length and its tick; the label path ticks at labelTickMs instead.
    constexpr int knobHoldAfterReleaseMs = 1500;
    constexpr int knobHoldAfterRefreshMs = 1000;
    constexpr int knobFadeMs = 500;
    constexpr int knobFadeTickMs = 33;
    constexpr int labelTickMs = 16;

    // Only the exact string -0.00 is rewritten, so a value rounded to zero from below reads 0.00
    // in the knob.
    juce::String withoutNegativeZero (const juce::String& text)
    {
        return text == "-0.00" ? juce::String ("0.00") : text;
    }
} // namespace

//==============================================================================
InteractiveSlider::InlineEditLabel::InlineEditLabel (juce::Colour colour, const juce::Font& labelFont)
    : juce::Label ({}, {})
    , textColour (colour)
    , font (labelFont)
{
}

// Background, outline and highlight are all transparent, and text and caret take the label colour,
// so the editor looks like the readout it replaces; font and centring match it too.
juce::TextEditor* InteractiveSlider::InlineEditLabel::createEditorComponent()
{
    auto* textEditor = new juce::TextEditor();
    textEditor->setMultiLine (false);
    textEditor->setOpaque (false);
    textEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    textEditor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textEditor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    textEditor->setColour (juce::TextEditor::highlightColourId, juce::Colours::transparentBlack);
    textEditor->setColour (juce::TextEditor::textColourId, textColour);
    textEditor->setColour (juce::TextEditor::highlightedTextColourId, textColour);
    textEditor->setColour (juce::CaretComponent::caretColourId, textColour);
    textEditor->setFont (font);
    textEditor->setJustification (juce::Justification::centred);
    return textEditor;
}

//==============================================================================
InteractiveSlider::InteractiveSlider()
{
    // No built-in text box: the value is drawn by paint or shown in a linked label.
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Snapping to the mouse would make drag sensitivity, and so fine-drag, meaningless on
    // linear sliders.
    setSliderSnapsToMousePosition (false);
    // Sensitivity is kept at one pixel or more here and wherever else it is set.
    setMouseDragSensitivity (std::max (dragSensitivity.normal, 1));
}

InteractiveSlider::~InteractiveSlider()
{
    // Tears down any inline editor and detaches from the linked label so it no longer reports
    // edits to this slider.
    stopTimer();
    resetValueDisplay();

    if (auto* label = liveLabel())
        label->removeListener (this);
}

//==============================================================================
bool InteractiveSlider::isInputEnabled() const { return isEnabled(); }

// Null when no Label is attached; every display path branches on this.
juce::Label* InteractiveSlider::liveLabel() const noexcept { return linkedLabel.getComponent(); }

juce::Font InteractiveSlider::readoutFont() const
{
    // Jost for knobs whose knob_type property is blueBig, Montserrat otherwise, both at
    // readoutFontSize and boldened when readoutBold is set.
    const auto knobType = getProperties()["knob_type"].toString();
    auto font = knobType == "blueBig" ? jostFont (readoutFontSize) : montserratFont (readoutFontSize);
    return readoutBold ? font.boldened() : font;
}

juce::String InteractiveSlider::valueText() const
{
    // getTextFromValue is not const in JUCE.
    return const_cast<InteractiveSlider*> (this)->getTextFromValue (getValue());
}

void InteractiveSlider::setLabelTextAndAlpha (const juce::String& text, float alpha)
{
    // An empty text leaves the label's text alone and changes only its alpha; the tick code relies
    // on that to fade without rewriting the text.
    auto* label = liveLabel();
    if (label == nullptr)
        return;

    // Writing a label's text closes its open editor and drops what the user typed.
    if (text.isNotEmpty() && ! label->isBeingEdited())
        label->setText (text, juce::dontSendNotification);

    label->setAlpha (alpha);
}

//==============================================================================
void InteractiveSlider::attachValueLabel (juce::Component* label)
{
    // The old label stops reporting to this slider before the new one is linked.
    if (auto* old = liveLabel())
        old->removeListener (this);

    // dynamic_cast turns a component that is not a Label into null, which leaves the slider on the
    // knob-readout path.
    linkedLabel = dynamic_cast<juce::Label*> (label);

    if (auto* linked = liveLabel())
    {
        linked->addListener (this);
        // The name is captured only while nothing is saved, so re-attaching a label that currently
        // shows a value keeps the first name rather than that value.
        if (savedLabelText.isEmpty())
            savedLabelText = linked->getText();
    }
}

// Shows the value and starts a hold whose length comes from a holdOverrideMs property, 1500 ms
// when absent. The label path reads the label's property, floored at 10 ms. The knob path reads
// the slider's own, floored at 1 ms, and the timer's first tick after the hold begins the fade.
void InteractiveSlider::showValueWithHold()
{
    if (auto* label = liveLabel())
    {
        const int holdTime = label->getProperties().getWithDefault ("holdOverrideMs", 1500);
        labelFadeTimes[holdMs] = std::max (holdTime, 10);
        startLabelValueDisplay();
        return;
    }

    knobHoldOverrideMs = getProperties().getWithDefault ("holdOverrideMs", 1500);
    showValueImmediately();
    startTimer (std::max (knobHoldOverrideMs, 1));
}

void InteractiveSlider::refreshValueDisplay()
{
    if (auto* label = liveLabel())
    {
        // With a label, it returns only when the state is idle and both valueAlpha and the label
        // are fully transparent; otherwise it jumps straight to hold with the value at full alpha.
        if (labelState == idle && valueAlpha <= 0.001f && label->getAlpha() <= 0.001f)
            return;

        // The hold is already released, so the 1000 ms count starts now even mid-drag;
        // labelFadeTimes[holdMs] keeps 1000 until showValueWithHold writes it again.
        holdReleased = true;
        labelFadeTimes[holdMs] = knobHoldAfterRefreshMs;
        labelState = hold;
        labelStateStartMs = UiClock::millisecondCounter();
        valueAlpha = 1.0f;
        setLabelTextAndAlpha (valueText(), 1.0f);
        label->setVisible (true);
        startTimer (labelTickMs);
    }
    else
    {
        // Knob path: nothing to refresh when the value is hidden and no hold or fade is pending;
        // otherwise the fade is cancelled and a fresh 1000 ms hold starts.
        if (valueAlpha <= 0.001f && ! isTimerRunning())
            return;

        stopTimer();
        knobFadeRunning = false;
        valueAlpha = 1.0f;
        startTimer (knobHoldAfterRefreshMs);
    }

    repaint();
}

void InteractiveSlider::resetValueDisplay()
{
    if (inlineLabel != nullptr)
    {
        // onEditorHide is cleared before the editor is hidden so hiding it does not run
        // commitInlineEdit, and hideEditor(true) discards what was typed.
        inlineLabel->onEditorHide = nullptr;
        inlineLabel->setEditable (false, false, false);
        inlineLabel->hideEditor (true);
        removeChildComponent (inlineLabel.get());
        inlineLabel.reset();
    }

    // Leaving an inline edit brings back the name on the label path, or the full-alpha value on
    // the knob path; the stopTimer below means no fade follows.
    if (inlineEditing)
    {
        inlineEditing = false;

        if (auto* label = liveLabel())
        {
            restoreNameDisplay();
            label->setAlpha (1.0f);
        }
        else
        {
            showValueImmediately();
        }
    }

    stopTimer();
    knobFadeRunning = false;
    repaint();
}

//==============================================================================
void InteractiveSlider::showValueImmediately()
{
    // Cancels any hold or fade and shows the value at full alpha, in the knob and, when linked, in
    // the label.
    stopTimer();
    knobFadeRunning = false;
    valueAlpha = 1.0f;

    if (auto* label = liveLabel())
    {
        setLabelTextAndAlpha (valueText(), 1.0f);
        label->setVisible (true);
    }

    repaint();
}

void InteractiveSlider::restoreNameDisplay()
{
    // Hides the knob readout and puts the saved name back on the label at full alpha.
    valueAlpha = 0.0f;

    if (auto* label = liveLabel())
    {
        setLabelTextAndAlpha (savedLabelText, 1.0f);
        label->setVisible (true);
    }

    repaint();
}

void InteractiveSlider::startLabelValueDisplay()
{
    auto* label = liveLabel();
    if (label == nullptr)
        return;

    const auto now = UiClock::millisecondCounter();

    // Already holding at full alpha: restart the hold and wait for release again instead of
    // replaying the fades, so repeated presses keep the value steady.
    if (labelState == hold && label->getAlpha() >= 0.99f && valueAlpha >= 0.99f)
    {
        holdReleased = false;
        labelStateStartMs = now;
        return;
    }

    // Otherwise the cycle starts from the name at full alpha, whatever the label showed.
    setLabelTextAndAlpha (savedLabelText, 1.0f);
    valueAlpha = 0.0f;
    holdReleased = false;
    labelState = nameFadeOut;
    labelStateStartMs = now;
    startTimer (labelTickMs);
}

void InteractiveSlider::editorShown (juce::Label* label, juce::TextEditor&)
{
    // Ignores any label other than the linked one.
    if (label != liveLabel())
        return;

    // The user types into the label now: the cross-fade must neither hide nor overwrite it.
    stopTimer();
    labelState = idle;
    valueAlpha = 0.0f;
    label->setAlpha (1.0f);
    label->setVisible (true);
    repaint();
}

//==============================================================================
void InteractiveSlider::timerCallback()
{
    // One timer serves both paths, chosen by whether a label is linked at tick time.
    if (liveLabel() != nullptr)
        labelTimerTick();
    else
        knobTimerTick();
}

void InteractiveSlider::labelTimerTick()
{
    auto* label = liveLabel();

    // An editor opened on the label halts the cross-fade with the label at full alpha.
    if (label->isBeingEdited())
    {
        stopTimer();
        labelState = idle;
        label->setAlpha (1.0f);
        repaint();
        return;
    }

    const auto now = UiClock::millisecondCounter();
    const auto elapsed = static_cast<double> (UiClock::elapsedMs (labelStateStartMs, now));
    // Fraction of the current state's duration elapsed, clamped to 0..1 with durations floored at
    // 1 ms; 50 ms into a 200 ms fade gives 0.25.
    const auto progress = [elapsed] (int durationMs)
    { return static_cast<float> (std::clamp (elapsed / std::max (durationMs, 1), 0.0, 1.0)); };
    // Switches state and restarts that state's clock.
    const auto enter = [this, now] (int state)
    {
        labelState = state;
        labelStateStartMs = now;
    };

    switch (labelState)
    {
        case nameFadeOut:
        {
            // The name fades out; at the end the text swaps to the value while the label is
            // invisible, so the swap cannot be seen.
            const auto t = progress (labelFadeTimes[nameFadeOutMs]);
            valueAlpha = 0.0f;
            setLabelTextAndAlpha ({}, 1.0f - t);
            if (t >= 1.0f)
            {
                setLabelTextAndAlpha (valueText(), 0.0f);
                enter (valueFadeIn);
            }
            break;
        }
        case valueFadeIn:
        {
            const auto t = progress (labelFadeTimes[valueFadeInMs]);
            // valueAlpha tracks the label's alpha so valueChanged and paint see the same
            // visibility.
            valueAlpha = t;
            setLabelTextAndAlpha ({}, t);
            if (t >= 1.0f)
                enter (hold);
            break;
        }
        case hold:
            valueAlpha = 1.0f;
            setLabelTextAndAlpha ({}, 1.0f);
            // Until the hold is released, the countdown waits for the drag to end and then
            // restarts its clock from that tick; later ticks wait out labelFadeTimes[holdMs].
            if (! holdReleased)
            {
                if (! dragging)
                {
                    holdReleased = true;
                    labelStateStartMs = now;
                }
            }
            else if (elapsed >= labelFadeTimes[holdMs])
            {
                enter (valueFadeOut);
            }
            break;
        case valueFadeOut:
        {
            const auto t = progress (labelFadeTimes[valueFadeOutMs]);
            valueAlpha = 1.0f - t;
            setLabelTextAndAlpha ({}, 1.0f - t);
            if (t >= 1.0f)
            {
                // The name goes back in while the label is invisible, mirroring the swap on the
                // way in.
                setLabelTextAndAlpha (savedLabelText, 0.0f);
                valueAlpha = 0.0f;
                enter (nameFadeIn);
            }
            break;
        }
        case nameFadeIn:
        {
            const auto t = progress (labelFadeTimes[nameFadeInMs]);
            setLabelTextAndAlpha ({}, t);
            if (t >= 1.0f)
                enter (idle);
            break;
        }
        // idle: the cycle is over, so ticking stops.
        default:
            stopTimer();
            break;
    }

    repaint();
}

void InteractiveSlider::knobTimerTick()
{
    const auto now = UiClock::millisecondCounter();

    // The timer was started with the hold length, so its first tick marks the hold's end; the fade
    // then runs on 33 ms ticks.
    if (! knobFadeRunning)
    {
        // The first tick comes after the hold: the fade starts now.
        knobFadeRunning = true;
        knobFadeStartMs = now;
        startTimer (knobFadeTickMs);
        return;
    }

    const auto elapsed = static_cast<float> (UiClock::elapsedMs (knobFadeStartMs, now));
    // valueAlpha falls linearly from 1 over knobFadeMs; 250 ms in, it is 0.5.
    valueAlpha = std::clamp (1.0f - elapsed / static_cast<float> (knobFadeMs), 0.0f, 1.0f);
    repaint();

    // Past 499 ms the fade is done and the name display returns, which zeroes valueAlpha.
    if (elapsed > static_cast<float> (knobFadeMs - 1))
    {
        stopTimer();
        knobFadeRunning = false;
        restoreNameDisplay();
    }
}

//==============================================================================
void InteractiveSlider::applyDragSensitivity (juce::ModifierKeys mods)
{
    // Shift picks the fine pixel count; nothing changes when it matches the current sensitivity.
    const int pixels = std::max (mods.isShiftDown() ? dragSensitivity.fine : dragSensitivity.normal, 1);
    if (pixels == getMouseDragSensitivity())
        return;

    if (dragging)
    {
        // Move the virtual press point so that the current position maps to the current value
        // at the new sensitivity.
        const auto travelled = (valueToProportionOfLength (getValue()) - dragStartProportion) * pixels;
        // need is how far the mouse must have moved from the press, at the new sensitivity, to
        // give the current value: pressed at proportion 0.3, now at 0.5, with 1000 pixels, that is
        // 200.
        const auto need = static_cast<float> (travelled);
        const bool snaps = getSliderSnapsToMousePosition();

        switch (getSliderStyle())
        {
            case RotaryHorizontalDrag:
                // The offset puts the last position plus offset exactly need pixels right of the
                // press point.
                dragOffset.x = dragStartPosition.x + need - lastDragPosition.x;
                break;
            case LinearHorizontal:
            case LinearBar:
                if (! snaps)
                    dragOffset.x = dragStartPosition.x + need - lastDragPosition.x;
                break;
            case RotaryVerticalDrag:
                // Vertical styles subtract need, so the effective point sits above the press point
                // for a raised value.
                dragOffset.y = dragStartPosition.y - need - lastDragPosition.y;
                break;
            case LinearVertical:
            case LinearBarVertical:
                if (! snaps)
                    dragOffset.y = dragStartPosition.y - need - lastDragPosition.y;
                break;
            case RotaryHorizontalVerticalDrag:
                // Horizontal motion is cancelled: the effective x stays at the press point and all
                // travel is put on y.
                dragOffset.x = dragStartPosition.x - lastDragPosition.x;
                dragOffset.y = dragStartPosition.y - need - lastDragPosition.y;
                break;
            case Rotary:
            case IncDecButtons:
            case TwoValueHorizontal:
            case TwoValueVertical:
            case ThreeValueHorizontal:
            case ThreeValueVertical:
                break; // sensitivity means nothing to these, or they are not used here
        }
    }

    setMouseDragSensitivity (pixels);
}

void InteractiveSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! isInputEnabled() || inputBlocked)
        return;

    // Press state used by applyDragSensitivity: the offset cleared, the press position, and the
    // value's proportion at the press.
    dragging = true;
    dragOffset = {};
    dragStartPosition = lastDragPosition = e.position;
    dragStartProportion = valueToProportionOfLength (getValue());
    // Shift held at the press starts the drag in fine mode.
    setMouseDragSensitivity (std::max (e.mods.isShiftDown() ? dragSensitivity.fine : dragSensitivity.normal, 1));

    juce::Slider::mouseDown (e);

    // The label path starts the cross-fade, whose hold waits for release; the knob path shows the
    // value with no timer until mouse-up.
    if (liveLabel() != nullptr)
        startLabelValueDisplay();
    else
        showValueImmediately();
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! isInputEnabled() || inputBlocked)
        return;

    lastDragPosition = e.position;
    applyDragSensitivity (e.mods);
    // Every drag event reaching the base slider is shifted by dragOffset, which stays zero until
    // sensitivity changes mid-drag.
    juce::Slider::mouseDrag (e.withNewPosition (e.position + dragOffset));
}

void InteractiveSlider::mouseUp (const juce::MouseEvent& e)
{
    if (dragging)
    {
        dragging = false;
        // The release gets the same offset so it lands where the last drag did.
        juce::Slider::mouseUp (e.withNewPosition (e.position + dragOffset));
    }

    // A disable requested during the gesture takes effect only here, after the base has seen the
    // release; inputBlocked is cleared with it.
    if (disableOnMouseUp)
    {
        disableOnMouseUp = false;
        inputBlocked = false;
        setEnabled (false);
        repaint();
        return;
    }

    if (! isInputEnabled() || inputBlocked)
        return;

    // Knob path: show the value and hold it 1500 ms before the fade; on the label path the hold
    // tick notices that dragging is false.
    if (liveLabel() == nullptr)
    {
        showValueImmediately();
        stopTimer();
        knobFadeRunning = false;
        startTimer (knobHoldAfterReleaseMs);
    }
}

void InteractiveSlider::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    // Pressing or releasing Shift mid-drag switches sensitivity at once, with the offset keeping
    // the value still.
    if (dragging)
        applyDragSensitivity (mods);

    juce::Slider::modifierKeysChanged (mods);
}

void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! isInputEnabled() || inputBlocked)
        return;

    // With a label, the name returns and the label's own editor opens; editorShown then stops the
    // cross-fade.
    if (auto* label = liveLabel())
    {
        restoreNameDisplay();
        label->showEditor();
        return;
    }

    // Any earlier inline editor is dropped first; inlineEditing then keeps paint from drawing the
    // readout under the editor.
    resetValueDisplay();
    inlineEditing = true;
    restoreNameDisplay();

    const auto textColour = findColour (juce::Slider::textBoxTextColourId);
    inlineLabel = std::make_unique<InlineEditLabel> (textColour, readoutFont());
    auto* label = inlineLabel.get();

    addAndMakeVisible (label);
    const int fontHeight = static_cast<int> (std::lround (label->font.getHeight()));
    // A strip two pixels taller than the font, centred vertically: in a 40 pixel slider with a 14
    // pixel font it sits at y 12, 16 pixels high.
    label->setBounds (0, std::max ((getHeight() - fontHeight - 2) / 2, 0), getWidth(), fontHeight + 2);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textColourId, textColour);
    label->setJustificationType (juce::Justification::centred);
    label->setFont (label->font);
    label->setText ({}, juce::dontSendNotification);
    // Editable on single and double click, and losing focus discards the edit, so only Return
    // commits typed text.
    label->setEditable (true, true, true);
    label->showEditor();

    // The hold used after committing; commitInlineEdit sets it back to -1.
    knobHoldOverrideMs = 1500;

    if (auto* editor = label->getCurrentTextEditor())
    {
        editor->setText ({}, false);
        editor->setCaretPosition (0);
        editor->setCaretVisible (true);
        editor->grabKeyboardFocus();
        editor->setMultiLine (false);
        editor->setReturnKeyStartsNewLine (false);
        editor->setColour (juce::CaretComponent::caretColourId, textColour);
        editor->setJustification (juce::Justification::centred);
        // The top indent centres the editor's text in the label: a 16 pixel label with a 14 pixel
        // font gives 1.
        const auto top = std::lround ((static_cast<float> (label->getHeight()) - editor->getFont().getHeight()) / 2.0f);
        editor->setIndents (0, std::max (static_cast<int> (top), 0));
    }

    // Both pointers are safe ones, so if the slider or label is deleted before the editor hides,
    // the callback does nothing.
    label->onEditorHide = [safeThis = juce::Component::SafePointer<InteractiveSlider> (this),
                           safeLabel = juce::Component::SafePointer<InlineEditLabel> (label)]
    {
        if (safeThis != nullptr)
            safeThis->commitInlineEdit (safeLabel);
    };
}

void InteractiveSlider::commitInlineEdit (juce::Component::SafePointer<InlineEditLabel> safeLabel)
{
    auto* label = safeLabel.getComponent();
    if (label == nullptr)
        return;

    // Return has already put the typed text into the label; Escape and focus loss leave it empty.
    const auto value = getValueFromText (label->getText().trim());
    // Empty or unparseable text yields the current value, so Escape, focus loss or bad input
    // changes nothing; a real change is sent synchronously, before the readout restarts.
    if (value != getValue())
        setValue (value, juce::sendNotificationSync);

    inlineEditing = false;

    if (liveLabel() != nullptr)
    {
        startLabelValueDisplay();
    }
    else
    {
        showValueImmediately();
        stopTimer();
        knobFadeRunning = false;
        // A hold below 1 ms falls back to knobHoldAfterReleaseMs, and -1 marks the override as
        // used.
        startTimer (knobHoldOverrideMs < 1 ? knobHoldAfterReleaseMs : knobHoldOverrideMs);
        knobHoldOverrideMs = -1;
    }

    if (inlineLabel.get() == label)
        retireInlineLabel();
}

void InteractiveSlider::retireInlineLabel()
{
    // Called from inside the label's own editor-hide notification, which still runs on the
    // label after we return: hide it now and delete it later.
    removeChildComponent (inlineLabel.get());
    // retiredInlineLabel keeps ownership until the posted call runs; the safe pointer drops that
    // call if the slider is gone first.
    retiredInlineLabel = std::move (inlineLabel);

    juce::MessageManager::callAsync (
        [safeThis = juce::Component::SafePointer<InteractiveSlider> (this)]
        {
            if (safeThis != nullptr)
                safeThis->retiredInlineLabel.reset();
        });
}

//==============================================================================
void InteractiveSlider::valueChanged()
{
    repaint();

    // While the value shows, a new value rewrites the label text at its present alpha; the write
    // is skipped while the label is being edited.
    if (liveLabel() != nullptr && valueAlpha > 0.0f)
        setLabelTextAndAlpha (valueText(), liveLabel()->getAlpha());
}

double InteractiveSlider::getValueFromText (const juce::String& text)
{
    const auto trimmed = text.trim();
    double typed = 0.0;

    // Empty or unparseable input returns the current value; parsed input is clamped, so a parsed
    // 12 on a 0 to 10 slider gives 10.
    if (trimmed.isEmpty() || ! parseTypedHundredths (trimmed, typed))
        return getValue();

    return juce::jlimit (getMinimum(), getMaximum(), typed);
}

juce::String InteractiveSlider::getTextFromValue (double value)
{
    // A valueToText callback, when set, replaces the default formatting, whose integerDisplay
    // property is read on each call.
    if (valueToText)
        return valueToText (value);

    return formatSliderValue (value, static_cast<bool> (getProperties()["integerDisplay"]));
}

void InteractiveSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    // No readout when showValueInKnob is off, during inline editing or once faded out.
    if (! showValueInKnob || inlineEditing || valueAlpha <= 0.0f)
        return;

    const auto base = findColour (juce::Slider::textBoxTextColourId);
    // Alpha is the text colour's alpha scaled by valueAlpha: 255 at 0.5 rounds to 128.
    const auto alpha = std::min (std::lround (base.getAlpha() * valueAlpha), 255L);
    g.setColour (base.withAlpha (static_cast<juce::uint8> (alpha)));
    g.setFont (readoutFont());

    // A box six pixels taller than the font size, centred vertically, with one line fitted to the
    // width.
    const int boxHeight = static_cast<int> (std::lround (readoutFontSize + 6.0f));
    g.drawFittedText (withoutNegativeZero (valueText()), 0, (getHeight() - boxHeight) / 2, getWidth(), boxHeight,
                      juce::Justification::centred, 1);
}
} // namespace quor::ui
