#include "EditorFixture.h"

#include <atomic>
#include <thread>
#include <vector>

using quor::test::EditorFixture;
using quor::test::partOf;
namespace ids = quor::ParamIds;

namespace
{
int choiceIndexOf (QuorAudioProcessor& processor, const char* id)
{
    return dynamic_cast<juce::AudioParameterChoice&> (*processor.apvts.getParameter (id)).getIndex();
}
} // namespace

// Host automation keeps moving parameters from its own thread while the view opens and closes.
TEST_F (EditorFixture, AutomationWhileEditorsOpenAndClose)
{
    // Two knobs and every switch.
    std::vector<const char*> moved { ids::threshold, ids::mix };
    for (const auto& row : quor::parameterTable)
        if (row.kind != quor::ParameterKind::continuous)
            moved.push_back (row.id);
    std::atomic<bool> running { true };
    std::atomic<unsigned> steps { 0 };
    std::thread automation (
        [this, &moved, &running, &steps]
        {
            unsigned step = 0;
            while (running.load())
            {
                auto* p = processor->apvts.getParameter (moved[step % moved.size()]);
                p->setValueNotifyingHost (static_cast<float> ((step * 37) % 101) / 100.0f);
                steps = ++step;
            }
            // A last move of each, far from where it stands, so that a view that missed one shows it.
            for (const auto* id : moved)
            {
                auto* p = processor->apvts.getParameter (id);
                p->setValueNotifyingHost (p->getValue() < 0.5f ? 1.0f : 0.0f);
            }
        });

    for (int round = 0; round < 25; ++round)
    {
        open();
        quor::test::pumpMessages (8);
        editor.reset();
        quor::test::pumpMessages (2);
    }

    // The last view stays open through the last moves and must show where they left the parameters.
    open();
    quor::test::pumpMessages (8);
    for (const auto mark = steps.load(); steps.load() < mark + 2 * moved.size();)
        std::this_thread::yield();
    running.store (false);
    automation.join();
    settle();

    EXPECT_NEAR (partOf<juce::Slider> (*editor, "thresholdKnob").getValue(), raw (ids::threshold), 0.005);
    EXPECT_NEAR (partOf<juce::Slider> (*editor, "mixKnob").getValue(), raw (ids::mix), 0.0005);

    // Switches: the toggle state, and for those that name their state, the name.
    const auto isOn = [this] (const char* id) { return raw (id) > 0.5f; };
    const auto onOffText = [&isOn] (const char* id, const char* on, const char* off)
    { return juce::String (isOn (id) ? on : off); };
    for (auto [button, id] : { std::pair { &part<quor::ui::BarButton> ("bypassButton"), ids::bypassOn },
                               std::pair { &part<quor::ui::BarButton> ("trafoButton"), ids::trafoOn },
                               std::pair { &part<quor::ui::BarButton> ("dualMonoButton"), ids::dualMono } })
        EXPECT_EQ (button->getToggleState(), isOn (id)) << id;
    EXPECT_EQ (partOf<juce::Button> (*editor, "autoReleaseButton").getToggleState(), isOn (ids::autoRelease));
    EXPECT_EQ (partOf<juce::Button> (*editor, "autoReleaseButton").getButtonText(),
               onOffText (ids::autoRelease, "auto", "man"));
    EXPECT_EQ (partOf<juce::Button> (*editor, "kneeButton").getButtonText(), onOffText (ids::kneeHard, "hard", "soft"));
    const char* const modeNames[] = { "three", "two", "one", "zero" };
    EXPECT_EQ (partOf<juce::Button> (*editor, "modeButton").getButtonText(),
               juce::String (modeNames[choiceIndexOf (*processor, ids::mode)]));
    const char* const limiterNames[] = { "OFF", "SAFE", "AGGRO" };
    EXPECT_EQ (part<quor::ui::BarButton> ("safeButton").getButtonText(),
               juce::String (limiterNames[choiceIndexOf (*processor, ids::safeMode)]));
    EXPECT_EQ (part<quor::ui::BarButton> ("presetDisplay").getButtonText().contains ("*"), processor->isSlotDirty (0));
}
