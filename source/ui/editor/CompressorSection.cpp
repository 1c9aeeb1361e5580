/*
 * Builds the compressor panel: four large rotary knobs, three small character knobs, the
 * detail-drive sliders and four text switches, bound to the processor's parameter tree through
 * attachments. Switch clicks refresh their labels and ask the owner to flash the control through
 * onClickFlash. The auto-release switch also disables the release knob and shows a cover over it,
 * and for a short hold after a user click a parameter echo carrying the clicked value only
 * refreshes the switch, leaving the cover's animation running. The destructor unhooks handlers and
 * attachments before the components are destroyed.
 */
#include "ui/editor/CompressorSection.h"

#include "ui/components/Palette.h"
#include "ui/components/UiClock.h"
#include "ui/editor/ParameterGestures.h"

#include <cmath>

namespace quor
{
namespace
{
    namespace ids = ParamIds;

    // The arc runs from 1.25 pi to 2.75 pi, a sweep of 1.5 pi (270 degrees) with the gap centred
    // at the bottom.
    constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.25f;
    constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.75f;
    // As long as the editor leaves the slot display alone after its own parameter changes.
    constexpr juce::uint32 autoReleaseHoldMs = 250;

    // Values within 0.05 of zero are snapped to 0, and any result that still formats as -0.0 is
    // rewritten; -0.04 gives 0.0 dB and -3.26 gives -3.3 dB.
    juce::String formatGainText (double value)
    {
        const double x = std::abs (value) < 0.05 ? 0.0 : value;
        auto text = juce::String (x, 1);
        if (text == "-0.0")
            text = "0.0";
        return text + " dB";
    }

