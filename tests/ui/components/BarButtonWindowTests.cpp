// Mouse and key routing through a real window: the events go through JUCE's own mouse source and
// focus handling, so the button's pressed state and the key hand-over are the real ones.
#include "support/MessagePump.h"
#include "support/WindowFocus.h"
#include "ui/components/BarButton.h"

#include <gtest/gtest.h>

namespace
{
// HostWindow fills a real window: it can hold the keyboard focus itself and holds one BarButton at
// (20, 20, 120, 32), so the point (50, 30) and every later point up to (70, 32) lie on the button.
// It counts left clicks, right clicks and every key that reaches it.
struct HostWindow : juce::Component
{
    HostWindow()
    {
        // The host must accept focus so the right-press cases can park the focus on it before the
        // press, and so keys the button passes on have a place to land.
        setWantsKeyboardFocus (true);
        setSize (300, 120);
        button.setBounds (20, 20, 120, 32);
        button.setWantsKeyboardFocus (true);
        // With toggling on, the toggle state shows whether a press was taken as a left click; a
        // right press must leave it off.
        button.setClickingTogglesState (true);
        button.onClick = [this] { ++clicks; };
        button.onRightClick = [this] (const juce::MouseEvent&) { ++rightClicks; };
        addAndMakeVisible (button);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // Every key that reaches the host is recorded and then consumed (true), so the peer's key
        // handling reports the key as used.
        keysReachingHost.add (key);
        return true;
    }

    quor::ui::BarButton button { "A", juce::Font (16.0f) };
    int clicks = 0;
    int rightClicks = 0;
    juce::Array<juce::KeyPress> keysReachingHost;
};

class BarButtonWindow : public testing::Test
{
protected:
    // The test stops here if the window cannot be shown with the focus, since every later check
    // needs the focus and pointer routing to be real.
    void SetUp() override { ASSERT_TRUE (quor::test::showWithFocus (host, juce::ComponentPeer::windowHasTitleBar)); }

    void mouse (juce::Point<float> position, juce::ModifierKeys mods)
    {
        // The button asks the live pointer whether it is over it, so the pointer moves too.
        juce::Desktop::setMousePosition (host.localPointToGlobal (position).roundToInt());
        // The position is local to host, which is also the peer's component, so no conversion is
        // needed. The peer compares the modifiers with the previous event: a press follows a call
        // without buttons, the same button at a new point is a drag, and no buttons is the
        // release.
        host.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                          juce::MouseInputSource::defaultPressure,
                                          juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    HostWindow host;
};

TEST_F (BarButtonWindow, LeftClickClicksOnce)
{
    // The first event only moves the pointer over the button, so the press that follows starts
    // from the hover state.
    mouse ({ 50.0f, 30.0f }, {});
    mouse ({ 50.0f, 30.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (host.button.isDown());
    // The 2 px drag to (52, 31) stays inside the button, so the release still counts as a click.
    mouse ({ 52.0f, 31.0f }, juce::ModifierKeys::leftButtonModifier);
    mouse ({ 52.0f, 31.0f }, {});

    EXPECT_EQ (host.clicks, 1);
    EXPECT_TRUE (host.button.getToggleState());
    EXPECT_FALSE (host.button.isDown());
}

TEST_F (BarButtonWindow, RightPressNeverLeavesTheButtonDown)
{
    // Two routes led to a stuck "down" state: the focus taken by the press, and a drag.
    struct Case
    {
        const char* label;
        bool focusedBefore;
        bool drag;
    };

    // Each case starts from the host holding the focus. Only the second case moves the focus onto
    // the button before the press.
    for (const auto& c : { Case { "press takes the focus", false, false }, Case { "drag with focus", true, true },
                           Case { "drag taking the focus", false, true } })
    {
        SCOPED_TRACE (c.label);
        // The counters are reset because the host and its button are shared by all three cases.
        host.clicks = host.rightClicks = 0;
        host.grabKeyboardFocus();
        if (c.focusedBefore)
            host.button.grabKeyboardFocus();

        mouse ({ 50.0f, 30.0f }, {});
        mouse ({ 50.0f, 30.0f }, juce::ModifierKeys::rightButtonModifier);
        EXPECT_FALSE (host.button.isDown());
        // The drag ends at (70, 32), still on the button, which is why the state after the release
        // is expected to be buttonOver and not normal.
        if (c.drag)
            for (const auto x : { 55.0f, 60.0f, 70.0f })
                mouse ({ x, 32.0f }, juce::ModifierKeys::rightButtonModifier);
        EXPECT_FALSE (host.button.isDown());
        mouse ({ 70.0f, 32.0f }, {});

        EXPECT_EQ (host.rightClicks, 1);
        EXPECT_EQ (host.clicks, 0);
        EXPECT_FALSE (host.button.getToggleState());
        EXPECT_EQ (host.button.getState(), juce::Button::buttonOver);
        EXPECT_FALSE (host.button.isRightClickActive());

        // The next left click behaves normally.
        mouse ({ 50.0f, 30.0f }, juce::ModifierKeys::leftButtonModifier);
        mouse ({ 50.0f, 30.0f }, {});
        EXPECT_EQ (host.clicks, 1);
        // The left click just before this toggled the button on, so it is turned off silently and
        // the next case starts untoggled.
        host.button.setToggleState (false, juce::dontSendNotification);
    }
}

TEST_F (BarButtonWindow, ReturnWithFocusDoesNothingAndReachesTheHost)
{
    ASSERT_TRUE (quor::test::takeKeyboardFocus (host.button));

    // The call returns true because the host's keyPressed consumed the key, after the focused
    // button passed it on without clicking.
    EXPECT_TRUE (host.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (host.clicks, 0);
    EXPECT_FALSE (host.button.getToggleState());
    ASSERT_EQ (host.keysReachingHost.size(), 1);
    EXPECT_EQ (host.keysReachingHost[0], juce::KeyPress (juce::KeyPress::returnKey));
}
} // namespace
