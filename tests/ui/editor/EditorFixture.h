#pragma once

#include "support/FindComponent.h"
#include "support/MessagePump.h"
#include "ui/editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace quor::test
{
/** The part of `root` with component id `id` and type T; throws, failing the test, when there is none. */
template <typename T = juce::Component>
T& part (juce::Component& root, const juce::String& id)
{
    if (auto* found = findById<T> (root, id))
        return *found;
    throw std::runtime_error (("no component " + id).toStdString());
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

    [[nodiscard]] int indexOf (const juce::Component& c) const { return editor->getIndexOfChildComponent (&c); }
};
} // namespace quor::test
