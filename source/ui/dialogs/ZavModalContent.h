#pragma once

#include "ui/components/ZavDialogLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ZavDialog
{
/** Base of every dialog content: a shadowed panel, and the look-and-feel that the content's host
    uses (installed on the host by the dialog's configure step, so the content and its children
    inherit it). */
class ZavModalContent : public juce::Component
{
public:
    ZavModalContent();
    ~ZavModalContent() override;

    void paint (juce::Graphics& g) override;

    /** Destroyed after the members of derived classes, which may still refer to it. */
    quor::ui::ZavDialogLookAndFeel dialogLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZavModalContent)
};
} // namespace ZavDialog
