/*
 * Holds the styling shared by dialog labels and buttons, and lays a header out as a measured
 * prefix followed by a title.
 */
#include "ui/dialogs/DialogStyle.h"

#include "ui/components/TextMeasure.h"
#include "ui/components/Typefaces.h"

namespace ZavDialog
{
void styleDialogLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour,
                       juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (justification);
}

void styleDialogButton (quor::ui::BarButton& button)
{
    // The caption comes from the button's name, so the name must be set before this is called.
    button.setButtonText (button.getName().toUpperCase());
    button.lightText = true;
    button.usesRolePalette = true;
    button.hoverToAccent = true;
}

void layoutDialogHeader (juce::Label& prefix, juce::Label& title, juce::Rectangle<int> header)
{
    // The prefix is measured in 16-point bold whatever the label's font, and capped at the header
    // width. In a 400-wide header a 60-wide prefix leaves the title 340.
    const auto prefixWidth = juce::jlimit (
        0, header.getWidth(), quor::ui::measureTextWidth (quor::ui::montserratBoldFont (16.0f), prefix.getText()));
    prefix.setBounds (header.getX(), header.getY(), prefixWidth, header.getHeight());
    title.setBounds (header.getX() + prefixWidth, header.getY(), header.getWidth() - prefixWidth, header.getHeight());
}
} // namespace ZavDialog
