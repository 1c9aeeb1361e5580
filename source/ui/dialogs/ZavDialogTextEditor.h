#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ZavDialog
{
/** The dialogs' text field: Return calls `onReturn` when it is set. */
class ZavDialogTextEditor : public juce::TextEditor
{
public:
    ZavDialogTextEditor() = default;

    /** Runs `onReturn` when set, otherwise JUCE's default behaviour. */
    void returnPressed() override;

    std::function<void()> onReturn;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZavDialogTextEditor)
};
} // namespace ZavDialog
