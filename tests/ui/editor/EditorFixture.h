#pragma once

#include "support/FindComponent.h"
#include "support/MessagePump.h"
#include "ui/editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace quor::test
{
/** The part of `root` whose component id is `id`; throws, failing the test, when there is none. */
template <typename T = juce::Component>
T& partOf (juce::Component& root, const juce::String& id)
{
    auto* found = findById<T> (root, id);
    if (found == nullptr)
        throw std::runtime_error (("no part with the id " + id).toStdString());
    return *found;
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

    /** The editor's part whose component id is `id`. */
    template <typename T = juce::Component>
    [[nodiscard]] T& part (const juce::String& id) const
    {
        return partOf<T> (*editor, id);
    }

    [[nodiscard]] int indexOf (const juce::Component& c) const { return editor->getIndexOfChildComponent (&c); }
};
} // namespace quor::test
