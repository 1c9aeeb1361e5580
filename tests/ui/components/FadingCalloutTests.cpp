/*
 * Checks two helpers in the message-thread environment. launchFadingCallout puts a callout box
 * inside a parent component and fades it in. deferToMessageThread keeps a call on the message
 * thread only. The first two tests launch a box and check its parent, ID, look-and-feel, starting
 * alpha, fade and placement. They then force the fade to its end, dismiss the box and pump
 * messages until it is deleted. The third test drives a small Closer type through four cases: the
 * calling thread, the owner's closing flag and whether the owner outlives delivery.
 */
#include "ui/components/FadingCallout.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
using quor::test::pumpMessages;

// Counts componentBeingDeleted calls; the first test expects exactly one after the box is
// dismissed and messages are pumped.
struct DeletionListener : juce::ComponentListener
{
    void componentBeingDeleted (juce::Component&) override { ++deletions; }
    int deletions = 0;
};

// Returns fresh content on each call, because launchFadingCallout takes ownership through the
// unique_ptr.
std::unique_ptr<juce::Component> makeContent()
{
    auto content = std::make_unique<juce::Component>();
    content->setSize (100, 50);
    return content;
}

TEST (FadingCallout, SetsUpTheBoxInsideTheParentAndFadesItIn)
{
    // Two distinct instances, so the look-and-feel check can tell whether the box took the given
    // one or inherited the parent's.
    juce::LookAndFeel_V4 parentLookAndFeel, boxLookAndFeel;

    // A null look-and-feel leaves the box with the parent's.
    for (auto* given : { static_cast<juce::LookAndFeel*> (&boxLookAndFeel), static_cast<juce::LookAndFeel*> (nullptr) })
    {
        SCOPED_TRACE (given == nullptr ? "no look-and-feel" : "own look-and-feel");
        juce::Component parent;
        parent.setBounds (0, 0, 400, 300);
        parent.setLookAndFeel (&parentLookAndFeel);
        DeletionListener listener;

        auto& box =
            quor::ui::launchFadingCallout (makeContent(), { 50, 40, 20, 10 }, parent, given, listener, "someBox", {});
        // A SafePointer becomes null when the box is deleted, which is how the end of the loop
        // proves dismissal destroyed it; the reference would just dangle.
        juce::Component::SafePointer<juce::CallOutBox> safeBox (&box);

        EXPECT_EQ (box.getParentComponent(), &parent);
        EXPECT_EQ (box.getComponentID(), "someBox");
        EXPECT_EQ (&box.getLookAndFeel(), given != nullptr ? given : &parentLookAndFeel);
        EXPECT_TRUE (box.isVisible());
        // Zero alpha while the animator is running shows the box starts transparent and fades in.
        EXPECT_EQ (box.getAlpha(), 0.0f);
        EXPECT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating (&box));

        // The fade ends opaque.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (&box, true);
        // The cancel was asked to move to the end, so this reads the fade's target rather than a
        // mid-fade value.
        EXPECT_EQ (box.getAlpha(), 1.0f);

        box.dismiss();
        // Dismissal works through posted messages, so the loop must be pumped before the box can
        // be gone.
        pumpMessages (40);
        EXPECT_EQ (safeBox, nullptr);
        EXPECT_EQ (listener.deletions, 1);
        parent.setLookAndFeel (nullptr);
    }
}

TEST (FadingCallout, APlacedBoxStaysWhereItWasPutThroughTheFade)
{
    // The fade puts the box back at the bounds it had when the fade started once it ends, so a
    // placement that came later would be undone after 150 ms.
    juce::Component parent;
    parent.setBounds (0, 0, 400, 300);
    DeletionListener listener;
    const juce::Rectangle<int> placed (200, 150, 120, 70);
    // Starts true so the check after the launch fails if the placement callback never ran.
    bool fadingWhilePlaced = true;

    auto& box = quor::ui::launchFadingCallout (makeContent(), { 50, 40, 20, 10 }, parent, nullptr, listener, "placed",
                                               [&] (juce::CallOutBox& b)
                                               {
                                                   // The test expects no fade running here, meaning
                                                   // placement comes before the fade starts and the
                                                   // fade's saved end bounds are the placed ones.
                                                   fadingWhilePlaced =
                                                       juce::Desktop::getInstance().getAnimator().isAnimating (&b);
                                                   b.setBounds (placed);
                                               });
    juce::Component::SafePointer<juce::CallOutBox> safeBox (&box);
    EXPECT_FALSE (fadingWhilePlaced);
    EXPECT_EQ (box.getBounds(), placed);

    // Ends the fade as its last step would (JUCE dismisses a box of a background process after
    // 200 ms, so the test does not wait for it).
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&box, true);
    // Still at the placed bounds after the fade is forced to its end, so its final step did not
    // restore the earlier position.
    EXPECT_EQ (box.getBounds(), placed);

    box.dismiss();
    pumpMessages (40);
    EXPECT_EQ (safeBox, nullptr);
}

/** Counts its closes; close() may be called on any thread and acts on the message thread only. */
struct Closer
{
    // A true result from deferToMessageThread means the call was posted or dropped, so the
    // counting below runs only when close is already on the message thread.
    void close()
    {
        if (quor::ui::deferToMessageThread (*this, &Closer::close, closing))
            return;
        ++closes;
        closedOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    // Handed to deferToMessageThread, which reads it on whichever thread calls close; the third
    // case sets it so a call from another thread is dropped.
    std::atomic<bool> closing { false };
    int closes = 0;
    bool closedOnMessageThread = false;

    // Lets a posted close find its Closer gone; the fourth case deletes it before delivery and
    // expects nothing to run.
    JUCE_DECLARE_WEAK_REFERENCEABLE (Closer)
};

void closeOnAnotherThread (Closer& closer)
{
    // Joined at once, so the close has been posted or dropped but not run when this returns,
    // because the message loop is not pumped until later.
    std::thread other ([&closer] { closer.close(); });
    other.join();
}

TEST (FadingCallout, ACloseRunsOnTheMessageThreadOnly)
{
    struct Case
    {
        const char* name;
        bool fromOtherThread;
        bool ownerClosing;
        bool ownerGoneBeforeDelivery;
        int expectedCloses;
    };
    const Case cases[] = {
        { "on the message thread: at once", false, false, false, 1 },
        { "from another thread: posted", true, false, false, 1 },
        { "from another thread while the owner closes: dropped", true, true, false, 0 },
        { "from another thread, owner gone before delivery: nothing", true, false, true, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto closer = std::make_unique<Closer>();
        closer->closing = c.ownerClosing;

        if (c.fromOtherThread)
            closeOnAnotherThread (*closer);
        else
            closer->close();

        // On the message thread the count is already 1; from another thread it stays 0 until
        // pumping delivers the posted call.
        EXPECT_EQ (closer->closes, c.fromOtherThread ? 0 : 1);

        if (c.ownerGoneBeforeDelivery)
        {
            // Deletes the Closer before pumping; this case only checks that delivery does not
            // touch it, so there is nothing left to inspect.
            closer.reset();
            pumpMessages (40);
            continue;
        }

        pumpMessages (40);
        EXPECT_EQ (closer->closes, c.expectedCloses);
        if (c.expectedCloses > 0)
            EXPECT_TRUE (closer->closedOnMessageThread);
    }
}
} // namespace
