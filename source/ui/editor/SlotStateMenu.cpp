/*
 * Opens the A/B state menu for one slot in a fading call-out box over the editor, and carries out
 * its actions on the processor and on the process-wide state clipboard. The open box is tracked in
 * stateMenuCallout, and closed boxes are kept in fadingBoxes until their fade ends. Opening first
 * closes any live box, then calls onOpening and, once the box is up, onOpened. Every action holds
 * a weak reference; a change that takes calls onSlotChanged and flashes the slot's button.
 */
#include "ui/editor/SlotStateMenu.h"

#include "ui/components/FadingCallout.h"
#include "ui/dialogs/ZavStateMenu.h"
#include "ui/editor/StateClipboard.h"

#include <algorithm>

namespace
{
constexpr int stateMenuWidth = 160;
constexpr int stateMenuHeight = 128;

/** Takes a call-out box out of use at once: no look-and-feel of ours, no modal state. */
void dismissNow (juce::CallOutBox& box)
{
    box.setLookAndFeel (nullptr);
    box.exitModalState (0);
}
} // namespace

SlotStateMenu::SlotStateMenu (QuorAudioProcessor& p, juce::Component& e, quor::HeaderBar& bar,
                              juce::ComponentListener& listener, const std::atomic<bool>& editorClosing)
    : processor (p)
    , editor (e)
    , headerBar (bar)
    , boxListener (listener)
    , isClosing (editorClosing)
{
}

SlotStateMenu::~SlotStateMenu() { closeStateMenu(); }

void SlotStateMenu::openStateMenu (int slot, juce::Component& anchor)
{
    if (isClosing.load())
        return;

    const int s = quor::clampSlot (slot);

    // Any live box, shown or not: two menus must never be open at once.
    if (stateMenuCallout != nullptr)
        closeStateMenu();
    if (onOpening)
        onOpening();

    // Paste is enabled by what the clipboard holds at opening; the paste itself checks again.
    const bool pasteEnabled = getStateClipboard().holdsStateFor (processor);

    const juce::WeakReference<SlotStateMenu> weakThis (this);
    auto menu = std::make_unique<ZavDialog::ZavStateMenu> (
        s == 0 ? "Copy A to B" : "Copy B to A", pasteEnabled,
        [weakThis, s]
        {
            if (weakThis != nullptr)
                weakThis->copySlotToOther (s, 1 - s);
        },
        [weakThis, s]
        {
            if (weakThis != nullptr && getStateClipboard().copyStateToClipboard (weakThis->processor, s))
                weakThis->headerBar.flashSlotButton (s);
        },
        [weakThis, s]
        {
            if (weakThis == nullptr || ! getStateClipboard().pasteStateFromClipboard (weakThis->processor, s))
                return;
            if (weakThis->onSlotChanged)
                weakThis->onSlotChanged (s);
            weakThis->headerBar.flashSlotButton (s);
        },
        [weakThis, s]
        {
            if (weakThis != nullptr)
                weakThis->resetSlot (s);
        },
        [weakThis]
        {
            if (weakThis != nullptr)
                weakThis->closeStateMenu();
        });
    menu->setSize (stateMenuWidth, stateMenuHeight);

    // The anchor's bounds in editor coordinates, raised 12 px.
    const auto target = editor.getLocalArea (&anchor, anchor.getLocalBounds()).translated (0, -12);
    // Without border and arrow the box shrinks to the menu, so no invisible margin catches clicks.
    const auto place = [this, target] (juce::CallOutBox& box) { box.updatePosition (target, editor.getLocalBounds()); };
    auto& newBox = quor::ui::launchFadingCallout (std::move (menu), target, editor, boxLookAndFeel, boxListener,
                                                  "stateMenu", place);

    stateMenuCallout = &newBox;
    if (onOpened)
        onOpened();
}

void SlotStateMenu::closeStateMenu()
{
    // Returns when the call was handed on to the message thread, so the rest runs only there.
    if (quor::ui::deferToMessageThread (*this, &SlotStateMenu::closeStateMenu, isClosing))
        return;

    // A box still fading out uses our look-and-feel: an editor that closes meanwhile takes every
    // such box out of use before that look-and-feel goes.
    if (isClosing.load())
    {
        for (auto& fading : fadingBoxes)
            if (auto* b = fading.getComponent())
                dismissNow (*b);
        fadingBoxes.clear();
    }

    if (auto* b = openBox())
    {
        // Stops a fade-in still running so it cannot fight the close; the editor stops hearing of
        // this box, and clicks pass through it while it fades.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (b, false);
        b->removeComponentListener (&boxListener);
        b->setInterceptsMouseClicks (false, false);

        if (isClosing.load())
        {
            dismissNow (*b);
        }
        else
        {
            // A hidden box has nothing to fade, but it is still parked and dismissed after the
            // delay.
            if (b->isShowing())
                juce::Desktop::getInstance().getAnimator().fadeOut (b, quor::ui::calloutFadeMs);
            b->setVisible (false);

            // Entries whose box is already deleted are dropped first, so the list does not grow
            // with each close.
            fadingBoxes.erase (std::remove (fadingBoxes.begin(), fadingBoxes.end(), nullptr), fadingBoxes.end());
            fadingBoxes.emplace_back (b);

            // After the fade the box drops our look-and-feel and dismisses itself; the safe
            // pointer skips a box that dismissNow has already taken out of use.
            juce::Timer::callAfterDelay (quor::ui::calloutFadeMs,
                                         [safeBox = juce::Component::SafePointer<juce::CallOutBox> (b)]
                                         {
                                             if (auto* fading = safeBox.getComponent())
                                             {
                                                 fading->setLookAndFeel (nullptr);
                                                 fading->dismiss();
                                             }
                                         });
        }
    }

    // Cleared on every path, so openBox returns null afterwards.
    stateMenuCallout = nullptr;
}

void SlotStateMenu::forget (juce::Component& component) noexcept
{
    if (stateMenuCallout.getComponent() == &component)
        stateMenuCallout = nullptr;
}

void SlotStateMenu::copySlotToOther (int from, int to)
{
    // Nothing is refreshed or flashed when the processor refuses the copy.
    if (processor.copySlot (from, to))
    {
        if (onSlotChanged)
            onSlotChanged (quor::clampSlot (to));
        headerBar.flashSlotButton (quor::clampSlot (to));
    }
}

void SlotStateMenu::resetSlot (int slot)
{
    const int s = quor::clampSlot (slot);
    if (processor.resetSlotToDefault (s))
    {
        if (onSlotChanged)
            onSlotChanged (s);
        headerBar.flashSlotButton (s);
    }
}
