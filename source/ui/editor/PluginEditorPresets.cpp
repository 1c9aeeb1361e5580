#include "ui/editor/PluginEditor.h"

#include "ui/editor/ParameterGestures.h"

// The controls' refresh after a preset or a slot state changed every parameter at once.

void QuorAudioProcessorEditor::refreshControlsFromParameters()
{
    const auto infoVisible = static_cast<bool> (processorRef.apvts.state.getProperty ("uiInfoPanelVisible", false));
    headerBar.showInfoOn (infoVisible);
    infoPanel.setVisible (infoVisible);

    infoPanel.refreshFromParameters();
    compressorSection.updateAutoReleaseButton();
    compressorSection.updateModeButtonText();

    const auto mode = juce::jlimit (
        0, 3, static_cast<int> (std::lround (quor::rawParameterValue (processorRef.apvts, quor::ParamIds::mode))));

    for (int i = 0; i < 3; ++i)
        modeBackgrounds[i].fadeTo (mode == i + 1 ? 1.0f : 0.0f);

    compressorSection.updateDetectorButtonText();
    compressorSection.updateKneeButtonText();
    updateZOrder();
}
