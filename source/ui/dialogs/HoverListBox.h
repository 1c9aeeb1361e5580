#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ZavDialog
{
/** A list box that tracks the row under the mouse so that the model can paint it highlighted. */
class HoverListBox : public juce::ListBox
{
public:
    HoverListBox (const juce::String& name, juce::ListBoxModel* model);
    ~HoverListBox() override;

    /** Starts listening to the mouse over the rows once the viewport has its content. */
    void listenToContent();

    /** The row under the mouse, or -1. */
    [[nodiscard]] int getHoveredRow() const noexcept { return hoveredRow; }

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void resized() override;

private:
    void trackHover (const juce::MouseEvent& event);
    void repaintRowIfValid (int row);

    bool listeningToContent = false;
    int hoveredRow = -1;
    juce::Component::SafePointer<juce::Component> listenedContent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
};
} // namespace ZavDialog
