#include "ui/editor/PluginEditor.h"

// The controls' refresh after a preset or a slot state changed every parameter at once.

void QuorAudioProcessorEditor::refreshControlsFromParameters()
{
    const auto infoVisible = static_cast<bool> (processorRef.apvts.state.getProperty ("uiInfoPanelVisible", false));
    headerBar.showInfoOn (infoVisible);
    infoPanel.setVisible (infoVisible);
    bypassCover.toFront (false);

    if (infoVisible)
        bringToFrontWithFocus (infoPanel);

    const auto safeIndex = juce::jlimit (0, 2, static_cast<int> (std::lround (rawValue (quor::ParamIds::safeMode))));
    static const char* const safeTexts[] = { "OFF", "SAFE", "AGGRO" };
    safeButton.getProperties().set ("modeIndex", safeIndex);
    safeButton.setButtonText (safeTexts[safeIndex]);
    safeButton.repaint();

    const auto trafoOn = rawValue (quor::ParamIds::trafoOn) > 0.5f;
    trafoValue = trafoOn ? 1.0f : 0.0f;
    trafoButton.setToggleState (trafoOn, juce::dontSendNotification);
    trafoButton.repaint();

    if (parameter (quor::ParamIds::autoGainOn) != nullptr)
    {
        autoGainButton.setToggleState (rawValue (quor::ParamIds::autoGainOn) > 0.5f, juce::dontSendNotification);
        autoGainButton.repaint();
    }

    updateDualMonoButton();
    updateAutoReleaseButton();
    updateModeButtonText();

    const auto mode = juce::jlimit (0, 3, static_cast<int> (std::lround (rawValue (quor::ParamIds::mode))));

    for (int i = 0; i < 3; ++i)
        modeBackgrounds[i].fadeTo (mode == i + 1 ? 1.0f : 0.0f);

    updateDetectorButtonText();
    updateKneeButtonText();
    updateZOrder();
}
