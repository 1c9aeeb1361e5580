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

    showModeBackground (false);

    compressorSection.updateDetectorButtonText();
    compressorSection.updateKneeButtonText();
    updateZOrder();
}
