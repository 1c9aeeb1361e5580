/*
 * Lets tests show and close embedded dialog hosts the way an editor would, without a real plugin
 * editor. showEmbeddedDialog takes ownership of a host, adds it as a child that covers the whole
 * editor, and makes it the active dialog. closeEmbeddedDialog detaches the host and moves it to
 * closedHosts, which is emptied on a later message. A host closed from inside its own button or
 * key handler is therefore not deleted while that handler is still running. The public counters
 * and vectors let tests check how many dialogs are open and how often a close took effect.
 */
#pragma once

#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/EmbeddedDialogOwner.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace quor::test
{
/** A stand-in for the editor: shows and closes dialog hosts as the editor does, deleting closed
    hosts only once the event that closed them has returned. */
class DialogTestEditor : public juce::Component, public ZavDialog::EmbeddedDialogOwner
{
public:
    DialogTestEditor() { setSize (832, 480); }

    // Every open host is detached first, so each is already out of the child list and has lost its
    // result callback when the vectors delete it. closedHosts is cleared here because the pending
    // async clear will find this editor gone and do nothing.
    ~DialogTestEditor() override
    {
        for (auto& host : hosts)
            detach (*host);

        hosts.clear();
        closedHosts.clear();
    }

    // A null host is refused and counts nothing. Focus is grabbed only when the host is on screen,
    // because the picture tool uses this editor without ever putting it in a window.
    juce::Component* showEmbeddedDialog (std::unique_ptr<juce::Component> host) override
    {
        if (host == nullptr)
            return nullptr;

        auto* shown = host.get();
        hosts.push_back (std::move (host));
        addAndMakeVisible (*shown);
        shown->setBounds (getLocalBounds());
        activeDialog = shown;
        ++openDialogCount;
        shown->toFront (false);

        if (shown->isShowing())
            shown->grabKeyboardFocus();

        return shown;
    }

    // Null hosts and hosts this editor does not hold are ignored, so closing the same host twice
    // changes nothing the second time and leaves closeCalls alone. After a close, the newest host
    // still open becomes active again. Deletion waits for the queued message, and the SafePointer
    // skips the clear if the editor is destroyed before that message runs.
    void closeEmbeddedDialog (juce::Component* host) override
    {
        const auto it = std::find_if (hosts.begin(), hosts.end(), [host] (const auto& h) { return h.get() == host; });

        if (host == nullptr || it == hosts.end())
            return;

        ++closeCalls;
        detach (*host);
        closedHosts.push_back (std::move (*it));
        hosts.erase (it);
        // The clamp keeps the count at zero or above.
        openDialogCount = std::max (0, openDialogCount - 1);
        activeDialog = hosts.empty() ? nullptr : hosts.back().get();

        juce::MessageManager::callAsync (
            [safeThis = juce::Component::SafePointer<DialogTestEditor> (this)]
            {
                if (safeThis != nullptr)
                    safeThis->closedHosts.clear();
            });
    }

    /** The most recently shown host still open. */
    [[nodiscard]] ZavDialog::EmbeddedDialogHost* activeHost() const
    {
        return dynamic_cast<ZavDialog::EmbeddedDialogHost*> (activeDialog.getComponent());
    }

    // Hosts are kept in show order, so back() is always the newest open one.
    std::vector<std::unique_ptr<juce::Component>> hosts;
    std::vector<std::unique_ptr<juce::Component>> closedHosts;
    juce::Component::SafePointer<juce::Component> activeDialog;
    int openDialogCount = 0;
    int closeCalls = 0;

private:
    // The result callback is cleared so a host waiting in closedHosts cannot deliver an answer
    // after it has been closed. It is also removed as a child and hidden so it no longer paints or
    // takes input.
    void detach (juce::Component& host)
    {
        host.setLookAndFeel (nullptr);

        if (auto* typed = dynamic_cast<ZavDialog::EmbeddedDialogHost*> (&host))
            typed->setResultCallback ({});

        removeChildComponent (&host);
        host.setVisible (false);
    }
};
} // namespace quor::test
