#pragma once

#include "ui/components/BarButton.h"
#include "ui/dialogs/ZavModalContent.h"

namespace ZavDialog
{
/** A question or notice with a title, a message and one or two buttons; 480 x 180. */
class ConfirmContent : public ZavModalContent
{
public:
    /** An empty okText reads "OK"; an empty cancelText reads "CANCEL" and hides that button. */
    ConfirmContent (const juce::String& title, const juce::String& message, const juce::String& okText,
                    const juce::String& cancelText);

    void resized() override;

    juce::Label prefixLabel;
    juce::Label titleLabel;
    juce::Label messageLabel;
    quor::ui::BarButton okButton;
    quor::ui::BarButton cancelButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
};
} // namespace ZavDialog
