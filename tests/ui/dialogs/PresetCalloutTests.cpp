/*
 * Tests PresetCalloutContent, which is built from rows, select, save and delete callbacks, a
 * delete-enabled flag, an optional folder-expansion map and a close callback. Small helpers build
 * folder headers, presets and the three action rows, and makeContent records every callback in a
 * Calls struct. The tests cover the visible row count and height, and folder collapsing stored in
 * a map that outlives the content. They also check the first selection and scroll, what each row
 * click calls, and the painted pixels for the current, hovered, separator and folder rows.
 */
#include "support/FactoryPresetNames.h"
#include "ui/components/Palette.h"
#include "ui/dialogs/PresetCalloutContent.h"

#include <gtest/gtest.h>

namespace
{
using namespace ZavDialog;
using Row = PresetCalloutRow;

// The header's id is the folder name as given, and its label is the upper-case name.
Row header (const juce::String& folder) { return { Row::folderHeader, folder, folder.toUpperCase(), false, false }; }

// The id is "folder/name". The last flag is true only for a folder named Factory, in any letter
// case.
Row preset (const juce::String& folder, const juce::String& name, bool current = false)
{
    return { Row::preset, folder + "/" + name, name, current, folder.equalsIgnoreCase ("Factory") };
}

// The presets are named "Folder 1" to "Folder count". currentIndex is zero-based and -1 marks
// none, so addFolder (rows, "User", 5, 4) makes "User 5" current.
void addFolder (std::vector<Row>& rows, const juce::String& folder, int count, int currentIndex = -1)
{
    rows.push_back (header (folder));
    for (int i = 0; i < count; ++i)
        rows.push_back (preset (folder, folder + " " + juce::String (i + 1), i == currentIndex));
}

void addActions (std::vector<Row>& rows)
{
    rows.push_back ({ Row::separator, {}, {}, false, false });
    rows.push_back ({ Row::savePreset, {}, {}, false, false });
    rows.push_back ({ Row::deleteCurrentPreset, {}, {}, false, false });
}

struct Calls
{
    std::vector<juce::String> selected;
    int saves = 0, deletes = 0, closes = 0;
};

// The callbacks capture calls by reference, so calls must outlive the content. A null expansion
// means folder state is kept by nothing outside the content.
std::unique_ptr<PresetCalloutContent> makeContent (std::vector<Row> rows, Calls& calls, bool deleteEnabled = true,
                                                   std::map<juce::String, bool>* expansion = nullptr)
{
    auto content = std::make_unique<PresetCalloutContent> (
        std::move (rows), [&calls] (const juce::String& id) { calls.selected.push_back (id); },
        [&calls] { ++calls.saves; }, [&calls] { ++calls.deletes; }, deleteEnabled, expansion,
        [&calls] { ++calls.closes; });
    return content;
}

// Searches only the visible rows, because collapsed folders hide their presets and shift every
// index after them. It returns -1 when no row matches.
int indexOfType (const PresetCalloutContent& content, int type)
{
    const auto& rows = content.getVisibleRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].type == type)
            return static_cast<int> (i);
    return -1;
}

int indexOfHeader (const PresetCalloutContent& content, const juce::String& folder)
{
    const auto& rows = content.getVisibleRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].type == Row::folderHeader && rows[i].id == folder)
            return static_cast<int> (i);
    return -1;
}

// The event goes straight to listBoxItemClicked and skips the list's own hit testing. Row numbers
// outside the list, such as 99 or -1, can therefore be tried.
void click (PresetCalloutContent& content, int row)
{
    content.listBoxItemClicked (row, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f,
                                                       0.0f, 0.0f, 0.0f, 0.0f, &content, &content, juce::Time(), {},
                                                       juce::Time(), 1, false));
}

// The factory list is 1 header, 20 presets and 3 actions, which makes 24 rows. Its height is
// capped at 14 rows: 14 × 28 + 8 = 400. The empty list gives 3 × 28 + 8 = 92.
TEST (PresetCalloutRows, CountAndHeightFollowTheList)
{
    std::vector<Row> factory;
    factory.push_back (header ("Factory"));
    for (const auto* name : quor::test::factoryPresetNames())
        factory.push_back (preset ("Factory", name, juce::String (name) == "Default"));
    addActions (factory);

    // An empty list still shows the three action rows.
    std::vector<Row> empty;
    addActions (empty);

    struct Case
    {
        const char* what;
        const std::vector<Row>& rows;
        int expectedRows, expectedHeight;
    };

    for (const auto& c : { Case { "twenty factory presets", factory, 24, 400 }, Case { "no presets", empty, 3, 92 } })
    {
        SCOPED_TRACE (c.what);
        Calls calls;
        auto content = makeContent (c.rows, calls);
        EXPECT_EQ (content->getNumRows(), c.expectedRows);
        EXPECT_EQ (content->getHeight(), c.expectedHeight);
        EXPECT_EQ (content->getListBox().getRowHeight(), 28);
        EXPECT_EQ (content->getListBox().getName(), "PresetList");
    }
}

