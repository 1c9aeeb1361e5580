/*
 * A preset pop-up list with collapsible folders, a save row and a delete row, acting as the model
 * of its own HoverListBox. allRows keeps every row given. rebuildVisibleRows copies into
 * visibleRows all rows except presets under collapsed folders, and painting and clicks index
 * visibleRows. Folder open states live in a map that the caller may supply, so they outlast this
 * content. After each rebuild the content resizes itself, and its CallOutBox if it has one, to fit
 * the rows. A click on a preset, save or delete runs the matching callback and then onClose.
 */
#include "ui/dialogs/PresetCalloutContent.h"

#include "ui/components/Palette.h"
#include "ui/components/ShadowedPanel.h"
#include "ui/components/Typefaces.h"

namespace ZavDialog
{
namespace
{
    // Row height in pixels, also used to turn row indices into scroll positions.
    constexpr int rowHeight = 28;
    // The callout grows with its rows up to this many, after which the list scrolls.
    constexpr int maxShownRows = 14;

    // Negative sizes are clamped to zero: with a width of 6, w - 8 gives 0.
    juce::Rectangle<float> rect (float x, float y, float w, float h)
    {
        return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
    }
} // namespace

// With a null folderExpansionIn the open states go to ownFolderExpansion and are lost with this
// content.
PresetCalloutContent::PresetCalloutContent (std::vector<PresetCalloutRow> rows,
                                            std::function<void (const juce::String&)> onSelectIn,
                                            std::function<void()> onSaveIn, std::function<void()> onDeleteIn,
                                            bool deleteEnabledIn, std::map<juce::String, bool>* folderExpansionIn,
                                            std::function<void()> onCloseIn)
    : visibleRows (std::move (rows))
    , folderExpansion (folderExpansionIn != nullptr ? folderExpansionIn : &ownFolderExpansion)
    , onClose (std::move (onCloseIn))
    , onSelect (std::move (onSelectIn))
    , onSave (std::move (onSaveIn))
    , onDelete (std::move (onDeleteIn))
    , deleteEnabled (deleteEnabledIn)
    , presetListBox ("PresetList", this)
{
    presetListBox.listenToContent();

    setOpaque (false);
    addAndMakeVisible (presetListBox);

    presetListBox.setMultipleSelectionEnabled (false);
    presetListBox.setRowHeight (rowHeight);
    presetListBox.setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00000000u));
    presetListBox.setColour (juce::ListBox::outlineColourId, juce::Colour (0x00000000u));
    auto& scrollBar = presetListBox.getVerticalScrollBar();
    scrollBar.setColour (juce::ScrollBar::thumbColourId,
                         juce::Colours::white.withAlpha (static_cast<juce::uint8> (128)));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff383838u));

    // visibleRows is refilled from allRows at every rebuild.
    allRows = visibleRows;

    for (const auto& row : allRows)
        if (row.type == PresetCalloutRow::folderHeader)
            folderExpansion->emplace (row.folderKey(), true); // keeps a state stored earlier

    rebuildVisibleRows();

    // The list has no size yet, so the current preset is only selected here. pendingInitialScroll
    // asks resized to scroll to it once the bounds are known.
    if (const auto current = firstVisibleCurrentPreset(); current >= 0)
    {
        presetListBox.selectRow (current, true, true);
        pendingInitialScroll = true;
    }

    setWantsKeyboardFocus (true);
}

// Clears the model so the list box, a member destroyed after this body runs, holds no pointer back
// to this object.
PresetCalloutContent::~PresetCalloutContent() { presetListBox.setModel (nullptr); }

void PresetCalloutContent::paint (juce::Graphics& g)
{
    auto style = quor::ui::panelStyleForColour (quor::ui::Palette::buttonGrey);
    style.cornerRadius = 12.0f;
    quor::ui::drawShadowedPanel (g, getLocalBounds().toFloat(), style);
}

void PresetCalloutContent::resized()
{
    // Leaves a 4-pixel margin of the panel around the list.
    presetListBox.setBounds (4, 4, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 8));

    if (! pendingInitialScroll)
        return;

    // The flag is cleared first so only the first resize scrolls; later resizes keep the user's
    // position.
    pendingInitialScroll = false;

    if (const auto current = firstVisibleCurrentPreset(); current >= 0)
    {
        presetListBox.selectRow (current, true, true);
        scrollRowIntoView (current);
    }
}

int PresetCalloutContent::getNumRows() { return static_cast<int> (visibleRows.size()); }

