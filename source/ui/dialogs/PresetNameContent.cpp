/*
 * Sets the preset-name dialog's size and header font, then lays out the inherited children: the
 * header across the top band, the two buttons on a bottom row, and the hint and text field centred
 * in the space between.
 */
#include "ui/dialogs/PresetNameContent.h"

#include "ui/components/Typefaces.h"
#include "ui/dialogs/DialogStyle.h"

namespace ZavDialog
{
PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& hint,
                                      const juce::String& initialText)
    : TextInputContent (title, hint, initialText)
{
    setSize (640, 224);
    hintLabel.setFont (quor::ui::montserratFont (16.0f));
}

void PresetNameContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto headerBand = juce::jmin (h, 48);

    layoutDialogHeader (prefixLabel, titleLabel, { 12, 6, juce::jmax (0, w - 24), juce::jmax (0, headerBand - 12) });

    const auto buttonY = h - 44;
    const auto x = (w - 276) / 2;
    confirmButton.setBounds (x, buttonY, 128, 32);
    cancelButton.setBounds (x + 148, buttonY, 128, 32);

    // Splits the leftover middle space above and below the 68 px used by hint and field; at 640 x
    // 224, m = (224 - 44 - 48 - 68) / 2 = 32, so the hint sits at y 86 and the field at 116.
    const auto m = juce::jmax (0, (h - 44 - headerBand - 68) / 2);
    hintLabel.setBounds (12, headerBand + 6 + m, juce::jmax (0, w - 24), 16);
    textField.setBounds (24, headerBand + 36 + m, juce::jmax (0, w - 48), 32);
}
} // namespace ZavDialog
