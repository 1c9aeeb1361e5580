/*
 * Builds the level and gain-reduction meters around one adapter to the processor and pins them to
 * the section's left and right edges; neither the section nor its meters take clicks.
 */
#include "ui/editor/MeterSection.h"

namespace quor
{
// The adapter is declared before both meters in the header, so it is constructed before they bind
// to it.
MeterSection::MeterSection (QuorAudioProcessor& processor)
    : meterSource (processor)
    , levelMeter (meterSource)
    , gainReductionMeter (meterSource)
{
    setComponentID ("meterSection");
    setInterceptsMouseClicks (false, false);

    levelMeter.setComponentID ("levelMeter");
    addAndMakeVisible (levelMeter);
    levelMeter.setInterceptsMouseClicks (false, false);
    gainReductionMeter.setComponentID ("gainReductionMeter");
    addAndMakeVisible (gainReductionMeter);
    gainReductionMeter.setInterceptsMouseClicks (false, false);
}

void MeterSection::resized()
{
    // Both meters are 48 px wide: at the 128 px section width that leaves 32 px between them.
    gainReductionMeter.setBounds (0, 0, 48, getHeight());
    levelMeter.setBounds (getWidth() - 48, 0, 48, getHeight());
}
} // namespace quor