// Collapsing User leaves 20 rows, still capped at height 400. Collapsing Factory then leaves 5
// rows, 148 pixels high. Reopening User gives 10 rows, 288 pixels high. The width never changes,
// and a header click never closes the callout.
TEST (PresetCalloutFolders, CollapsingShrinksTheListAndItsHeight)
{
    std::vector<Row> rows;
    addFolder (rows, "Factory", 15);
    addFolder (rows, "User", 5);
    addActions (rows); // 1 + 15 + 1 + 5 + 3 = 25

    std::map<juce::String, bool> expansion;
    Calls calls;
    auto content = makeContent (rows, calls, true, &expansion);
    content->setSize (232, content->getHeight());
    ASSERT_EQ (content->getNumRows(), 25);

    struct Step
    {
        const char* folder;
        int expectedRows, expectedHeight;
        bool factoryOpen, userOpen;
    };
    // At most fourteen rows show, 28 pixels each plus 8.
    const Step steps[] = { { "User", 20, 400, true, false },
                           { "Factory", 5, 5 * 28 + 8, false, false },
                           { "User", 10, 10 * 28 + 8, false, true } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (testing::Message() << step.folder << " to " << step.expectedRows << " rows");
        click (*content, indexOfHeader (*content, step.folder));
        EXPECT_EQ (content->getNumRows(), step.expectedRows);
        EXPECT_EQ (content->getHeight(), step.expectedHeight);
        EXPECT_EQ (expansion.at ("Factory"), step.factoryOpen);
        EXPECT_EQ (expansion.at ("User"), step.userOpen);
        EXPECT_EQ (content->getWidth(), 232);
        EXPECT_EQ (calls.closes, 0);
    }
}

// The first content collapses User and is destroyed. The second content reads the same map, so
// User stays closed while the new Drums folder is added as open: 1 + 3 + 1 + 1 + 2 + 3 = 11 rows.
TEST (PresetCalloutFolders, ExpansionOutlivesTheContentAndNewFoldersStartOpen)
{
    std::map<juce::String, bool> expansion;
    Calls calls;
    {
        std::vector<Row> rows;
        addFolder (rows, "Factory", 3);
        addFolder (rows, "User", 5);
        addActions (rows);
        auto content = makeContent (rows, calls, true, &expansion);
        click (*content, indexOfHeader (*content, "User"));
    }

    std::vector<Row> rows;
    addFolder (rows, "Factory", 3);
    addFolder (rows, "User", 5);
    addFolder (rows, "Drums", 2);
    addActions (rows);
    auto content = makeContent (rows, calls, true, &expansion);

    EXPECT_EQ (content->getNumRows(), 1 + 3 + 1 + 1 + 2 + 3);
    EXPECT_TRUE (expansion.at ("Drums"));
    EXPECT_FALSE (expansion.at ("User"));
}

// Header B is visible row 21, so after the click the view must start at 21 × 28 = 588. Toggling a
// folder selects nothing.
TEST (PresetCalloutFolders, TheToggledHeaderScrollsToTheTop)
{
    std::vector<Row> rows;
    addFolder (rows, "A", 20);
    addFolder (rows, "B", 20);
    addFolder (rows, "C", 20);
    addActions (rows);
    Calls calls;
    auto content = makeContent (rows, calls);
    content->setSize (232, content->getHeight());

    const auto b = indexOfHeader (*content, "B");
    click (*content, b);
    EXPECT_EQ (content->getListBox().getViewport()->getViewPositionY(), b * 28);
    EXPECT_EQ (content->getListBox().getNumSelectedRows(), 0);
}

// Row 0 is the header, so the preset at index 9 is visible row 10. A scroll of 9 × 28 puts row 9
// at the top, one row above the selection.
TEST (PresetCalloutSelection, TheCurrentPresetOpensSelectedWithOneRowAbove)
{
    std::vector<Row> rows;
    addFolder (rows, "Factory", 26, 9); // the current preset is visible row 10
    addActions (rows); // 30 rows
    Calls calls;
    auto content = makeContent (rows, calls);
    content->setSize (232, content->getHeight());

    EXPECT_EQ (content->getListBox().getSelectedRow(), 10);
    EXPECT_EQ (content->getListBox().getViewport()->getViewPositionY(), 9 * 28);

    std::vector<Row> nearEnd;
    // Scrolling to 25 × 28 would go past the end of the list, so the viewport clamps the scroll to
    // the content height minus the view height.
    addFolder (nearEnd, "Factory", 26, 25); // row 26 of 30: the viewport's own limit applies
    addActions (nearEnd);
    auto endContent = makeContent (nearEnd, calls);
    endContent->setSize (232, endContent->getHeight());
    auto* viewport = endContent->getListBox().getViewport();
    EXPECT_EQ (viewport->getViewPositionY(), viewport->getViewedComponent()->getHeight() - viewport->getViewHeight());
}

