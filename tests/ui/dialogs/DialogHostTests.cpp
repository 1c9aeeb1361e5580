/*
 * Tests EmbeddedDialogHost and the generic showDialogInEditor sequence. Hosts are built directly
 * to check how keys map to results, their focus and mouse settings, the centring of their content,
 * a half-dark backdrop and the order of teardown. ShowFixture and the later tests run
 * showDialogInEditor against an EmbeddedDialogOwner. It builds the content through a factory,
 * shows it on a host over the whole editor, and lets a configure step store the result closure.
 * The first result runs the handler while the content is still shown; the host then closes, and
 * the content is deleted once messages are pumped.
 */
#include "DialogTestEditor.h"
#include "support/MessagePump.h"
#include "ui/dialogs/ShowDialogInEditor.h"

#include <gtest/gtest.h>

namespace
{
using quor::test::DialogTestEditor;
using ZavDialog::EmbeddedDialogHost;

struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    bool withContent;
    bool consumed;
    // -1 when the press must leave the callback untouched; otherwise the single result expected.
    int reported; // -1: no result
};

TEST (DialogHostKeys, MapsEscapeAndReturnWhateverTheModifiers)
{
    const juce::ModifierKeys none, shift (juce::ModifierKeys::shiftModifier), ctrl (juce::ModifierKeys::ctrlModifier);
    // Escape gives 0 and Return gives 1 whatever the modifiers. Escape is consumed even with no
    // content, while Return without content, letters and space pass through unconsumed.
    const KeyCase cases[] = {
        { "Escape", juce::KeyPress (juce::KeyPress::escapeKey, none, 0), true, true, 0 },
        { "Shift+Escape", juce::KeyPress (juce::KeyPress::escapeKey, shift, 0), true, true, 0 },
        { "Escape without content", juce::KeyPress (juce::KeyPress::escapeKey, none, 0), false, true, 0 },
        { "Return", juce::KeyPress (juce::KeyPress::returnKey, none, 0), true, true, 1 },
        { "Shift+Return", juce::KeyPress (juce::KeyPress::returnKey, shift, 0), true, true, 1 },
        { "Ctrl+Return", juce::KeyPress (juce::KeyPress::returnKey, ctrl, 0), true, true, 1 },
        { "Return without content", juce::KeyPress (juce::KeyPress::returnKey, none, 0), false, false, -1 },
        { "Letter", juce::KeyPress ('a', none, 'a'), true, false, -1 },
        { "Space", juce::KeyPress (juce::KeyPress::spaceKey, none, ' '), true, false, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The host owns the new component, as the teardown test below shows.
        EmbeddedDialogHost host (c.withContent ? new juce::Component() : nullptr);
        std::vector<int> results;
        host.setResultCallback ([&results] (int r) { results.push_back (r); });

        EXPECT_EQ (host.keyPressed (c.key), c.consumed);

        if (c.reported < 0)
            EXPECT_TRUE (results.empty());
        else
            EXPECT_EQ (results, std::vector<int> { c.reported });
    }
}

TEST (DialogHostKeys, EscapeIsConsumedWithoutACallback)
{
    EmbeddedDialogHost host (new juce::Component());
    EXPECT_TRUE (host.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // With no callback set, both keys are still consumed.
    EXPECT_TRUE (host.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

    host.setResultCallback ([] (int) { FAIL() << "cleared callback was called"; });
    // Setting an empty callback replaces the failing one, so the Escape below must not call it.
    host.setResultCallback ({});
    EXPECT_TRUE (host.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST (DialogHost, IsSetUpAsATransparentFocusableLayer)
{
    auto* content = new juce::Component();
    auto host = ZavDialog::makeEmbeddedDialogHost (content);

    ASSERT_NE (dynamic_cast<EmbeddedDialogHost*> (host.get()), nullptr);
    EXPECT_FALSE (host->isOpaque());
    EXPECT_TRUE (host->getWantsKeyboardFocus());
    // Clicks do not take focus from whatever holds it, though the host still wants focus for its
    // keys and intercepts clicks on itself and its content.
    EXPECT_FALSE (host->getMouseClickGrabsKeyboardFocus());
    bool self = false, children = false;
    host->getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_TRUE (children);
    EXPECT_EQ (content->getParentComponent(), host.get());
    EXPECT_TRUE (content->isVisible());
    // Bounds stay empty until an owner places the host.
    EXPECT_TRUE (host->getBounds().isEmpty());
}

TEST (DialogHost, CentresItsContent)
{
    struct Case
    {
        int contentW, contentH, hostW, hostH;
        juce::Rectangle<int> expected;
    };
    // Content is centred: (832 - 480) / 2 = 176 and (480 - 180) / 2 = 150. For 481 by 181 the
    // halves 175.5 and 149.5 come out as 175 and 149. Empty content is given 640 by 384. Content
    // larger than the host goes to negative offsets, (832 - 1000) / 2 = -84, rather than being
    // clamped.
    const Case cases[] = {
        { 480, 180, 832, 480, { 176, 150, 480, 180 } },   { 0, 0, 832, 480, { 96, 48, 640, 384 } },
        { 640, 224, 832, 480, { 96, 128, 640, 224 } },    { 481, 181, 832, 480, { 175, 149, 481, 181 } },
        { 1000, 600, 832, 480, { -84, -60, 1000, 600 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.contentW << "x" << c.contentH);
        auto* content = new juce::Component();
        content->setSize (c.contentW, c.contentH);
        EmbeddedDialogHost host (content);
        host.setBounds (0, 0, c.hostW, c.hostH);
        EXPECT_EQ (content->getBounds(), c.expected);
    }

    EmbeddedDialogHost empty (nullptr);
    empty.setBounds (0, 0, 832, 480); // nothing to lay out
}

TEST (DialogHost, DarkensEverythingBehindIt)
{
    EmbeddedDialogHost host (nullptr);
    host.setBounds (0, 0, 40, 30);
    juce::Image image (juce::Image::ARGB, 40, 30, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        // The host is painted over white, so the resulting grey shows how strong the backdrop is.
        host.paintEntireComponent (g, false);
    }

    for (auto [x, y] : { std::pair { 0, 0 }, { 39, 29 }, { 20, 15 } })
    {
        const auto pixel = image.getPixelAt (x, y);
        // Each channel near 127 means the backdrop covers white at about half strength, the same
        // at the corners and the centre.
        EXPECT_NEAR (pixel.getRed(), 127, 1);
        EXPECT_NEAR (pixel.getGreen(), 127, 1);
        EXPECT_NEAR (pixel.getBlue(), 127, 1);
    }
}

TEST (DialogHost, DeletesItsContentAndLetsGoOfTheLookAndFeelFirst)
{
    struct OwnLookContent : juce::Component
    {
        ~OwnLookContent() override
        {
            // Records, at the moment the content dies, whether the host still draws with the look
            // and feel the content owns.
            if (host != nullptr && lookStillUsed != nullptr)
                *lookStillUsed = &host->getLookAndFeel() == &look;
        }

        juce::LookAndFeel_V4 look;
        juce::Component* host = nullptr;
        bool* lookStillUsed = nullptr;
    };

    juce::Component::SafePointer<juce::Component> watched;
    bool lookStillUsed = true;
    {
        auto* content = new OwnLookContent();
        watched = content;
        EmbeddedDialogHost host (content);
        content->host = &host;
        content->lookStillUsed = &lookStillUsed;
        // The host uses a look and feel owned by its content, so deleting the content first would
        // leave the host pointing at a destroyed object.
        host.setLookAndFeel (&content->look);
    }

    EXPECT_EQ (watched.getComponent(), nullptr);
    // The host's destructor reset its look and feel before it deleted the content.
    EXPECT_FALSE (lookStillUsed);
}

// The generic show sequence and its result closure.

struct Probe : juce::Component
{
    Probe() { setSize (480, 180); }
};

struct ShowFixture : testing::Test
{
    DialogTestEditor editor;
    std::function<void (int)> closure;
    std::vector<int> results;
    juce::Component::SafePointer<Probe> content;

    // The default handler records each result; tests pass their own handler to act inside it.
    void show (std::function<void (Probe*, int)> onResult = {})
    {
        if (! onResult)
            onResult = [this] (Probe*, int r) { results.push_back (r); };

        ZavDialog::showDialogInEditor<Probe> (
            &editor,
            [this]
            {
                auto* p = new Probe();
                content = p;
                return p;
            },
            [this] (Probe*, juce::Component*, std::function<void (int)> result) { closure = std::move (result); },
            std::move (onResult));
    }
};

TEST_F (ShowFixture, ShowsTheContentCentredOnAHostOverTheWholeEditor)
{
    show();

    ASSERT_EQ (editor.hosts.size(), 1u);
    auto* host = editor.activeHost();
    ASSERT_NE (host, nullptr);
    EXPECT_EQ (host->getBounds(), editor.getLocalBounds());
    EXPECT_EQ (host->getContent(), content.getComponent());
    // The same offset as a 480 by 180 content on an 832 by 480 host in the centring test.
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (176, 150, 480, 180));
    EXPECT_EQ (editor.openDialogCount, 1);
    EXPECT_TRUE (closure != nullptr);
}

TEST_F (ShowFixture, AResultRunsTheHandlerWhileShownThenClosesAndDeletes)
{
    bool shownDuringHandler = false;
    show (
        [&] (Probe* p, int r)
        {
            results.push_back (r);
            // Checks, inside the handler, that the content is still the live one and still hangs
            // under a host on the editor.
            shownDuringHandler = p == content.getComponent() && p->getParentComponent() != nullptr
                                 && p->getParentComponent()->getParentComponent() == &editor;
        });

    closure (1);

    EXPECT_EQ (results, std::vector<int> { 1 });
    EXPECT_TRUE (shownDuringHandler);
    // The host leaves the editor at once, but the content is only deleted once messages are
    // pumped.
    EXPECT_TRUE (editor.hosts.empty());
    EXPECT_EQ (editor.openDialogCount, 0);
    EXPECT_EQ (editor.activeDialog.getComponent(), nullptr);

    quor::test::pumpMessages();
    EXPECT_EQ (content.getComponent(), nullptr);
}

TEST_F (ShowFixture, TheClosureAnswersOnlyOnce)
{
    show();

    // Repeated and conflicting answers, before and after the deferred teardown, are ignored after
    // the first.
    closure (1);
    closure (1);
    closure (0);
    quor::test::pumpMessages();
    closure (1);

    EXPECT_EQ (results, std::vector<int> { 1 });
    // The owner was asked to close exactly once.
    EXPECT_EQ (editor.closeCalls, 1);
}

TEST_F (ShowFixture, KeysOnTheHostAnswerOnceAndClose)
{
    show();
    juce::Component::SafePointer<EmbeddedDialogHost> host (editor.activeHost());
    ASSERT_NE (host.getComponent(), nullptr);

    EXPECT_TRUE (host->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_NE (host.getComponent(), nullptr); // closed, deleted later
    EXPECT_EQ (host->getParentComponent(), nullptr);
    // A Return after the host has left its parent reports nothing further.
    host->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    quor::test::pumpMessages();

    EXPECT_EQ (results, std::vector<int> { 0 });
    EXPECT_EQ (content.getComponent(), nullptr);
}

TEST_F (ShowFixture, AHandlerThatOpensAnotherDialogLeavesExactlyThatOneActive)
{
    juce::Component::SafePointer<Probe> first, second;
    show (
        [&] (Probe*, int)
        {
            first = content;
            show();
            second = content;
        });

    // The closure is copied before the call, since the handler's show() overwrites closure while
    // the first closure is still running.
    auto firstClosure = closure;
    firstClosure (1);
    quor::test::pumpMessages();

    // The first content is gone and the new dialog is the only one open, so closing the first did
    // not close the second.
    EXPECT_EQ (first.getComponent(), nullptr);
    ASSERT_NE (second.getComponent(), nullptr);
    EXPECT_EQ (editor.openDialogCount, 1);
    ASSERT_EQ (editor.hosts.size(), 1u);
    EXPECT_EQ (editor.activeHost()->getContent(), second.getComponent());
}

TEST (ShowDialogInEditor, ShowsNothingWithoutAnEditorOrAContent)
{
    int made = 0, handled = 0;
    auto make = [&made]
    {
        ++made;
        return new Probe();
    };
    auto handler = [&handled] (Probe*, int) { ++handled; };

    // A null editor: the factory must not be called.
    ZavDialog::showDialogInEditor<Probe> (nullptr, make, {}, handler);

    juce::Component notAnOwner;
    // A component that is not an EmbeddedDialogOwner gets no child, and the factory still does not
    // run.
    ZavDialog::showDialogInEditor<Probe> (&notAnOwner, make, {}, handler);
    EXPECT_EQ (notAnOwner.getNumChildComponents(), 0);

    DialogTestEditor editor;
    // A factory that yields null leaves no host behind.
    ZavDialog::showDialogInEditor<Probe> (
        &editor, [] { return static_cast<Probe*> (nullptr); }, {}, handler);
    EXPECT_TRUE (editor.hosts.empty());
    EXPECT_EQ (made, 0);
    EXPECT_EQ (handled, 0);
}

TEST (ShowDialogInEditor, ADeletedEditorTakesItsDialogsAndCallsNoHandler)
{
    int handled = 0;
    std::function<void (int)> closure;
    juce::Component::SafePointer<Probe> content;
    {
        DialogTestEditor editor;
        ZavDialog::showDialogInEditor<Probe> (
            &editor,
            [&content]
            {
                auto* p = new Probe();
                content = p;
                return p;
            },
            [&closure] (Probe*, juce::Component*, std::function<void (int)> r) { closure = std::move (r); },
            [&handled] (Probe*, int) { ++handled; });
    }

    // Destroying the editor deleted the content with it.
    EXPECT_EQ (content.getComponent(), nullptr);
    // The closure outlives the editor and must call no handler for either answer.
    closure (1);
    closure (0);
    EXPECT_EQ (handled, 0);
}

// An owner that deletes a host at once, the harshest case for a dialog closing itself from inside
// its own key handling: the host must touch nothing of itself after the result.
struct ImmediateOwner : juce::Component, ZavDialog::EmbeddedDialogOwner
{
    // Holds the host; closing resets it, which deletes the host at once.
    std::unique_ptr<juce::Component> host;

    juce::Component* showEmbeddedDialog (std::unique_ptr<juce::Component> h) override
    {
        host = std::move (h);
        addAndMakeVisible (*host);
        return host.get();
    }

    void closeEmbeddedDialog (juce::Component* h) override
    {
        // Only the host it holds is deleted; any other pointer is ignored.
        if (h == host.get())
            host.reset();
    }
};

TEST (ShowDialogInEditor, AHostClosedAtOnceFromItsOwnKeyHandlerIsNotTouchedAgain)
{
    for (auto key : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey })
    {
        ImmediateOwner owner;
        int handled = 0;
        ZavDialog::showDialogInEditor<Probe> (
            &owner, [] { return new Probe(); }, {}, [&handled] (Probe*, int) { ++handled; });

        auto* host = dynamic_cast<EmbeddedDialogHost*> (owner.host.get());
        ASSERT_NE (host, nullptr);
        // The host is deleted inside this call, yet the press still reports consumed and the
        // handler runs once.
        EXPECT_TRUE (host->keyPressed (juce::KeyPress (key)));
        // Null here means the owner deleted the host during keyPressed.
        EXPECT_EQ (owner.host, nullptr);
        EXPECT_EQ (handled, 1);
    }
}
} // namespace
