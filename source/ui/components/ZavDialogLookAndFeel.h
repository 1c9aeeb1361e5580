#pragma once

#include "ZavGlobalLNF.h"

namespace quor::ui
{
/** The look-and-feel of the dialog contents: rounded text fields with a white outline while
    focused, and no window border or title bar. */
class ZavDialogLookAndFeel : public ZavGlobalLNF
{
public:
    ZavDialogLookAndFeel() = default;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor) override;
    void drawResizableWindowBorder (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                    juce::ResizableWindow& window) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZavDialogLookAndFeel)
};
} // namespace quor::ui
