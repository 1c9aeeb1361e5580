/*
 * Builds the shared one-line text dialog. It styles the prefix, title and hint labels, sets up a
 * single-line centred text field whose Return runs onSubmit, and styles the CONFIRM and CANCEL
 * buttons. No bounds are set here; a subclass's resized places the children.
 */
#include "ui/dialogs/TextInputContent.h"

#include "ui/components/Palette.h"
#include "ui/components/Typefaces.h"
#include "ui/dialogs/DialogStyle.h"

namespace ZavDialog
{
TextInputContent::TextInputContent (const juce::String& title, const juce::String& hint,
                                    const juce::String& initialText)
    : confirmButton ("CONFIRM", quor::ui::montserratFont (16.0f))
    , cancelButton ("CANCEL", quor::ui::montserratFont (16.0f))
{
    const juce::Colour headerText { 0xfff2f0e9u };
    styleDialogLabel (prefixLabel, "Zavrin |", quor::ui::montserratBoldFont (16.0f), headerText,
                      juce::Justification::centredLeft);
    styleDialogLabel (titleLabel, title, quor::ui::montserratFont (16.0f), headerText,
                      juce::Justification::centredLeft);
    styleDialogLabel (hintLabel, hint, quor::ui::montserratFont (16.0f), juce::Colours::white,
                      juce::Justification::centred);

    for (auto* label : { &prefixLabel, &titleLabel, &hintLabel })
        addAndMakeVisible (*label);

    // Single line, and Return does not insert a newline, so Return goes to returnPressed and from
    // there to onReturn.
    textField.setMultiLine (false, false);
    textField.setReturnKeyStartsNewLine (false);
    // A password character of 0 shows the typed text as it is.
    textField.setPasswordCharacter (0);
    textField.setFont (quor::ui::montserratFont (16.0f));
    textField.setJustification (juce::Justification::centred);
    textField.setColour (juce::TextEditor::backgroundColourId, quor::ui::Palette::controlOff);
    textField.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    textField.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    textField.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x42d368acu));
    textField.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    textField.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffd368acu));
    textField.setColour (juce::ScrollBar::thumbColourId,
                         juce::Colours::white.withAlpha (static_cast<juce::uint8> (128)));
    textField.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff383838u));
    // onSubmit is copied before it runs, so the submit handler can close the dialog or reassign
    // onSubmit without destroying the function being executed.
    textField.onReturn = [this]
    {
        if (auto submit = onSubmit)
            submit();
    };

    // An empty initial text leaves the field as constructed; dontSendNotification keeps listeners
    // from hearing about this preset text as a change.
    if (initialText.isNotEmpty())
        textField.setText (initialText, juce::dontSendNotification);

    addAndMakeVisible (textField);

    // The buttons are only styled and shown here; wiring their clicks to a result is left to the
    // dialog's configure step.
    styleDialogButton (confirmButton);
    styleDialogButton (cancelButton);
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
}
} // namespace ZavDialog
