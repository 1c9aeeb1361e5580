/*
 * Builds the confirm and preset-name dialogs through showDialogInEditor. It is given a factory for
 * the content, a configure step that wires the content to a result callback, and an adapter that
 * passes the result on to the caller. The configure steps map the confirming button to 1 and
 * cancel to 0, and put the content's look-and-feel on the host.
 */
#include "ui/dialogs/DialogFunctions.h"

#include "ui/dialogs/ShowDialogInEditor.h"

namespace ZavDialog
{
namespace
{
    // A click may close and delete the button whose handler is running: the result is called
    // through a copy, so the handler's own captures are not needed once it returns.
    std::function<void()> answerWith (const std::function<void (int)>& result, int value)
    {
        return [result, value]
        {
            if (auto answer = result)
                answer (value);
        };
    }

    // Skips the call when the host already uses this look-and-feel.
    void installLookAndFeel (juce::Component& host, juce::LookAndFeel& look)
    {
        if (&host.getLookAndFeel() != &look)
            host.setLookAndFeel (&look);
    }
} // namespace

void configureConfirmContent (ConfirmContent* content, juce::Component* host, std::function<void (int)> result)
{
    // With no content or no host nothing is wired, so no button can answer.
    if (content == nullptr || host == nullptr)
        return;

    content->okButton.onClick = answerWith (result, 1);
    content->cancelButton.onClick = answerWith (result, 0);
    installLookAndFeel (*host, content->dialogLookAndFeel);
}

void configurePresetNameContent (PresetNameContent* content, juce::Component* host, std::function<void (int)> result)
{
    if (content == nullptr || host == nullptr)
        return;

    content->confirmButton.onClick = answerWith (result, 1);
    content->cancelButton.onClick = answerWith (result, 0);
    installLookAndFeel (*host, content->dialogLookAndFeel);

    // The caret goes to 0 before selectAll so the whole proposed name is selected and typing
    // replaces it.
    content->textField.grabKeyboardFocus();
    content->textField.setCaretPosition (0);
    content->textField.selectAll();
    // Return in the field answers 1, the same as the confirm button.
    content->onSubmit = answerWith (result, 1);
}

void showConfirmDialog (juce::Component* editor, const juce::String& title, const juce::String& message,
                        const juce::String& okText, const juce::String& cancelText, std::function<void (int)> onResult)
{
    // The strings are captured by value because the content is built later, when the factory is
    // called.
    showDialogInEditor<ConfirmContent> (
        editor,
        [title, message, okText, cancelText] { return new ConfirmContent (title, message, okText, cancelText); },
        configureConfirmContent,
        [onResult] (ConfirmContent*, int result)
        {
            if (onResult)
                onResult (result);
        });
}

void showPresetNameDialog (juce::Component* editor, const juce::String& title, const juce::String& hint,
                           const juce::String& initialText, std::function<void (int, const juce::String&)> onResult)
{
    showDialogInEditor<PresetNameContent> (
        editor, [title, hint, initialText] { return new PresetNameContent (title, hint, initialText); },
        configurePresetNameContent,
        [onResult] (PresetNameContent* content, int result)
        {
            // The name is read when the answer arrives, so it holds what was typed; a null content
            // gives an empty name.
            if (onResult)
                onResult (result, content != nullptr ? content->textField.getText() : juce::String());
        });
}
} // namespace ZavDialog
