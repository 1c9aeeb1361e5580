#pragma once

#include "support/FindComponent.h"
#include "support/MessagePump.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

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

/** The dialogs open over `editor`, from the back. */
inline std::vector<ZavDialog::EmbeddedDialogHost*> openDialogsOf (juce::Component& editor)
{
    std::vector<ZavDialog::EmbeddedDialogHost*> dialogs;
    for (auto* child : editor.getChildren())
        if (auto* host = dynamic_cast<ZavDialog::EmbeddedDialogHost*> (child))
            dialogs.push_back (host);
    return dialogs;
}

/** The dialog in front, the one that takes the keys; null when none is open. */
inline ZavDialog::EmbeddedDialogHost* frontDialogOf (juce::Component& editor)
{
    const auto dialogs = openDialogsOf (editor);
    return dialogs.empty() ? nullptr : dialogs.back();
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
    void settle() { pumpMessages (30); }

    [[nodiscard]] std::vector<ZavDialog::EmbeddedDialogHost*> openDialogs() const { return openDialogsOf (*editor); }
    [[nodiscard]] ZavDialog::EmbeddedDialogHost* frontDialog() const { return frontDialogOf (*editor); }

    /** The editor's part whose component id is `id`. */
    template <typename T = juce::Component>
    [[nodiscard]] T& part (const juce::String& id) const
    {
        return partOf<T> (*editor, id);
    }

    [[nodiscard]] int indexOf (const juce::Component& c) const { return editor->getIndexOfChildComponent (&c); }
};
} // namespace quor::test