    juce::String formatReleaseText (double value)
    {
        // Same snap to zero, then rounded to whole milliseconds: 12.6 gives 13 ms.
        const double x = std::abs (value) < 0.05 ? 0.0 : value;
        return juce::String (juce::roundToInt (x)) + " ms";
    }
} // namespace

CompressorSection::CompressorSection (QuorAudioProcessor& processor)
    : tree (processor.apvts)
    , detailDrive (processor.apvts)
{
    setComponentID ("compressorSection");
    // The section itself takes no clicks, but its children still do.
    setInterceptsMouseClicks (false, true);

    // Big knobs, with the release cover between release and output: it overlaps the release knob
    // alone, so being added after it is all the stacking it needs.
    auto bigKnob = [this] (ui::InteractiveSlider& slider, const char* componentId, const char* id,
                           std::unique_ptr<SliderAttachment>& attachment, std::function<juce::String (double)> toText)
    {
        setupBigKnob (slider, componentId, "blueBig", 26.0f);
        attachment = std::make_unique<SliderAttachment> (tree, id, slider);
        slider.valueToText = std::move (toText);
    };
    bigKnob (inputKnob, "inputKnob", ids::inputGain, inputGainAttachment, formatGainText);
    bigKnob (thresholdKnob, "thresholdKnob", ids::threshold, thresholdAttachment, formatGainText);
    bigKnob (releaseKnob, "releaseKnob", ids::releaseMs, releaseMsAttachment, formatReleaseText);
    // The cover starts hidden and fully transparent; setReleaseKnobAuto is what shows or hides it.
    releaseCover.setComponentID ("releaseCover");
    addAndMakeVisible (releaseCover);
    releaseCover.setFillColour (juce::Colour (0xff808080));
    releaseCover.setVisible (false);
    releaseCover.setAlpha (0.0f);
    bigKnob (outputKnob, "outputKnob", ids::outputGain, outputGainAttachment, formatGainText);

    // Character knobs.
    auto characterKnob = [this] (ui::InteractiveSlider& slider, const char* componentId, const char* id,
                                 std::unique_ptr<SliderAttachment>& attachment)
    {
        setupBigKnob (slider, componentId, "whiteSmall", 14.0f);
        attachment = std::make_unique<SliderAttachment> (tree, id, slider);
        slider.setColour (juce::Slider::textBoxTextColourId, ui::Palette::smallKnobText);
        slider.setColour (juce::CaretComponent::caretColourId, ui::Palette::smallKnobText);
    };
    characterKnob (clarityKnob, "clarityKnob", ids::clarity, clarityAttachment);
    characterKnob (toneKnob, "toneKnob", ids::tilt, tiltAttachment);
    characterKnob (depthKnob, "depthKnob", ids::depth, depthAttachment);

    addAndMakeVisible (detailDrive);

    // The switches.
    kneeButton.setComponentID ("kneeButton");
    detectorButton.setComponentID ("detectorButton");
    modeButton.setComponentID ("modeButton");
    autoReleaseButton.setComponentID ("autoReleaseButton");
    // Only these three switches toggle on click; the mode button steps a choice parameter instead,
    // so its toggling is turned off below.
    for (auto* b : { &autoReleaseButton, &detectorButton, &kneeButton })
    {
        addAndMakeVisible (*b);
        b->setClickingTogglesState (true);
    }
    detectorButton.getProperties().set ("invertToggleVisual", true);
    autoReleaseButton.onClick = [this] { autoReleaseClicked(); };
    detectorButton.onClick = [this] { detectorClicked(); };
    kneeButton.onClick = [this] { kneeClicked(); };
    addAndMakeVisible (modeButton);
    modeButton.onClick = [this] { modeClicked(); };
    modeButton.setClickingTogglesState (false);
    updateModeButtonText();
    // Labels and the auto-release state are refreshed after the attachments exist, so they read
    // the current parameter values; updateAutoReleaseButton also puts the release knob and cover
    // in their start state without animation.
    autoReleaseAttachment = std::make_unique<ButtonAttachment> (tree, ids::autoRelease, autoReleaseButton);
    detectorPeakAttachment = std::make_unique<ButtonAttachment> (tree, ids::detectorPeak, detectorButton);
    kneeHardAttachment = std::make_unique<ButtonAttachment> (tree, ids::kneeHard, kneeButton);
    updateDetectorButtonText();
    updateKneeButtonText();
    updateAutoReleaseButton();
}

CompressorSection::~CompressorSection()
{
    // Handlers are cleared first so no click reaches this section while it is torn down, and the
    // attachments are reset before the sliders and buttons they bind are destroyed.
    for (auto* b : { &autoReleaseButton, &detectorButton, &kneeButton, &modeButton })
        b->onClick = nullptr;
    for (auto* a : { &inputGainAttachment, &outputGainAttachment, &thresholdAttachment, &releaseMsAttachment,
                     &clarityAttachment, &tiltAttachment, &depthAttachment })
        a->reset();
    for (auto* a : { &kneeHardAttachment, &detectorPeakAttachment, &autoReleaseAttachment })
        a->reset();
    for (auto* s : { &inputKnob, &thresholdKnob, &releaseKnob, &outputKnob, &toneKnob, &clarityKnob, &depthKnob })
    {
        s->setLookAndFeel (nullptr);
        s->resetValueDisplay();
    }
}

void CompressorSection::setupBigKnob (ui::InteractiveSlider& slider, const char* componentId,
                                      const juce::String& knobType, float readoutFontSize)
{
    slider.setComponentID (componentId);
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setWantsKeyboardFocus (false);
    slider.getProperties().set ("knob_type", knobType);
    // true stops a drag at the arc's ends instead of wrapping round.
    slider.setRotaryParameters (rotaryStart, rotaryEnd, true);
    slider.readoutBold = false;
    slider.readoutFontSize = readoutFontSize;
}

void CompressorSection::resized()
{
    // Laid out in the window's grid, 48 px from its left edge and 120 px from its top.
    thresholdKnob.setBounds (0, 8, 112, 112);
    releaseKnob.setBounds (128, 8, 112, 112);
    // The cover copies the release knob's bounds, and radii of 56, half the 112-px size, make it a
    // circle.
    releaseCover.setBounds (releaseKnob.getBounds());
    releaseCover.setCornerRadii ({ 56.0f, 56.0f, 56.0f, 56.0f });
    releaseCover.repaint();

    inputKnob.setBounds (0, 168, 112, 112);
    outputKnob.setBounds (128, 168, 112, 112);
    clarityKnob.setBounds (288, 8, 64, 64);
    toneKnob.setBounds (288, 112, 64, 64);
    depthKnob.setBounds (288, 216, 64, 64);
    detailDrive.setBounds (368, 0, DetailDriveSliders::sectionWidth, DetailDriveSliders::sectionHeight);

    juce::Component* switches[] = { &kneeButton, &detectorButton, &modeButton, &autoReleaseButton };
    // The switches form a column at x 496, 48 px apart: y 8, 56, 104 and 152.
    for (int i = 0; i < 4; ++i)
        switches[i]->setBounds (496, 8 + 48 * i, 64, 32);
}

void CompressorSection::updateKneeButtonText()
{
    kneeButton.setButtonText (rawParameterValue (tree, ids::kneeHard) > 0.5f ? "hard" : "soft");
}

void CompressorSection::updateDetectorButtonText()
{
    // A value at or below 0.5 shows rms, anything above shows peak.
    detectorButton.setButtonText (rawParameterValue (tree, ids::detectorPeak, 1.0f) <= 0.5f ? "rms" : "peak");
}

void CompressorSection::updateModeButtonText()
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter (ids::mode));
    if (choice == nullptr)
        return;
    // Indices 0 to 3 pick a name and any other index shows ERR; if the mode parameter is not a
    // choice parameter, the text is left as it was.
    static const char* const names[] = { "three", "two", "one", "zero" };
    const int index = choice->getIndex();
    modeButton.setButtonText (index >= 0 && index < 4 ? names[index] : "ERR");
}

