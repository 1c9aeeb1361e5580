#pragma once

#include "processor/PluginProcessor.h"
#include "ui/components/BarButton.h"
#include "ui/components/ClickDismissOverlay.h"
#include "ui/components/InfoPanel.h"
#include "ui/components/PanelToggleHitboxButton.h"
#include "ui/components/Typefaces.h"
#include "ui/components/ZavrinHitboxLNF.h"

#include <functional>

namespace quor
{
/** The help panel: the manual, website and shortcut switches. It also owns the hit box over the
    logo that shows and hides it and the click catcher that hides it on a click elsewhere; both lie
    in the editor, which places and stacks them beside the panel. */
class HelpPanel : public ui::InfoPanel, private juce::Button::Listener
{
public:
    explicit HelpPanel (QuorAudioProcessor& processor);
    ~HelpPanel() override;

    static constexpr const char* manualPageUrl = "https://example.com/quor/manual";
    static constexpr const char* websiteUrl = "https://example.com/quor";
    /** Opens a web address in the default browser; tests replace it so that none starts. */
    std::function<void (const juce::URL&)> openUrl = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    /** Called with a switch the user clicked, before the click acts, so that the editor flashes it. */
    std::function<void (juce::Component&)> onFlash;
    /** Called whenever the panel or its click catcher was shown or hidden, so that the editor restacks. */
    std::function<void()> onShownOrHidden;

    /** Fades the panel in with its click catcher, or out; the catcher goes once the fade is over. */
    void toggleHelpPanel();
    /** Shows whether the keyboard shortcuts are on. */
    void updateShortcutsButton();

    /** The click catcher over the whole editor, behind the shown panel. */
    [[nodiscard]] juce::Component& dismissOverlay() noexcept { return helpDismissOverlay; }
    /** The hit box over the logo. */
    [[nodiscard]] juce::Component& logoToggle() noexcept { return helpPanelToggle; }

    void resized() override;

private:
    void buttonClicked (juce::Button* button) override;
    void openManualPage();
    void openWebsitePage();

    QuorAudioProcessor& processorRef;
    juce::ComponentAnimator animator;
    ZavDialog::ZavrinHitboxLNF hitboxLookAndFeel;
    ui::ClickDismissOverlay helpDismissOverlay;
    ui::PanelToggleHitboxButton helpPanelToggle { "helpPanelToggleHitbox" };
    ui::BarButton manualButton { "MANUAL", ui::montserratFont (15.0f) },
        websiteButton { "WEBSITE", ui::montserratFont (15.0f) },
        shortcutsButton { "SHORTCUTS", ui::montserratFont (15.0f) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpPanel)
};
} // namespace quor
