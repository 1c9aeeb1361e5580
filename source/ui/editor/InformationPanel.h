#pragma once

#include "processor/PluginProcessor.h"
#include "ui/components/BarButton.h"
#include "ui/components/InfoPanel.h"
#include "ui/components/Typefaces.h"

#include <functional>
#include <memory>

namespace quor
{
/** The information panel: the stereo, limiter, transformer and automatic-gain switches and the
    version. The editor places the output knobs and the side-chain filter in it as well. Shown and
    hidden with "+" and the I key; the editor stacks it. */
class InformationPanel : public ui::InfoPanel, private juce::Button::Listener
{
public:
    explicit InformationPanel (QuorAudioProcessor& processor);
    ~InformationPanel() override;

    /** Called with a switch the user clicked, before the click acts, so that the editor flashes it. */
    std::function<void (juce::Component&)> onFlash;

    /** Fades the panel in or out and keeps its visibility in the parameter tree's state. */
    void setShown (bool shown);

    /** Shows the stereo switch: "DUAL MONO" or "STEREO" on a stereo bus, a disabled "MONO" otherwise. */
    void updateDualMonoButton();
    /** Shows the limiter's mode on its switch: "OFF", "SAFE" or "AGGRO". */
    void updateSafeButton();
    void showTrafo (bool on);
    /** Shows every switch's parameter again, after a preset or a slot changed them all at once. */
    void refreshFromParameters();
    /** The key command: toggles dual mono and flashes its switch, on a stereo bus only. */
    void toggleDualMono();

    void resized() override;

private:
    void buttonClicked (juce::Button* button) override;
    void setupPanelToggle (ui::BarButton& button, const juce::String& parameterId, const juce::String& text,
                           std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>* attachment);
    [[nodiscard]] bool isStereoInOut() const;

    QuorAudioProcessor& processorRef;
    ui::BarButton safeButton { "SAFE", ui::montserratFont (15.0f) },
        trafoButton { "TRAFO", ui::montserratFont (15.0f) }, dualMonoButton { "DUAL MONO", ui::montserratFont (15.0f) },
        autoGainButton { "AUTO GAIN", ui::montserratFont (15.0f) };
    juce::Label versionLabel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> dualMonoAttachment, autoGainOnAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InformationPanel)
};
} // namespace quor
