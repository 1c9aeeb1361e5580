#pragma once

#include "processor/PluginProcessor.h"
#include "ui/editor/HeaderBar.h"

#include <atomic>
#include <functional>
#include <vector>

/** The A/B menu: a right-click on "A" or "B" opens it in a call-out box over the editor, with
    copy to the other slot, copy and paste through the state clipboard, and reset to default. */
class SlotStateMenu
{
public:
    /** `editor` hosts the box; `boxListener` hears of the box being shown, hidden and deleted;
        `editorClosing` is read before anything is opened or posted. */
    SlotStateMenu (QuorAudioProcessor& processor, juce::Component& editor, quor::HeaderBar& headerBar,
                   juce::ComponentListener& boxListener, const std::atomic<bool>& editorClosing);
    ~SlotStateMenu();

    /** Called before a menu opens (to close the preset list). */
    std::function<void()> onOpening;
    /** Called once the box is up (to restack the editor). */
    std::function<void()> onOpened;
    /** Called when a slot's state, preset id or dirty flag changed from here. */
    std::function<void (int slot)> onSlotChanged;

    /** The look-and-feel of the box; null for the default. */
    void setBoxLookAndFeel (juce::LookAndFeel* lookAndFeel) noexcept { boxLookAndFeel = lookAndFeel; }

    /** Opens slot 0's (A) or 1's (B) menu at `anchor`, closing any menu open. */
    void openStateMenu (int slot, juce::Component& anchor);
    /** Any thread; re-posts itself to the message thread. A closing editor takes every box out of
        use at once; otherwise the box fades out. */
    void closeStateMenu();
    /** The open box, or null. */
    [[nodiscard]] juce::CallOutBox* openBox() const noexcept
    {
        return dynamic_cast<juce::CallOutBox*> (stateMenuCallout.getComponent());
    }
    /** Forgets `component` when it is the open box (it is being deleted). */
    void forget (juce::Component& component) noexcept;

    /** Copies slot `from` into slot `to`; refreshes and flashes `to` when it took. */
    void copySlotToOther (int from, int to);
    /** Resets a slot to the defaults; refreshes and flashes it when it took. */
    void resetSlot (int slot);

private:
    QuorAudioProcessor& processor;
    juce::Component& editor;
    quor::HeaderBar& headerBar;
    juce::ComponentListener& boxListener;
    const std::atomic<bool>& isClosing;
    juce::LookAndFeel* boxLookAndFeel = nullptr;

    // Held as a plain component: while the box is being deleted it no longer casts to a call-out
    // box, and the editor must still recognise it then to forget it.
    juce::Component::SafePointer<juce::Component> stateMenuCallout;
    // Closed menus still fading out; an editor that closes meanwhile dismisses them at once.
    std::vector<juce::Component::SafePointer<juce::CallOutBox>> fadingBoxes;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SlotStateMenu)
    JUCE_DECLARE_NON_COPYABLE (SlotStateMenu)
};
