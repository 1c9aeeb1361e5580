#pragma once

#include "support/FindComponent.h"
#include "support/MessagePump.h"
#include "ui/editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace quor::test
{
/** The part below `root` with component id `id`; a missing part throws, which fails the test. */
template <typename T = quor::ui::BarButton>
T& partOf (juce::Component& root, const juce::String& id)
{
    if (auto* found = findById<T> (root, id))
        return *found;
    throw std::runtime_error ("no part \"" + id.toStdString() + "\"");
}

/** A processor with its editor; the editor goes first. */
struct EditorFixture : ::testing::Test
{
    std::unique_ptr<QuorAudioProcessor> processor = std::make_unique<QuorAudioProcessor>();
    std::unique_ptr<QuorAudioProcessorEditor> editor;

    void open() { editor = std::make_unique<QuorAudioProcessorEditor> (*processor); }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
        pumpMessages (5);
    }

    /** Sets a parameter by its plain value, as host automation does. */
    void setPlain (const char* id, float plain)
    {
        auto* p = processor->apvts.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    [[nodiscard]] float raw (const char* id) const { return processor->apvts.getRawParameterValue (id)->load(); }

    /** Runs the editor's pending refresh and whatever the processor broadcast meanwhile. */
    void settle()
    {
        pumpMessages (30);
        editor->handleUpdateNowIfNeeded();
    }

    /** The editor's part with component id `id`. */
    template <typename T = quor::ui::BarButton>
    [[nodiscard]] T& part (const juce::String& id) const
    {
        return partOf<T> (*editor, id);
    }

    [[nodiscard]] int indexOf (const juce::Component& c) const { return editor->getIndexOfChildComponent (&c); }
};
} // namespace quor::test