void CompressorSection::updateAutoReleaseButton()
{
    const bool on = rawParameterValue (tree, ids::autoRelease) > 0.5f;
    autoReleaseButton.setToggleState (on, juce::dontSendNotification);
    autoReleaseButton.setButtonText (on ? "auto" : "man");
    // Not animated: this path mirrors the parameter's state, so the cover jumps straight to it.
    setReleaseKnobAuto (on, false);
    autoReleaseButton.repaint();
}

void CompressorSection::autoReleaseParameterChanged()
{
    const bool on = rawParameterValue (tree, ids::autoRelease) > 0.5f;
    const auto now = ui::UiClock::millisecondCounter();
    // Outside the hold window, or when the value differs from the one the click set, the full
    // non-animated update runs. Inside it, only the switch is relabelled so the cover's fade is
    // not cut short. Example: a click at t = 1000 turning auto on gives an echo at t = 1100 with
    // on = true a relabel only, while one at t = 1300 resets the cover at once.
    if (! ui::UiClock::isInsideWindow (now, autoReleaseHoldUntilMs, autoReleaseHoldMs) || on != autoReleaseExpected)
    {
        updateAutoReleaseButton();
        return;
    }
    autoReleaseButton.setToggleState (on, juce::dontSendNotification);
    autoReleaseButton.setButtonText (on ? "auto" : "man");
    autoReleaseButton.repaint();
}

void CompressorSection::setReleaseKnobAuto (bool on, bool animated)
{
    if (on)
    {
        releaseKnob.resetValueDisplay();
        // A drag in progress is not cut off: input is blocked and the knob is disabled on
        // mouse-up; otherwise it is disabled immediately.
        if (releaseKnob.isMouseButtonDown())
        {
            releaseKnob.inputBlocked = true;
            releaseKnob.disableOnMouseUp = true;
        }
        else
        {
            releaseKnob.inputBlocked = false;
            releaseKnob.disableOnMouseUp = false;
            releaseKnob.setEnabled (false);
        }
        if (animated)
        {
            releaseKnob.refreshValueDisplay();
            // Both the animated and the immediate path hold the cover at 0.4.
            releaseCover.fadeInAndHold (0.4f);
        }
        else
        {
            releaseCover.showNow (0.4f);
        }
    }
    else
    {
        releaseKnob.inputBlocked = false;
        releaseKnob.disableOnMouseUp = false;
        releaseKnob.setEnabled (true);
        if (animated)
            releaseCover.fadeOutAndHide();
        else
        {
            releaseCover.hideNow();
        }
    }

    releaseKnob.repaint();
    releaseCover.repaint();
    // Runs after every change of the cover's state, animated or not.
    if (onStackingChanged)
        onStackingChanged();
}

void CompressorSection::autoReleaseClicked()
{
    // Only user clicks go on; any other change to the toggle state returns here.
    if (! isUserClick (autoReleaseButton))
        return;

    flash (autoReleaseButton);
    const bool on = autoReleaseButton.getToggleState();
    autoReleaseButton.setButtonText (on ? "auto" : "man");
    // Records the value the click set and opens the 250-ms hold window that
    // autoReleaseParameterChanged checks.
    autoReleaseExpected = on;
    autoReleaseHoldUntilMs = ui::UiClock::millisecondCounter() + autoReleaseHoldMs;
    setReleaseKnobAuto (on, true);
    autoReleaseButton.repaint();
}

void CompressorSection::detectorClicked()
{
    if (! isUserClick (detectorButton))
        return;

    flash (detectorButton);
    // The label is read back from the parameter, which the button attachment has already updated
    // through the toggle.
    updateDetectorButtonText();
}

void CompressorSection::kneeClicked()
{
    if (! isUserClick (kneeButton))
        return;

    flash (kneeButton);
    updateKneeButtonText();
}

void CompressorSection::modeClicked()
{
    // The mode button flashes even when stepping fails; the label is refreshed only when
    // stepChoice returns zero or more.
    flash (modeButton);
    if (stepChoice (parameter (ids::mode)) >= 0)
        updateModeButtonText();
}

void CompressorSection::flash (juce::Component& control)
{
    if (onClickFlash)
        onClickFlash (control);
}

// Null when the tree has no parameter with that id; the dynamic_cast in updateModeButtonText then
// yields null and it returns early.
juce::RangedAudioParameter* CompressorSection::parameter (const char* id) const { return tree.getParameter (id); }
} // namespace quor
