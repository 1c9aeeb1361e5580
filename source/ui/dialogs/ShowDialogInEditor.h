#pragma once

#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/EmbeddedDialogOwner.h"

#include <functional>
#include <memory>

namespace ZavDialog
{
/** Shows a dialog content made by `makeContent` on a new host inside `editor`, which must be an
    EmbeddedDialogOwner. `configure` wires the content to the result closure; `onResult` gets the
    content and the result (1 confirm, 0 cancel) while the dialog is still shown, after which the
    editor closes the dialog. The closure answers once: later results are ignored. Without an
    editor, or without a content, nothing is shown and no callback is ever called. */
template <typename Content>
void showDialogInEditor (juce::Component* editor, std::function<Content*()> makeContent,
                         std::function<void (Content*, juce::Component*, std::function<void (int)>)> configure,
                         std::function<void (Content*, int)> onResult)
{
    auto* owner = dynamic_cast<EmbeddedDialogOwner*> (editor);

    if (owner == nullptr || ! makeContent)
        return;

    auto* content = makeContent();

    if (content == nullptr)
        return;

    auto host = makeEmbeddedDialogHost (content);
    auto* hostComponent = host.get();

    juce::Component::SafePointer<juce::Component> safeEditor (editor);
    juce::Component::SafePointer<Content> safeContent (content);
    juce::Component::SafePointer<juce::Component> safeHost (hostComponent);
    auto answered = std::make_shared<bool> (false);

    std::function<void (int)> resultClosure = [safeEditor, safeContent, safeHost, onResult, answered] (int result)
    {
        if (safeEditor == nullptr || *answered)
            return;

        *answered = true;

        // The handler may delete this closure (by closing the dialog itself), so everything used
        // after it runs is copied first.
        auto editorRef = safeEditor;
        auto hostRef = safeHost;
        auto handler = onResult;

        if (handler && safeContent != nullptr)
            handler (safeContent.getComponent(), result);

        if (auto* editorOwner = dynamic_cast<EmbeddedDialogOwner*> (editorRef.getComponent()))
            editorOwner->closeEmbeddedDialog (hostRef.getComponent());
    };

    if (auto* typedHost = dynamic_cast<EmbeddedDialogHost*> (hostComponent))
        typedHost->setResultCallback (resultClosure);

    owner->showEmbeddedDialog (std::move (host));

    if (configure && safeContent != nullptr && safeHost != nullptr)
        configure (safeContent.getComponent(), safeHost.getComponent(), resultClosure);
}
} // namespace ZavDialog
