/*
 * Adjusts the global look for dialog contents. Text fields get a rounded fill in their own
 * background colour and, while focused, a rounded white outline with the same corner size. The
 * overrides for the window border and the title bar draw nothing.
 */
#include "ZavDialogLookAndFeel.h"

namespace quor::ui
{
namespace
{
    constexpr float textFieldCornerSize = 12.0f;
}

void ZavDialogLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                     juce::TextEditor& textEditor)
{
    g.setColour (textEditor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), textFieldCornerSize);
}

void ZavDialogLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height,
                                                  juce::TextEditor& textEditor)
{
    // Passing true also counts focus held by a child, so the outline shows while the editor or
    // anything inside it has keyboard focus.
    if (! textEditor.hasKeyboardFocus (true))
        return;

    juce::Path outline;
    // The outline uses the same 12-pixel corners as the fill, so it follows the edge of the filled
    // shape.
    outline.addRoundedRectangle (0.5f, 0.5f, static_cast<float> (width) - 1.0f, static_cast<float> (height) - 1.0f,
                                 textFieldCornerSize);
    g.setColour (juce::Colours::white);
    g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void ZavDialogLookAndFeel::drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&,
                                                      juce::ResizableWindow&)
{
}

void ZavDialogLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int,
                                                       const juce::Image*, bool)
{
}
} // namespace quor::ui
