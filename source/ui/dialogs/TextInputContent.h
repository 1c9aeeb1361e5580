#pragma once

#include "ui/components/BarButton.h"
#include "ui/dialogs/ZavDialogTextEditor.h"
#include "ui/dialogs/ZavModalContent.h"

#include <functional>

namespace ZavDialog
{
/** A dialog asking for one line of text: header, hint, text field, CONFIRM and CANCEL. */
class TextInputContent : public ZavModalContent
{
public:
    TextInputContent (const juce::String& title, const juce::String& hint, const juce::String& initialText);

    /** Called when Return is pressed in the text field. */
    std::function<void()> onSubmit;

    juce::Label prefixLabel;
    juce::Label titleLabel;
    juce::Label hintLabel;
    ZavDialogTextEditor textField;
    quor::ui::BarButton confirmButton;
    quor::ui::BarButton cancelButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
};
} // namespace ZavDialog
