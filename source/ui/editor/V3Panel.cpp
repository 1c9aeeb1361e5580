/*
 * Builds the panel that flips the processor's v3 switch and shows the engine's automatic gain
 * readout. The button never toggles itself. A click reads the processor's state, stores its
 * inverse, and then redraws the button from the processor. So the button's text, toggle state and
 * selection always come from the processor. The readout changes only when refreshReadout is
 * called, and it shows a fixed two-line text while the processor has no engine.
 */
#include "ui/editor/V3Panel.h"

namespace quor
{
V3Panel::V3Panel (QuorAudioProcessor& processor)
    : processorRef (processor)
{
    setComponentID ("v3Panel");

    addAndMakeVisible (v3Button);
    v3Button.setComponentID ("v3Button");
    v3Button.addListener (this);
    // The toggle state is set only by updateV3Button, from the processor's value.
    v3Button.setClickingTogglesState (false);
    v3Button.usesRolePalette = true;
    v3Button.hoverToAccent = false;
    v3Button.setCornerRadius (12.0f);
    v3Button.lightText = false;
    v3Button.setFont (juce::Font (ui::montserratFont (15.0f)));
    updateV3Button();

    addAndMakeVisible (autoGainDebugLabel);
    autoGainDebugLabel.setComponentID ("autoGainDebugLabel");
    autoGainDebugLabel.setFont (juce::Font (ui::montserratFont (10.0f)));
    autoGainDebugLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.88f));
    autoGainDebugLabel.setJustificationType (juce::Justification::topLeft);
    autoGainDebugLabel.setInterceptsMouseClicks (false, false);
}

// Drops the listener added in the constructor, so the button keeps no pointer to a destroyed
// panel.
V3Panel::~V3Panel() { v3Button.removeListener (this); }

void V3Panel::resized()
{
    v3Button.setBounds (16, 20, 128, 32);
    autoGainDebugLabel.setBounds (12, 57, 137, 80);
}

void V3Panel::toggleShown() { setVisible (! isVisible()); }

void V3Panel::updateV3Button()
{
    const bool v = processorRef.isV3Enabled();
    v3Button.setButtonText (v ? "v3 ON" : "v3 OFF");
    v3Button.setToggleState (v, juce::dontSendNotification);
    v3Button.setSelected (v);
}

void V3Panel::refreshReadout()
{
    const auto text = processorRef.engine != nullptr ? processorRef.engine->getAutoGainDebugText()
                                                     : juce::String ("AG dbg\nnot ready");
    autoGainDebugLabel.setText (text, juce::dontSendNotification);
}

void V3Panel::buttonClicked (juce::Button* button)
{
    if (button != &v3Button)
        return;
    if (onFlash)
        onFlash (v3Button);
    processorRef.setV3Enabled (! processorRef.isV3Enabled());
    updateV3Button();
}
} // namespace quor
