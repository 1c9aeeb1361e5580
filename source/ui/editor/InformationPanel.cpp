/*
 * Builds the settings panel. A safe-mode button steps through three modes and a trafo switch
 * drives its parameter directly. Dual-mono and auto-gain switches are bound by attachments, and a
 * version label sits at the bottom. All clicks come through one Button::Listener: attached
 * switches act through their attachments, the others through stepChoice and toggleSwitch.
 * refreshFromParameters re-reads every parameter. setShown fades the panel and records its
 * visibility in the tree's state. Dual mono is offered only when both main buses are stereo.
 */
#include "ui/editor/InformationPanel.h"

#include "ui/editor/ParameterGestures.h"

namespace quor
{
namespace
{
    namespace ids = ParamIds;

    constexpr int fadeMs = 150;

    // Index 0 is OFF, 1 is SAFE, and any other index is AGGRO.
    juce::String safeModeText (int index) { return index == 0 ? "OFF" : (index == 1 ? "SAFE" : "AGGRO"); }
} // namespace

InformationPanel::InformationPanel (QuorAudioProcessor& processor)
    : processorRef (processor)
{
    setComponentID ("infoPanel");

    // The safe button gets no parameter and no attachment. Clicking no longer toggles it, because
    // it steps a three-way choice.
    setupPanelToggle (safeButton, {}, "SAFE", nullptr);
    safeButton.setComponentID ("safeButton");
    safeButton.setClickingTogglesState (false);
    safeButton.getProperties().set ("role", "clip");
    safeButton.lightText = false;
    safeButton.setTriggeredOnMouseDown (true);
    safeButton.setWantsKeyboardFocus (false);
    safeButton.setFont (juce::Font (ui::montserratFont (15.0f)));

    addAndMakeVisible (trafoButton);
    trafoButton.setComponentID ("trafoButton");
    trafoButton.addListener (this);
    trafoButton.usesRolePalette = true;
    trafoButton.hoverToAccent = false;
    trafoButton.setCornerRadius (12.0f);
    trafoButton.lightText = true;
    trafoButton.setClickingTogglesState (true);
    trafoButton.setFont (juce::Font (ui::montserratFont (15.0f)));
    // Trafo has no attachment, so its state is read here without sending a click.
    showTrafo (rawParameterValue (processorRef.apvts, ids::trafoOn) > 0.5f);

    setupPanelToggle (dualMonoButton, ids::dualMono, "DUAL MONO", &dualMonoAttachment);
    dualMonoButton.setComponentID ("dualMonoButton");
    dualMonoButton.setFont (juce::Font (ui::montserratFont (15.0f)));
    // The initial text is set only if the parameter exists. updateDualMonoButton then overrides it
    // for buses that are not stereo.
    if (processorRef.apvts.getParameter (ids::dualMono) != nullptr)
        dualMonoButton.setButtonText (rawParameterValue (processorRef.apvts, ids::dualMono) > 0.5f ? "DUAL MONO"
                                                                                                   : "STEREO");
    updateDualMonoButton();

    setupPanelToggle (autoGainButton, ids::autoGainOn, "AUTO GAIN", &autoGainOnAttachment);
    autoGainButton.setComponentID ("autoGainButton");
    autoGainButton.setFont (juce::Font (ui::montserratFont (15.0f)));

    addAndMakeVisible (versionLabel);
    versionLabel.setComponentID ("versionLabel");
    // An asterisk is appended when ui::anyTypefaceFailed() reports true.
    versionLabel.setText (juce::String ("Quor v") + "1.3.3" + (ui::anyTypefaceFailed() ? "*" : ""),
                          juce::dontSendNotification);
    versionLabel.setFont (juce::Font (ui::montserratBoldFont (16.0f)));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (0xff4cb3ab));
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);

    updateSafeButton();
}

InformationPanel::~InformationPanel()
{
    // The attachments go before the buttons they drive.
    dualMonoAttachment.reset();
    autoGainOnAttachment.reset();
    // All four buttons have the panel as a listener, so all four are detached.
    for (auto* b : { &safeButton, &trafoButton, &dualMonoButton, &autoGainButton })
        b->removeListener (this);
}

void InformationPanel::setupPanelToggle (
    ui::BarButton& button, const juce::String& parameterId, const juce::String& text,
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>* attachment)
{
    addAndMakeVisible (button);
    button.addListener (this);
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    button.usesRolePalette = true;
    button.hoverToAccent = false;
    button.setCornerRadius (12.0f);
    button.lightText = false;
    // An attachment needs both an id and a pointer. The safe button passes neither.
    if (parameterId.isNotEmpty() && attachment != nullptr)
        *attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processorRef.apvts,
                                                                                              parameterId, button);
}

void InformationPanel::resized()
{
    dualMonoButton.setBounds (56, 24, 128, 32);
    safeButton.setBounds (56, 64, 128, 32);
    trafoButton.setBounds (56, 104, 128, 32);
    autoGainButton.setBounds (56, 184, 128, 32);
    versionLabel.setBounds (16, 312, 192, 32);
}

