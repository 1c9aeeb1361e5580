/*
 * Builds a fixed-size confirmation dialog body: a two-part header, a centred message, an OK button
 * and an optional cancel button. The constructor styles the labels and buttons with the shared
 * dialog helpers and sets a size of 480 by 180. resized lays out the header band, the message and
 * the button row from the current size, clamping widths and heights at zero.
 */
#include "ui/dialogs/ConfirmContent.h"

#include "ui/components/Typefaces.h"
#include "ui/dialogs/DialogStyle.h"

namespace ZavDialog
{
namespace
{
    const juce::Colour headerText { 0xfff2f0e9u };

    juce::Rectangle<int> nonNegative (int x, int y, int w, int h)
    {
        return { x, y, juce::jmax (0, w), juce::jmax (0, h) };
    }
} // namespace

ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message, const juce::String& okText,
                                const juce::String& cancelText)
    : okButton (okText.isNotEmpty() ? okText : juce::String ("OK"), quor::ui::montserratFont (16.0f))
    , cancelButton (cancelText.isNotEmpty() ? cancelText : juce::String ("CANCEL"), quor::ui::montserratFont (16.0f))
{
    styleDialogLabel (prefixLabel, "Zavrin  |", quor::ui::montserratBoldFont (16.0f), headerText,
                      juce::Justification::centredLeft);
    styleDialogLabel (titleLabel, title, quor::ui::montserratFont (16.0f), headerText,
                      juce::Justification::centredLeft);
    styleDialogLabel (messageLabel, message, quor::ui::montserratFont (16.0f), juce::Colours::white,
                      juce::Justification::centred);

    for (auto* label : { &prefixLabel, &titleLabel, &messageLabel })
        addAndMakeVisible (*label);

    styleDialogButton (okButton);
    styleDialogButton (cancelButton);
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);
    cancelButton.setVisible (cancelText.isNotEmpty());

    setSize (480, 180);
}

void ConfirmContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The header band is 40 pixels tall, or the full height in a shorter dialog.
    const auto headerBand = juce::jmin (h, 40);

    layoutDialogHeader (prefixLabel, titleLabel, nonNegative (12, 6, w - 24, headerBand - 12));

    messageLabel.setBounds (nonNegative (14, headerBand + 6, w - 28, juce::jmin (80, h - headerBand) - 12));

    // Two 128-pixel buttons with a 20-pixel gap (148 - 128) make the 276-pixel pair; at width 480
    // the pair starts at x = 102.
    constexpr int buttonW = 128, buttonH = 32, pairWidth = 276;
    const auto buttonY = h - 44;

    // Visibility, set in the constructor from the cancel text, chooses between the centred pair
    // and a lone OK button, which sits at x = 176 at width 480.
    if (cancelButton.isVisible())
    {
        const auto x = (w - pairWidth) / 2;
        okButton.setBounds (x, buttonY, buttonW, buttonH);
        cancelButton.setBounds (x + 148, buttonY, buttonW, buttonH);
    }
    else
    {
        okButton.setBounds ((w - buttonW) / 2, buttonY, buttonW, buttonH);
    }
}
} // namespace ZavDialog
