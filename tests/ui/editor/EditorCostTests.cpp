// What an open editor costs: with nothing moving it runs no animation timer (every part's 16 ms
// timer stops once its animation ends, and the meters watch the engine on the screen's
// refreshes), and a second editor decodes no picture.
#include "EditorFixture.h"

#include "ui/components/EmbeddedPictures.h"
#include "ui/components/LedLadderMeter.h"
#include "ui/components/ScHpfControl.h"
#include "ui/components/UiClock.h"

#include <functional>
#include <typeinfo>

using quor::test::EditorFixture;
namespace ids = quor::ParamIds;

namespace
{
/** Every component below `root` (root included) that is a timer, with its timer running. */
void collectRunningTimers (juce::Component& root, juce::Array<juce::Component::SafePointer<juce::Component>>& found)
{
    if (auto* timer = dynamic_cast<juce::Timer*> (&root); timer != nullptr && timer->isTimerRunning())
        found.add (&root);
    for (auto* child : root.getChildren())
        collectRunningTimers (*child, found);
}

/** What still runs once nothing moves; the meters watch on the screen's refreshes, not a timer. */
juce::StringArray animationTimers (juce::Component& root)
{
    juce::Array<juce::Component::SafePointer<juce::Component>> running;
    collectRunningTimers (root, running);
    juce::StringArray names;
    for (auto& component : running)
    {
        auto* timer = dynamic_cast<juce::Timer*> (component.getComponent());
        names.add (juce::String (typeid (*component).name()) + " '" + component->getComponentID() + "' every "
                   + juce::String (timer->getTimerInterval()) + " ms");
    }
    return names;
}

template <typename T>
T* findFirst (juce::Component& root)
{
    if (auto* typed = dynamic_cast<T*> (&root))
        return typed;
    for (auto* child : root.getChildren())
        if (auto* found = findFirst<T> (*child))
            return found;
    return nullptr;
}

struct IdleCase
{
    const char* name;
    std::function<void (EditorFixture&)> stir;

    friend void PrintTo (const IdleCase& c, std::ostream* os) { *os << c.name; }
};

struct EditorIdle : EditorFixture, ::testing::WithParamInterface<IdleCase>
{
};
} // namespace

TEST_P (EditorIdle, RunsNoAnimationTimerOnceItsAnimationsEnd)
{
    quor::ui::ManualUiClock clock;
    open();
    editor->setBounds (0, 0, 832, 480);
    settle();
    GetParam().stir (*this);
    settle();

    // Five seconds of 16 ms ticks, each running timer called by hand on the test's clock.
    for (int tick = 0; tick < 320; ++tick)
    {
        clock.advance (16.0);
        juce::Array<juce::Component::SafePointer<juce::Component>> running;
        collectRunningTimers (*editor, running);
        for (auto& component : running)
            if (component != nullptr)
                dynamic_cast<juce::Timer*> (component.getComponent())->timerCallback();
        editor->handleUpdateNowIfNeeded();
    }
    quor::test::pumpMessages (5);

    EXPECT_EQ (animationTimers (*editor).joinIntoString ("; "), juce::String()) << "still running";

    int watchingMeters = 0;
    std::function<void (juce::Component&)> countWatching = [&] (juce::Component& c)
    {
        if (auto* meter = dynamic_cast<quor::ui::LedLadderMeter*> (&c); meter != nullptr && meter->isWatching())
            ++watchingMeters;
        for (auto* child : c.getChildren())
            countWatching (*child);
    };
    countWatching (*editor);
    EXPECT_EQ (watchingMeters, 2) << "both meters come to rest and watch their source";
}

INSTANTIATE_TEST_SUITE_P (
    AfterOpening, EditorIdle,
    ::testing::Values (IdleCase { "JustOpened", [] (EditorFixture&) {} },
                       IdleCase { "Bypassed", [] (EditorFixture& f) { f.setPlain (ids::bypassOn, 1.0f); } },
                       IdleCase { "ModeBackgroundFaded", [] (EditorFixture& f) { f.setPlain (ids::mode, 2.0f); } },
                       IdleCase { "KnobAutomated", [] (EditorFixture& f) { f.setPlain (ids::threshold, -30.0f); } },
                       IdleCase { "SidechainFilterAutomated",
                                  [] (EditorFixture& f) { f.setPlain (ids::scHpf, 40.0f); } }),
    [] (const auto& info) { return std::string (info.param.name); });

// The sidechain pill no longer polls its value: the editor hands it every change, also those that
// arrive while the editor holds back its own feedback (after a preset load, say).
TEST_F (EditorFixture, SidechainPillFollowsAutomationWithoutPolling)
{
    quor::ui::ManualUiClock clock;
    open();
    settle();
    auto* pill = findFirst<quor::ui::ScHpfControl> (*editor);
    ASSERT_NE (pill, nullptr);
    EXPECT_FALSE (pill->isTimerRunning());

    struct Row
    {
        float index;
        bool insideFeedbackWindow;
        const char* text;
    };
    for (const auto& row : { Row { 31.0f, false, "SC HPF: 40hz" }, Row { 91.0f, true, "SC HPF: 100hz" },
                             Row { 0.0f, true, "SC HPF: OFF" } })
    {
        SCOPED_TRACE (row.text);
        if (row.insideFeedbackWindow)
            editor->handleCommandMessage (ZavDialog::cmdCopySlot); // copying a slot opens the window
        setPlain (ids::scHpf, row.index);
        settle();
        EXPECT_EQ (pill->getCurrentText(), row.text);
        EXPECT_TRUE (pill->isTimerRunning()) << "the cross-fade ticks";
        clock.advance (400.0);
        pill->timerCallback();
        EXPECT_FALSE (pill->isTimerRunning());
    }
}

TEST_F (EditorFixture, ASecondEditorDecodesNoPicture)
{
    open();
    const int afterFirst = quor::ui::embeddedPictureDecodeCount();
    EXPECT_GE (afterFirst, 7) << "the backgrounds, the slider thumb and the knobs come from the kept pictures";
    editor.reset();
    open();
    EXPECT_EQ (quor::ui::embeddedPictureDecodeCount(), afterFirst);
}