void InformationPanel::setShown (bool shown)
{
    // The fade uses the desktop's shared animator.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    if (shown)
        animator.fadeIn (this, fadeMs);
    else
        animator.fadeOut (this, fadeMs);

    // Kept in the tree's state so that it travels with the slots and the host state.
    processorRef.apvts.state.setProperty ("uiInfoPanelVisible", shown, nullptr);
}

bool InformationPanel::isStereoInOut() const
{
    auto* in = processorRef.getBus (true, 0);
    auto* out = processorRef.getBus (false, 0);
    // Both main buses must exist with exactly two channels each. Mono, wider or missing buses give
    // false.
    return in != nullptr && out != nullptr && in->getNumberOfChannels() == 2 && out->getNumberOfChannels() == 2;
}

void InformationPanel::updateDualMonoButton()
{
    // Counts as hovered when the mouse is over the button or one of its children.
    const float highlight = dualMonoButton.isMouseOver (true) ? 1.0f : 0.0f;
    if (isStereoInOut())
    {
        // Each setter runs only on a change, so a repeated refresh leaves an unchanged button
        // alone.
        if (! dualMonoButton.isEnabled())
            dualMonoButton.setEnabled (true);
        dualMonoButton.animateHighlightTo (highlight);
        const bool on = rawParameterValue (processorRef.apvts, ids::dualMono) > 0.5f;
        // The state is mirrored without a click, so no flash or gesture follows.
        dualMonoButton.setToggleState (on, juce::dontSendNotification);
        const juce::String text = on ? "DUAL MONO" : "STEREO";
        if (dualMonoButton.getButtonText() != text)
            dualMonoButton.setButtonText (text);
        return;
    }

    // Without stereo buses the button is disabled, off and shows MONO. The parameter itself is
    // left untouched.
    if (dualMonoButton.isEnabled())
        dualMonoButton.setEnabled (false);
    if (dualMonoButton.getButtonText() != "MONO")
        dualMonoButton.setButtonText ("MONO");
    if (dualMonoButton.getToggleState())
        dualMonoButton.setToggleState (false, juce::dontSendNotification);
    dualMonoButton.animateHighlightTo (highlight);
}

void InformationPanel::updateSafeButton()
{
    // A missing parameter leaves the mode at 0, shown as OFF.
    int index = 0;
    if (auto* parameter = processorRef.apvts.getParameter (ids::safeMode))
    {
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            index = juce::jlimit (0, 2, choice->getIndex());
        else
        {
            // A plain float parameter holds the mode as 0..1 or as the index itself.
            auto v = rawParameterValue (processorRef.apvts, ids::safeMode);
            // A value from 0 to 1.001 is read as normalised: 0.5 becomes index 1, SAFE. A raw 1.0
            // becomes 2, AGGRO, not SAFE. 2.0 is taken as the index itself.
            if (v >= 0.0f && v <= 1.001f)
                v *= 2.0f;
            index = juce::jlimit (0, 2, static_cast<int> (std::lround (v)));
        }
    }
    safeButton.getProperties().set ("modeIndex", index);
    safeButton.setButtonText (safeModeText (index));
    safeButton.repaint();
}

void InformationPanel::showTrafo (bool on) { trafoButton.setToggleState (on, juce::dontSendNotification); }

void InformationPanel::refreshFromParameters()
{
    updateSafeButton();
    // Trafo has no attachment, so it is re-read here.
    showTrafo (rawParameterValue (processorRef.apvts, ids::trafoOn) > 0.5f);
    trafoButton.repaint();
    // Auto gain is refreshed only when its parameter exists.
    if (processorRef.apvts.getParameter (ids::autoGainOn) != nullptr)
    {
        autoGainButton.setToggleState (rawParameterValue (processorRef.apvts, ids::autoGainOn) > 0.5f,
                                       juce::dontSendNotification);
        autoGainButton.repaint();
    }
    updateDualMonoButton();
}

void InformationPanel::toggleDualMono()
{
    // Acts only with stereo buses, and flashes only when toggleSwitch reports that it acted.
    if (isStereoInOut() && toggleSwitch (processorRef.apvts.getParameter (ids::dualMono)) && onFlash)
        onFlash (dualMonoButton);
}

void InformationPanel::buttonClicked (juce::Button* button)
{
    const bool attached = button == &dualMonoButton || button == &autoGainButton;
    // Only the attached switches are filtered. Safe and trafo never change state from a parameter
    // with a click notification, since showTrafo sends none.
    if (attached && ! isUserClick (*button))
        return;

    if (onFlash)
        onFlash (*button);

    if (button == &safeButton)
    {
        const int next = stepChoice (processorRef.apvts.getParameter (ids::safeMode));
        // A negative result means no step was taken, so the text stays.
        if (next >= 0)
        {
            safeButton.getProperties().set ("modeIndex", next);
            safeButton.setButtonText (safeModeText (next));
            safeButton.repaint();
        }
    }
    else if (button == &trafoButton)
    {
        // The button has already toggled itself on click. This flips the parameter to match, and
        // the result is not checked.
        toggleSwitch (processorRef.apvts.getParameter (ids::trafoOn));
    }
    // "DUAL MONO" and "AUTO GAIN": their attachments do the rest.
}
} // namespace quor
