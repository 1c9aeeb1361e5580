#pragma once

#include "processor/PluginProcessor.h"
#include "ui/components/BarButton.h"
#include "ui/components/InfoPanel.h"
#include "ui/components/Typefaces.h"

#include <functional>

namespace quor
{
/** The v3 panel: the "v3" switch of the output colouring and a readout of the automatic gain.
    Shown and hidden with the G key; the editor stacks it and ticks its readout. */
class V3Panel : public ui::InfoPanel, private juce::Button::Listener
{
public:
    explicit V3Panel (QuorAudioProcessor& processor);
    ~V3Panel() override;

    /** Called with the switch when the user clicks it, before the click acts, so that the editor flashes it. */
    std::function<void (juce::Component&)> onFlash;

    /** Shows the panel when it is hidden and hides it when it is shown. */
    void toggleShown();
    /** Shows the processor's v3 switch: "v3 ON" or "v3 OFF". */
    void updateV3Button();
    /** Reads the automatic gain's readout from the engine again. */
    void refreshReadout();

    void resized() override;

private:
    void buttonClicked (juce::Button* button) override;

    QuorAudioProcessor& processorRef;
    ui::BarButton v3Button { "v3 OFF", ui::montserratFont (15.0f) };
    juce::Label autoGainDebugLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (V3Panel)
};
} // namespace quor
