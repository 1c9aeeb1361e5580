#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace quor::ui
{
/** How long a call-out box takes to fade in. */
inline constexpr int calloutFadeMs = 150;

/** Launches `content` in a call-out box inside `parent`, aimed at `target` (in the parent's
    coordinates): no arrow, `lookAndFeel` unless it is null, `componentId` as its id, `listener`
    told of it, and a fade-in from transparent through the desktop's animator. `place` puts the box
    where it belongs before the fade starts, because the fade holds the box at the bounds it has
    when it starts. The box deletes itself once dismissed. */
juce::CallOutBox& launchFadingCallout (std::unique_ptr<juce::Component> content, juce::Rectangle<int> target,
                                       juce::Component& parent, juce::LookAndFeel* lookAndFeel,
                                       juce::ComponentListener& listener, const juce::String& componentId,
                                       const std::function<void (juce::CallOutBox&)>& place);

/** For a close that may be called on any thread but must act on the message thread. False on the
    message thread: the caller goes on and closes. True otherwise, and the caller returns: from
    another thread `(owner.*close)()` is posted to the message thread, unless `ownerClosing` is set
    (an owner on its way out posts nothing); without a message manager, as during shutdown, nothing
    runs at all. The posted call does nothing once the owner has gone. */
template <typename Owner>
bool deferToMessageThread (Owner& owner, void (Owner::*close)(), const std::atomic<bool>& ownerClosing)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
        return true;
    if (messageManager->isThisTheMessageThread())
        return false;
    if (ownerClosing.load())
        return true;

    juce::MessageManager::callAsync (
        [weakOwner = juce::WeakReference<Owner> (&owner), close]
        {
            if (auto* o = weakOwner.get())
                (o->*close)();
        });
    return true;
}
} // namespace quor::ui
