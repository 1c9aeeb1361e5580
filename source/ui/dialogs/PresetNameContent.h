#pragma once

#include "ui/dialogs/TextInputContent.h"

namespace ZavDialog
{
/** The dialog asking for a preset name; 640 x 224. */
class PresetNameContent : public TextInputContent
{
public:
    PresetNameContent (const juce::String& title, const juce::String& hint, const juce::String& initialText);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
};
} // namespace ZavDialog