// The current preset sits in the collapsed User folder, so no row is selected and the list stays
// at the top.
TEST (PresetCalloutSelection, ACurrentPresetInACollapsedFolderIsNotSelected)
{
    std::map<juce::String, bool> expansion { { "User", false } };
    std::vector<Row> rows;
    addFolder (rows, "Factory", 20);
    addFolder (rows, "User", 5, 4);
    addActions (rows);
    Calls calls;
    auto content = makeContent (rows, calls, true, &expansion);
    content->setSize (232, content->getHeight());

    EXPECT_EQ (content->getListBox().getNumSelectedRows(), 0);
    EXPECT_EQ (content->getListBox().getViewport()->getViewPositionY(), 0);
}

// The rows are the User header, User 1, User 2, then the separator, save and delete rows at
// indices 3 to 5. Picking a preset, saving or deleting calls its callback once and then closes. A
// disabled delete still closes but calls nothing. The separator and missing rows neither call nor
// close.
TEST (PresetCalloutClicks, RowsCallTheirCallbackThenClose)
{
    std::vector<Row> rows;
    addFolder (rows, "User", 2);
    addActions (rows);

    // The action rows' places, which do not depend on whether delete is enabled.
    Calls unused;
    const auto layout = makeContent (rows, unused);
    const int separator = indexOfType (*layout, Row::separator);
    const int save = indexOfType (*layout, Row::savePreset);
    const int remove = indexOfType (*layout, Row::deleteCurrentPreset);

    struct Case
    {
        const char* what;
        std::vector<int> clicks;
        bool deleteEnabled;
        std::vector<juce::String> expectedSelected;
        int expectedSaves, expectedDeletes, expectedCloses;
    };
    const Case cases[] = {
        { "a preset", { 2 }, true, { "User/User 2" }, 0, 0, 1 },
        { "save", { save }, true, {}, 1, 0, 1 },
        { "delete", { remove }, true, {}, 0, 1, 1 },
        { "disabled delete", { remove }, false, {}, 0, 0, 1 },
        { "the separator and rows that are not there", { separator, 99, -1 }, true, {}, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Calls calls;
        auto content = makeContent (rows, calls, c.deleteEnabled);
        for (const int row : c.clicks)
            click (*content, row);
        EXPECT_EQ (calls.selected, c.expectedSelected);
        EXPECT_EQ (calls.saves, c.expectedSaves);
        EXPECT_EQ (calls.deletes, c.expectedDeletes);
        EXPECT_EQ (calls.closes, c.expectedCloses);
    }
}

// The select callback deletes the content while the click is still running. std::exchange nulls
// the pointer first, and the content must notice that it is gone and skip the close.
TEST (PresetCalloutClicks, ACallbackThatDestroysTheContentSuppressesTheClose)
{
    std::vector<Row> rows;
    addFolder (rows, "User", 1);
    addActions (rows);
    int closes = 0;
    PresetCalloutContent* content = nullptr;
    content = new PresetCalloutContent (
        rows, [&content] (const juce::String&) { delete std::exchange (content, nullptr); }, {}, {}, true, nullptr,
        [&closes] { ++closes; });

    click (*content, 1);
    EXPECT_EQ (content, nullptr);
    EXPECT_EQ (closes, 0);
}

// Pixels: row fills, the check mark and the folder icon (never text).

juce::Image paintRow (PresetCalloutContent& content, int row, bool selected = false)
{
    // Paints one row at 232 by 28 into a cleared image, so any pixel left at alpha 0 was not
    // drawn.
    juce::Image image (juce::Image::ARGB, 232, 28, true);
    juce::Graphics g (image);
    content.paintListBoxItem (row, g, 232, 28, selected);
    return image;
}

// Returns the highest alpha in the area, where 0 means nothing was drawn there.
juce::uint8 maxAlphaIn (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::uint8 best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max (best, image.getPixelAt (x, y).getAlpha());
    return best;
}

float maxBrightnessIn (const juce::Image& image, juce::Rectangle<int> area)
{
    float best = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max (best, image.getPixelAt (x, y).getBrightness());
    return best;
}

// The rows are header 0, Default as current preset 1, Smooth 2, separator 3, save 4, and delete 5,
// which is disabled because deleteEnabled is false. The pixel at (220, 14) samples the row fill
// near the right end.
TEST (PresetCalloutPaint, MarksTheCurrentPresetAndHoveredRows)
{
    std::vector<Row> rows;
    rows.push_back (header ("Factory"));
    rows.push_back (preset ("Factory", "Default", true));
    rows.push_back (preset ("Factory", "Smooth"));
    addActions (rows);
    Calls calls;
    auto content = makeContent (rows, calls, false);
    content->setSize (240, content->getHeight());

    const auto current = paintRow (*content, 1);
    EXPECT_EQ (current.getPixelAt (220, 14).getARGB(), quor::ui::Palette::surfaceDark.getARGB());
    EXPECT_EQ (current.getPixelAt (2, 14).getAlpha(), 0); // outside the rounded fill
    EXPECT_GT (maxBrightnessIn (current, { 14, 16, 6, 6 }), 0.9f); // the tick's corner
    EXPECT_EQ (paintRow (*content, 2).getPixelAt (220, 14).getAlpha(), 0); // neither current nor hovered

    // The disabled delete row is never marked, even when selected; "Save Preset" is.
    EXPECT_EQ (paintRow (*content, 5, true).getPixelAt (220, 14).getAlpha(), 0);
    EXPECT_EQ (paintRow (*content, 4, true).getPixelAt (220, 14).getARGB(), quor::ui::Palette::surfaceDark.getARGB());
    // The separator must be a dark mark near the middle of the row: opaque from y 12 to 15, with
    // zero brightness at y 14 and nothing drawn above y 10.
    const auto separator = paintRow (*content, 3);
    EXPECT_GE (maxAlphaIn (separator, { 116, 12, 1, 4 }), 128);
    EXPECT_EQ (separator.getPixelAt (116, 14).getBrightness(), 0.0f);
    EXPECT_EQ (maxAlphaIn (separator, { 116, 0, 1, 10 }), 0);
    // A row number past the end paints nothing.
    EXPECT_EQ (maxAlphaIn (paintRow (*content, 99), { 0, 0, 232, 28 }), 0);
}

// Clicking the header collapses the folder, and the icon's strongest alpha should drop from about
// 230 to about half of that.
TEST (PresetCalloutPaint, TheFolderIconDimsWhenCollapsed)
{
    std::vector<Row> rows;
    addFolder (rows, "User", 2);
    addActions (rows);
    Calls calls;
    auto content = makeContent (rows, calls);
    const juce::Rectangle<int> icon (202, 6, 20, 16);

    const auto open = maxAlphaIn (paintRow (*content, 0), icon);
    click (*content, 0);
    const auto closed = maxAlphaIn (paintRow (*content, 0), icon);

    EXPECT_NEAR (open, 230, 3);
    EXPECT_NEAR (closed, 115, 3);
}

// The list has 9 rows of 28 pixels. y = 89 falls in row 3 and y = 29 in row 1. x = -1 is left of
// the list, and mouseExit clears the hover. y = 1120 lies below every row.
TEST (PresetCalloutHover, FollowsTheMouseAndClearsWhenItLeaves)
{
    std::vector<Row> rows;
    addFolder (rows, "User", 5);
    addActions (rows);
    Calls calls;
    auto content = makeContent (rows, calls);
    content->setSize (240, content->getHeight());
    auto& list = content->getListBox();

    // The event is returned so that mouseExit can be sent with the same position.
    auto moveTo = [&list] (float x, float y)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 0.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, &list, &list, juce::Time(), { x, y }, juce::Time(), 0, false);
        list.mouseMove (e);
        return e;
    };

    moveTo (50.0f, 3 * 28 + 5.0f);
    EXPECT_EQ (list.getHoveredRow(), 3);
    EXPECT_GT (paintRow (*content, 3).getPixelAt (220, 14).getAlpha(), 200);

    moveTo (-1.0f, 3 * 28 + 5.0f);
    EXPECT_EQ (list.getHoveredRow(), -1);

    const auto e = moveTo (50.0f, 28 + 1.0f);
    EXPECT_EQ (list.getHoveredRow(), 1);
    list.mouseExit (e);
    EXPECT_EQ (list.getHoveredRow(), -1);
    EXPECT_EQ (paintRow (*content, 1).getPixelAt (220, 14).getAlpha(), 0);

    moveTo (50.0f, 40 * 28.0f);
    EXPECT_EQ (list.getHoveredRow(), -1);
}
} // namespace
