/*
 * Runs the help panel with its three buttons, a hit box over the logo that toggles the panel, and
 * a click catcher that closes it. Showing the panel sizes the catcher to the parent, shows it and
 * fades the panel in. Hiding fades the panel out and removes the catcher only after a delay, if
 * the panel has not been reopened by then. onShownOrHidden fires at once in both directions and
 * again after the delay, so the editor can restack. The shortcuts switch flips a flag on the
 * processor, not a parameter.
 */
#include "ui/editor/HelpPanel.h"

namespace quor
{
namespace
{
    constexpr int fadeMs = 150;
    // A little longer than the fade, so that the catcher outlives the panel's last frame.
    constexpr int closeSettleMs = 210;
} // namespace

HelpPanel::HelpPanel (QuorAudioProcessor& processor)
    : processorRef (processor)
{
    setComponentID ("helpPanel");
    setOpaque (false);

    helpDismissOverlay.setComponentID ("helpDismissOverlay");
    helpDismissOverlay.onClick = [this] (const juce::MouseEvent&)
    {
        // fadeOut hides the panel at once, so a click on the catcher during the fade does nothing.
        if (isVisible())
            toggleHelpPanel();
    };

    helpPanelToggle.setComponentID ("helpPanelToggle");
    // Empty text and transparent colours leave only a clickable area over the logo.
    helpPanelToggle.setButtonText ({});
    for (auto colourId : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                           juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        helpPanelToggle.setColour (colourId, juce::Colours::transparentBlack);
    helpPanelToggle.setWantsKeyboardFocus (false);
    helpPanelToggle.setLookAndFeel (&hitboxLookAndFeel);
    helpPanelToggle.onClick = [this] { toggleHelpPanel(); };

    const std::pair<ui::BarButton*, const char*> buttons[] = { { &manualButton, "manual" },
                                                               { &websiteButton, "website" },
                                                               { &shortcutsButton, "shortcut" } };
    // Each button stores its role string as a "role" property.
    for (const auto& [button, role] : buttons)
    {
        addAndMakeVisible (*button);
        button->addListener (this);
        button->lightText = false;
        button->usesRolePalette = true;
        button->hoverToAccent = false;
        button->setCornerRadius (12.0f);
        // None of the three toggles on its own. The shortcuts state comes from the processor
        // instead.
        button->setClickingTogglesState (false);
        button->getProperties().set ("role", role);
    }
    manualButton.setComponentID ("manualButton");
    websiteButton.setComponentID ("websiteButton");
    shortcutsButton.setComponentID ("shortcutsButton");
    // These two open their page through onClick. buttonClicked only flashes them.
    manualButton.onClick = [this] { openManualPage(); };
    websiteButton.onClick = [this] { openWebsitePage(); };

    // Shows the processor's current shortcut setting from the start.
    updateShortcutsButton();
}

HelpPanel::~HelpPanel()
{
    // Pending fades are stopped first, so no animation touches the panel after this point.
    animator.cancelAllAnimations (false);
    helpDismissOverlay.onClick = nullptr;
    helpDismissOverlay.setVisible (false);
    helpPanelToggle.onClick = nullptr;
    helpPanelToggle.setLookAndFeel (nullptr);
    for (auto* b : { &manualButton, &websiteButton, &shortcutsButton })
        b->removeListener (this);
}

void HelpPanel::resized()
{
    manualButton.setBounds (56, 152, 128, 32);
    websiteButton.setBounds (56, 192, 128, 32);
    shortcutsButton.setBounds (56, 232, 128, 32);
}

void HelpPanel::updateShortcutsButton()
{
    shortcutsButton.setToggleState (processorRef.uiShortcutsEnabled.load(), juce::dontSendNotification);
    shortcutsButton.repaint();
}

void HelpPanel::toggleHelpPanel()
{
    if (isVisible())
    {
        animator.fadeOut (this, fadeMs);
        // A SafePointer guards the delayed call, since the panel may be destroyed within the 210
        // ms.
        juce::Timer::callAfterDelay (closeSettleMs,
                                     [safeThis = juce::Component::SafePointer<HelpPanel> (this)]
                                     {
                                         if (safeThis == nullptr)
                                             return;
                                         // Reopened meanwhile: the catcher stays behind the panel.
                                         if (! (safeThis->isVisible() && safeThis->getAlpha() > 0.01f))
                                             safeThis->helpDismissOverlay.setVisible (false);
                                         if (safeThis->onShownOrHidden)
                                             safeThis->onShownOrHidden();
                                     });
    }
    else
    {
        // The catcher covers the whole parent. Without a parent, its bounds stay as they were.
        if (auto* parent = getParentComponent())
            helpDismissOverlay.setBounds (parent->getLocalBounds());
        helpDismissOverlay.setVisible (true);
        animator.fadeIn (this, fadeMs);
    }

    // This fires at once on every toggle. When hiding, it fires again once the delay is over.
    if (onShownOrHidden)
        onShownOrHidden();
}

void HelpPanel::buttonClicked (juce::Button* button)
{
    if (onFlash)
        onFlash (*button);

    if (button == &shortcutsButton)
    {
        // Flips the processor's flag, then shows the new value on the switch.
        processorRef.uiShortcutsEnabled.store (! processorRef.uiShortcutsEnabled.load());
        updateShortcutsButton();
    }
    // "MANUAL" and "WEBSITE": their onClick opens the page.
}

void HelpPanel::openManualPage()
{
    // If openUrl has been emptied, nothing opens.
    if (openUrl)
        openUrl (juce::URL (manualPageUrl));
}

void HelpPanel::openWebsitePage()
{
    if (openUrl)
        openUrl (juce::URL (websiteUrl));
}
} // namespace quor
