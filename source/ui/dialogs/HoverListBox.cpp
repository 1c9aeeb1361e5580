/*
 * Tracks the row under the mouse by listening to the viewport's content, turning each move or drag
 * into a row index and repainting the old and new rows, so the model can read getHoveredRow while
 * painting.
 */
#include "ui/dialogs/HoverListBox.h"

namespace ZavDialog
{
HoverListBox::HoverListBox (const juce::String& name, juce::ListBoxModel* listModel)
    : juce::ListBox (name, listModel)
{
}

HoverListBox::~HoverListBox()
{
    // Removes the listener only if the content it was added to still exists.
    if (listeningToContent && listenedContent != nullptr)
        listenedContent->removeMouseListener (this);
}

void HoverListBox::listenToContent()
{
    if (listeningToContent)
        return;

    if (auto* listViewport = getViewport())
    {
        if (auto* content = listViewport->getViewedComponent())
        {
            // The rows sit inside the viewport's content, so their mouse events reach this list
            // box only through this listener.
            content->addMouseListener (this, true);
            listenedContent = content;
            listeningToContent = true;
        }
    }
}

void HoverListBox::mouseMove (const juce::MouseEvent& event) { trackHover (event); }

void HoverListBox::mouseDrag (const juce::MouseEvent& event) { trackHover (event); }

void HoverListBox::mouseExit (const juce::MouseEvent&)
{
    if (hoveredRow == -1)
        return;

    const auto old = hoveredRow;
    hoveredRow = -1;
    repaintRowIfValid (old);
}

void HoverListBox::resized()
{
    juce::ListBox::resized();
    // The content may not exist before the first layout, so listening is tried again on each
    // resize.
    listenToContent();
}

void HoverListBox::trackHover (const juce::MouseEvent& event)
{
    const auto local = event.getEventRelativeTo (this).getPosition();
    auto row = -1;

    if (local.x >= 0 && local.x < getWidth())
    {
        const auto* listViewport = getViewport();
        const auto viewY = listViewport != nullptr ? listViewport->getViewPositionY() : 0;
        const auto top = listViewport != nullptr ? listViewport->getY() : 0;
        // With the viewport at 0, a scroll of 56 and the mouse at 10, the offset is 66, which is
        // row 2 with 28-pixel rows.
        const auto offset = local.y + viewY - top;
        const auto candidate = offset / getRowHeight(); // rounds towards zero
        auto* listModel = getModel();

        if (listModel != nullptr && candidate >= 0 && candidate < listModel->getNumRows())
            row = candidate;
    }

    // Only a change of row repaints anything.
    if (row == hoveredRow)
        return;

    const auto old = hoveredRow;
    hoveredRow = row;
    repaintRowIfValid (old);
    repaintRowIfValid (row);
}

void HoverListBox::repaintRowIfValid (int row)
{
    if (row >= 0)
        repaintRow (row);
}
} // namespace ZavDialog
