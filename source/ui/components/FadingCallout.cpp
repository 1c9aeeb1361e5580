/*
 * Opens content in a JUCE call-out box and fades it in. The id, optional look-and-feel, zero
 * arrow, the caller's placement and the listener are all applied first. Only then is alpha zeroed
 * and the desktop animator's fade-in started, so the fade runs from the final bounds.
 */
#include "ui/components/FadingCallout.h"

namespace quor::ui
{
juce::CallOutBox& launchFadingCallout (std::unique_ptr<juce::Component> content, juce::Rectangle<int> target,
                                       juce::Component& parent, juce::LookAndFeel* lookAndFeel,
                                       juce::ComponentListener& listener, const juce::String& componentId,
                                       const std::function<void (juce::CallOutBox&)>& place)
{
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), target, &parent);
    box.setComponentID (componentId);

    if (lookAndFeel != nullptr)
        box.setLookAndFeel (lookAndFeel);
    box.setArrowSize (0.0f);

    if (place)
        place (box);
    box.addComponentListener (&listener);

    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, calloutFadeMs);
    return box;
}
} // namespace quor::ui