bool PresetCalloutContent::isFolderExpanded (const PresetCalloutRow& row) const
{
    // A folder missing from the map counts as expanded.
    const auto it = folderExpansion->find (row.folderKey());
    return it == folderExpansion->end() || it->second;
}

void PresetCalloutContent::toggleFolder (const PresetCalloutRow& row)
{
    // Tells the following rebuild which folder was toggled, so it brings that header to the top
    // instead of restoring the old scroll position.
    lastToggledFolder = row.folderKey();
    folderJustToggled = true;
    (*folderExpansion)[lastToggledFolder] = ! isFolderExpanded (row);
    rebuildVisibleRows();
}

int PresetCalloutContent::firstVisibleCurrentPreset() const
{
    // Returns an index into visibleRows, so a current preset inside a collapsed folder gives -1.
    for (size_t i = 0; i < visibleRows.size(); ++i)
        if (visibleRows[i].type == PresetCalloutRow::preset && visibleRows[i].isCurrent)
            return static_cast<int> (i);

    return -1;
}

void PresetCalloutContent::rebuildVisibleRows()
{
    auto* viewport = presetListBox.getViewport();
    // The scroll position is noted before the rows change, so it can be restored afterwards.
    const auto noted = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();
    // exchange clears both fields, so only this rebuild acts on the toggle.
    const auto toggled = std::exchange (folderJustToggled, false);
    const auto toggledKey = std::exchange (lastToggledFolder, {});

    visibleRows.clear();
    visibleRows.reserve (allRows.size());
    // expanded follows the most recent header, and presets before any header count as expanded.
    // Separator, save and delete rows are always shown.
    auto expanded = true;

    for (const auto& row : allRows)
    {
        if (row.type == PresetCalloutRow::folderHeader)
        {
            expanded = isFolderExpanded (row);
            visibleRows.push_back (row);
        }
        else if (row.type != PresetCalloutRow::preset || expanded)
        {
            visibleRows.push_back (row);
        }
    }

    presetListBox.updateContent();
    // The row count may have changed, so the height is refitted before scrolling.
    fitCalloutToRows();

    if (toggled)
    {
        if (viewport != nullptr)
        {
            // Keeps the horizontal position, then scrolls the toggled header to the top: a header
            // at index 5 goes to 5 * 28 = 140.
            viewport->setViewPosition (noted.x, viewport->getViewPositionY());

            for (size_t i = 0; i < visibleRows.size(); ++i)
            {
                if (visibleRows[i].type == PresetCalloutRow::folderHeader && visibleRows[i].folderKey() == toggledKey)
                {
                    viewport->setViewPosition (viewport->getViewPositionX(), static_cast<int> (i) * rowHeight);
                    break;
                }
            }
        }

        presetListBox.deselectAllRows();
    }
    else
    {
        // Without a toggle, the old position is restored, then moved to the current preset if one
        // is visible.
        if (viewport != nullptr)
            viewport->setViewPosition (noted);

        if (const auto current = firstVisibleCurrentPreset(); current >= 0)
        {
            presetListBox.selectRow (current, true, true);
            scrollRowIntoView (current);
        }
        else
        {
            presetListBox.deselectAllRows();
        }
    }

    repaint();
}

void PresetCalloutContent::scrollRowIntoView (int row)
{
    // Places the row one below the top, so the row before it stays in view: row 6 scrolls to 140
    // and row 0 to 0.
    if (auto* viewport = presetListBox.getViewport())
        viewport->setViewPosition (viewport->getViewPositionX(), juce::jmax (row - 1, 0) * rowHeight);
    else
        presetListBox.scrollToEnsureRowIsOnscreen (row);
}

void PresetCalloutContent::fitCalloutToRows()
{
    // The height is rows * 28 plus the 8-pixel margin, for at most 14 rows and never below 84. So
    // 3 rows give 92, 1 row gives 84 and 20 rows give 400.
    const auto shownRows = juce::jmin (static_cast<int> (visibleRows.size()), maxShownRows);
    const auto h = juce::jmax (rowHeight * shownRows + 8, 3 * rowHeight);

    if (h == getHeight())
        return;

    auto* box = findParentComponentOfClass<juce::CallOutBox>();
    // Once a callout position is recorded, its width and top-left are used instead of the current
    // ones.
    const auto width = hasCalloutPosition ? calloutWidth : getWidth();

    // Outside a CallOutBox only the content is resized.
    if (box == nullptr)
    {
        setSize (width, h);
        return;
    }

    const auto anchor = hasCalloutPosition ? calloutPosition : box->getPosition();
    setSize (width, h);
    box->setSize (width, h);
    box->setTopLeftPosition (anchor);

    // The box re-centres itself on its target once the content has resized: put it back.
    juce::Component::SafePointer<juce::CallOutBox> safeBox (box);
    // The SafePointer skips the reset if the box is deleted before the delay runs out.
    juce::Timer::callAfterDelay (1,
                                 [safeBox, anchor]
                                 {
                                     if (safeBox != nullptr)
                                         safeBox->setTopLeftPosition (anchor);
                                 });
}

