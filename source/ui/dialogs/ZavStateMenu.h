#pragma once

#include "ui/components/BarButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ZavDialog
{
/** The A/B state menu: four stacked rows that copy a slot to the other one, copy its state, paste
    a copied state or reset it. It knows nothing of slots: the owner passes the first row's text,
    whether pasting is possible, one action per row and a close callback run after every action. */
class ZavStateMenu : public juce::Component
{
public:
    /** Builds the rows; the owner sets the size (160 x 128 shows four 32-pixel rows). */
    ZavStateMenu (const juce::String& copyToOtherText, bool pasteEnabled, std::function<void()> onCopyToOtherSlot,
                  std::function<void()> onCopyState, std::function<void()> onPasteState,
                  std::function<void()> onResetToDefault, std::function<void()> onClose);
    ~ZavStateMenu() override;

    /** Stacks the rows from the top, each at most 32 pixels high. */
    void resized() override;

    quor::ui::BarButton copyToOtherButton;
    quor::ui::BarButton copyStateButton;
    quor::ui::BarButton pasteStateButton;
    quor::ui::BarButton resetButton;

    /** Called after every row's action, unless the action deleted the menu. */
    std::function<void()> onClose;

private:
    void configureMenuButton (quor::ui::BarButton& button, std::function<void()> action, bool roundTopLeft,
                              bool roundTopRight, bool roundBottomLeft, bool roundBottomRight);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZavStateMenu)
};
} // namespace ZavDialog
