#include "ui/dialogs/ZavDialogTextEditor.h"

namespace ZavDialog
{
void ZavDialogTextEditor::returnPressed()
{
    // The handler may close the dialog that owns this field: run a copy, so nothing of the
    // field is needed once it returns.
    if (auto handler = onReturn)
        handler();
    else
        juce::TextEditor::returnPressed();
}
} // namespace ZavDialog