void PresetCalloutContent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height,
                                             bool rowIsSelected)
{
    // Rejects row numbers outside visibleRows.
    if (rowNumber < 0 || rowNumber >= getNumRows())
        return;

    const auto& row = visibleRows[static_cast<size_t> (rowNumber)];
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    // Text keeps a 10-pixel margin on each side, so a width of 300 gives 280.
    const auto textWidth = juce::jmax (width - 20, 0);

    if (row.type == PresetCalloutRow::preset || row.type == PresetCalloutRow::savePreset
        || row.type == PresetCalloutRow::deleteCurrentPreset)
    {
        // A current preset is always marked; save and an enabled delete are marked only while
        // selected. A marked row ignores hover.
        const auto marked = (row.type == PresetCalloutRow::preset && row.isCurrent)
                            || (row.type == PresetCalloutRow::savePreset && rowIsSelected)
                            || (row.type == PresetCalloutRow::deleteCurrentPreset && rowIsSelected && deleteEnabled);
        const auto background = rect (4.0f, 2.0f, w - 8.0f, h - 4.0f);

        if (marked)
        {
            g.setColour (quor::ui::Palette::surfaceDark);
            g.fillRoundedRectangle (background, 12.0f);
        }
        else if (rowNumber == presetListBox.getHoveredRow())
        {
            g.setColour (quor::ui::Palette::rowHover.withAlpha (static_cast<juce::uint8> (217)));
            g.fillRoundedRectangle (background, 12.0f);
        }
    }

    switch (row.type)
    {
        case PresetCalloutRow::folderHeader:
        {
            g.setFont (quor::ui::montserratBoldFont (18.0f));
            g.setColour (juce::Colours::white);
            // The header text leaves 26 pixels for the folder icon, which spans textWidth - 10 to
            // textWidth + 10. For a width of 300 the text ends at 264 and the icon takes 270 to
            // 290.
            g.drawText (row.text, juce::Rectangle<int> (10, 0, textWidth - juce::jmin (textWidth, 26), height),
                        juce::Justification::centredLeft, true);
            drawFolderIcon (g, rect (static_cast<float> (textWidth - 10), 6.0f, 20.0f, h - 12.0f),
                            isFolderExpanded (row) ? 0.9f : 0.45f);
            break;
        }

        case PresetCalloutRow::preset:
        {
            g.setFont (quor::ui::montserratFont (17.0f));
            g.setColour (juce::Colours::white);

            if (row.isCurrent)
            {
                // c is at most 16. The tick box starts at x 12 and is c - 4 wide, and the name
                // starts at c + 10.
                const auto c = juce::jmin (textWidth, 16);
                drawPresetCheckMark (g, rect (12.0f, 6.0f, static_cast<float> (c - 4), h - 12.0f));
                g.setColour (juce::Colours::white);
                g.drawText ("  " + row.text, juce::Rectangle<int> (c + 10, 0, textWidth - c, height),
                            juce::Justification::centredLeft, true);
            }
            else
            {
                // Without a check mark, leading spaces stand in its place before the name.
                g.drawText ("       " + row.text, juce::Rectangle<int> (10, 0, textWidth, height),
                            juce::Justification::centredLeft, true);
            }
            break;
        }

        case PresetCalloutRow::separator:
        {
            const auto y = static_cast<float> (height / 2);
            g.setColour (juce::Colours::black);
            g.drawLine (8.0f, y, w - 8.0f, y, 1.0f);
            break;
        }

        case PresetCalloutRow::savePreset:
        case PresetCalloutRow::deleteCurrentPreset:
        {
            const auto isDelete = row.type == PresetCalloutRow::deleteCurrentPreset;
            g.setFont (quor::ui::montserratFont (17.0f));
            // A disabled delete row is drawn in the dark surface colour instead of white.
            g.setColour (isDelete && ! deleteEnabled ? quor::ui::Palette::surfaceDark : juce::Colours::white);
            g.drawText (isDelete ? "Delete Current Preset" : "Save Preset",
                        juce::Rectangle<int> (10, 0, textWidth, height), juce::Justification::centredLeft, true);
            break;
        }

        default:
            break;
    }
}

