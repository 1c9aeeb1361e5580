/*
 * Builds the state menu's four rows as light-text buttons stacked from the top, rounding only the
 * first row's top corners and the last row's bottom corners. Every click runs the row's action and
 * then onClose, checking through a SafePointer that the action did not delete the menu first.
 */
#include "ZavStateMenu.h"

#include "ui/components/Typefaces.h"

namespace ZavDialog
{
namespace
{
    constexpr int rowHeight = 32;
    constexpr float rowCornerRadius = 12.0f;
    constexpr float fontSize = 18.0f;
} // namespace

ZavStateMenu::ZavStateMenu (const juce::String& copyToOtherText, bool pasteEnabled,
                            std::function<void()> onCopyToOtherSlot, std::function<void()> onCopyState,
                            std::function<void()> onPasteState, std::function<void()> onResetToDefault,
                            std::function<void()> onCloseToUse)
    : copyToOtherButton (copyToOtherText, quor::ui::montserratFont (fontSize))
    , copyStateButton ("Copy state", quor::ui::montserratFont (fontSize))
    , pasteStateButton ("Paste state", quor::ui::montserratFont (fontSize))
    , resetButton ("Reset to default", quor::ui::montserratFont (fontSize))
    , onClose (std::move (onCloseToUse))
{
    setOpaque (false);

    // Flags are top-left, top-right, bottom-left, bottom-right: only the first row rounds its top
    // and only the last row rounds its bottom, so the stack reads as one rounded block.
    configureMenuButton (copyToOtherButton, std::move (onCopyToOtherSlot), true, true, false, false);
    configureMenuButton (copyStateButton, std::move (onCopyState), false, false, false, false);
    configureMenuButton (pasteStateButton, std::move (onPasteState), false, false, false, false);
    configureMenuButton (resetButton, std::move (onResetToDefault), false, false, true, true);

    // Only the paste row can start disabled; the other rows are always enabled.
    pasteStateButton.setEnabled (pasteEnabled);
}

ZavStateMenu::~ZavStateMenu() { onClose = nullptr; }

void ZavStateMenu::configureMenuButton (quor::ui::BarButton& button, std::function<void()> action, bool roundTopLeft,
                                        bool roundTopRight, bool roundBottomLeft, bool roundBottomRight)
{
    addAndMakeVisible (button);

    button.textJustification = juce::Justification::centredLeft;
    button.textInset = 16;
    button.lightText = true;
    button.fadeFillOnHover = true;

    const auto radius = [] (bool rounded) { return rounded ? rowCornerRadius : 0.0f; };
    // The bottom-right flag is passed third and bottom-left fourth, the reverse of this function's
    // own parameter order.
    button.setCornerRadii (radius (roundTopLeft), radius (roundTopRight), radius (roundBottomRight),
                           radius (roundBottomLeft));

    // The action is moved into the closure, so the caller's function is empty after this call.
    button.onClick = [safeThis = juce::Component::SafePointer<ZavStateMenu> (this), action = std::move (action)]
    {
        // The action may delete the menu, and with it this very closure: work on copies only.
        auto menu = safeThis;
        auto run = action;

        if (run)
            run();

        // If the action deleted the menu, the copied SafePointer is null and onClose is skipped;
        // onClose is copied before it runs for the same reason.
        if (menu != nullptr)
            if (auto close = menu->onClose)
                close();
    };

    // A disabled row draws in the state menu's own disabled colours.
    button.getProperties().set ("zavStateMenuButton", true);
}

void ZavStateMenu::resized()
{
    int y = 0;

    for (auto* button : { &copyToOtherButton, &copyStateButton, &pasteStateButton, &resetButton })
    {
        // Each row gets 32 px, clipped to the height that is left: at 128 high all four get 32, at
        // 100 high the fourth gets 4, and at 80 the third gets 16 and the fourth 0.
        const int h = juce::jmin (rowHeight, juce::jmax (0, getHeight() - y));
        button->setBounds (0, y, getWidth(), h);
        y += h;
    }
}
} // namespace ZavDialog
