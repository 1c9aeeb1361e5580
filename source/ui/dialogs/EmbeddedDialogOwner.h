#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ZavDialog
{
/** What the dialogs need of the component they are shown in: it takes over their hosts and
    removes them once a result has been delivered. The editor implements it; the kit knows
    nothing more of the editor. */
class EmbeddedDialogOwner
{
public:
    virtual ~EmbeddedDialogOwner() = default;

    /** Takes ownership of a dialog host and shows it over the whole owner; returns the host,
        or null when given null. */
    virtual juce::Component* showEmbeddedDialog (std::unique_ptr<juce::Component> host) = 0;

    /** Removes a host the owner holds. Null and hosts it does not hold are ignored. The host may
        be closing itself from inside its own event handling, so it must not be deleted before
        that handling has returned. */
    virtual void closeEmbeddedDialog (juce::Component* host) = 0;
};
} // namespace ZavDialog