void PresetCalloutContent::listBoxItemClicked (int rowNumber, const juce::MouseEvent&)
{
    if (rowNumber < 0 || rowNumber >= getNumRows())
        return;

    // The row is copied, not referenced, because toggling a folder rebuilds visibleRows.
    const auto row = visibleRows[static_cast<size_t> (rowNumber)];

    switch (row.type)
    {
        case PresetCalloutRow::folderHeader:
            toggleFolder (row);
            presetListBox.deselectAllRows();
            break;

        case PresetCalloutRow::separator:
            presetListBox.deselectAllRows();
            break;

        case PresetCalloutRow::preset:
            presetListBox.selectRow (rowNumber, true, true);
            // onSelect and the id are captured by value, so the action reads nothing of this
            // object, which the callback may destroy.
            clickAndClose (
                [select = onSelect, id = row.id]
                {
                    if (select)
                        select (id);
                });
            break;

        case PresetCalloutRow::savePreset:
            clickAndClose (onSave);
            break;

        case PresetCalloutRow::deleteCurrentPreset:
            // With delete disabled an empty action is passed, so the click only closes.
            clickAndClose (deleteEnabled ? onDelete : std::function<void()>());
            break;

        default:
            break;
    }
}

void PresetCalloutContent::clickAndClose (const std::function<void()>& action)
{
    // The action may destroy this content; then there is nothing left to close.
    juce::Component::SafePointer<PresetCalloutContent> safeThis (this);
    // The action may be a member of this content, so it runs through a copy that survives its
    // owner.
    const auto actionCopy = action;

    if (actionCopy)
        actionCopy();

    if (safeThis == nullptr)
        return;

    // onClose also runs through a copy, in case closing destroys this content.
    if (auto close = onClose)
        close();
}

// A tick drawn from fixed fractions of r and stroked 2 pixels wide in white.
void drawPresetCheckMark (juce::Graphics& g, juce::Rectangle<float> r)
{
    juce::Path tick;
    tick.startNewSubPath (r.getX() + 0.15f * r.getWidth(), r.getY() + 0.55f * r.getHeight());
    tick.lineTo (r.getX() + 0.40f * r.getWidth(), r.getY() + 0.80f * r.getHeight());
    tick.lineTo (r.getX() + 0.85f * r.getWidth(), r.getY() + 0.20f * r.getHeight());
    g.setColour (juce::Colours::white);
    g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawFolderIcon (juce::Graphics& g, juce::Rectangle<float> r, float opacity)
{
    // The icon is a square of side s centred in r. Its corners round with radius c, 18% of s but
    // no more than 3 pixels.
    const auto s = juce::jmin (r.getWidth(), r.getHeight());
    const auto x = r.getX() + (r.getWidth() - s) / 2.0f;
    const auto y = r.getY() + (r.getHeight() - s) / 2.0f;
    const auto c = juce::jmin (0.18f * s, 3.0f);
    // top is where the tab meets the body, a third of the way down.
    const auto top = y + 0.33f * s;

    juce::Path folder;
    folder.startNewSubPath (x + c, top);
    folder.lineTo (x + 0.1f * s, top);
    folder.lineTo (x + 0.2f * s, y + 0.18f * s);
    folder.lineTo (x + 0.65f * s, y + 0.18f * s);
    folder.lineTo (x + 0.75f * s, top);
    folder.lineTo (x + s - c, top);
    folder.quadraticTo (x + s, top, x + s, top + c);
    folder.lineTo (x + s, y + s - c);
    folder.quadraticTo (x + s, y + s, x + s - c, y + s);
    folder.lineTo (x + c, y + s);
    folder.quadraticTo (x, y + s, x, y + s - c);
    folder.lineTo (x, top + c);
    folder.quadraticTo (x, top, x + c, top);
    folder.closeSubPath();

    // Opacity is clamped to 0..1 and scaled to 0..255, so 0.9 gives 230 and 0.45 gives 115.
    const auto alpha = static_cast<juce::uint8> (std::lround (juce::jlimit (0.0f, 1.0f, opacity) * 255.0f));
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.strokePath (folder, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace ZavDialog
