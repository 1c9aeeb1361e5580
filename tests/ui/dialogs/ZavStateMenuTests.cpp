/*
 * Checks the A/B state menu on its own. The fixture builds a menu whose five callbacks each append
 * a word to one shared log, so a test reads from that log which callback a click ran and in what
 * order. Clicks go through triggerClick and a short message pump, because the button delivers its
 * click as a posted message. Other tests check row layout, corner radii and rendered pixels
 * through snapshots, check that a callback may delete the menu during a click, and write two PNG
 * pictures beside the test program.
 */
#include "ui/components/UiClock.h"
#include "ui/dialogs/ZavStateMenu.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace
{
using ZavDialog::ZavStateMenu;

/** A menu whose actions and close callback write into one log. */
struct MenuFixture
{
    // Arguments follow the menu's constructor order: first-row text, whether paste is enabled,
    // then the copy-to-other, copy, paste, reset and close callbacks. Each lambda writes a
    // different word so a test can tell them apart.
    explicit MenuFixture (bool pasteEnabled = true, const juce::String& firstText = "Copy A to B")
        : menu (
            firstText, pasteEnabled, [this] { log.push_back ("copy to other"); }, [this] { log.push_back ("copy"); },
            [this] { log.push_back ("paste"); }, [this] { log.push_back ("reset"); },
            [this] { log.push_back ("close"); })
    {
        // A height of 128 gives each of the four rows its full 32 pixels, so the pixel tests
        // sample rows starting at y = 0, 32, 64 and 96.
        menu.setSize (160, 128);
    }

    // Declared before menu, so it is constructed first and destroyed last; the menu's callbacks
    // write into it through the captured this.
    std::vector<std::string> log;
    ZavStateMenu menu;
};

void click (juce::Button& button)
{
    // triggerClick posts the click as a message instead of running it at once, so the handler only
    // runs while the pump delivers messages.
    button.triggerClick();
    quor::test::pumpMessages (30);
}

juce::Image render (juce::Component& c, float scale = 1.0f)
{
    // Clips to the component's own bounds; scale multiplies the image size, so a scale of 2 gives
    // twice the pixels per side.
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

juce::Colour pixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); }

TEST (ZavStateMenu, ShowsItsFourRowsWithTheirTexts)
{
    // Uses the B-side text to show that the first row takes whatever text it is given.
    MenuFixture f (true, "Copy B to A");

    EXPECT_EQ (f.menu.copyToOtherButton.getButtonText(), "Copy B to A");
    EXPECT_EQ (f.menu.copyStateButton.getButtonText(), "Copy state");
    EXPECT_EQ (f.menu.pasteStateButton.getButtonText(), "Paste state");
    EXPECT_EQ (f.menu.resetButton.getButtonText(), "Reset to default");
    EXPECT_FALSE (f.menu.isOpaque());

    for (auto* row :
         { &f.menu.copyToOtherButton, &f.menu.copyStateButton, &f.menu.pasteStateButton, &f.menu.resetButton })
    {
        SCOPED_TRACE (row->getButtonText());
        EXPECT_TRUE (row->isVisible());
        EXPECT_EQ (row->getParentComponent(), &f.menu);
        EXPECT_EQ (row->getFont().getHeight(), 18.0f);
        // A missing property converts to false, so this fails for any row the menu never tagged.
        EXPECT_TRUE (static_cast<bool> (row->getProperties()["zavStateMenuButton"]));
    }
}

TEST (ZavStateMenu, EachEnabledRowRunsItsActionOnceThenClosesOnce)
{
    const std::map<std::string, juce::Button* (*) (ZavStateMenu&)> rows {
        { "copy to other", [] (ZavStateMenu& m) -> juce::Button* { return &m.copyToOtherButton; } },
        { "copy", [] (ZavStateMenu& m) -> juce::Button* { return &m.copyStateButton; } },
        { "paste", [] (ZavStateMenu& m) -> juce::Button* { return &m.pasteStateButton; } },
        { "reset", [] (ZavStateMenu& m) -> juce::Button* { return &m.resetButton; } },
    };

    for (const auto& [action, row] : rows)
    {
        SCOPED_TRACE (action);
        // A fresh fixture for each row keeps the log to exactly that row's action followed by the
        // close, in that order.
        MenuFixture f;
        click (*row (f.menu));
        EXPECT_EQ (f.log, (std::vector<std::string> { action, "close" }));
    }
}

TEST (ZavStateMenu, ADisabledPasteRowIgnoresClicksAndDrawsInTheMenuDisabledColours)
{
    MenuFixture f (false);
    EXPECT_FALSE (f.menu.pasteStateButton.isEnabled());

    // With paste disabled the click is dropped: neither the paste action nor the close runs.
    click (f.menu.pasteStateButton);
    EXPECT_TRUE (f.log.empty());

    // The fill is sampled left of the text; the text only by how light or dark its pixels get.
    const auto image = render (f.menu);
    // Paste is the third row, y 64 to 95, so (4, 80) falls in the middle of its height, left of
    // any text.
    EXPECT_EQ (pixel (image, 4, 64 + 16), juce::Colour (0xff383838));
    const auto rowTone = [&] (int top)
    {
        int light = 0, dark = 0;
        for (int y = top; y < top + 32; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto brightness = pixel (image, x, y).getBrightness();
                light += brightness > 0.75f ? 1 : 0;
                // Only fully opaque pixels count as dark, so transparent pixels are not mistaken
                // for dark text.
                dark += brightness < 0.17f && pixel (image, x, y).getAlpha() == 255 ? 1 : 0;
            }
        return std::pair { light, dark };
    };
    const auto [pasteLight, pasteDark] = rowTone (64);
    // The copy row directly above is the enabled reference, taken from the same picture.
    const auto [copyLight, copyDark] = rowTone (32);
    EXPECT_EQ (pasteLight, 0) << "disabled text is dark";
    EXPECT_GT (pasteDark, 0);
    EXPECT_GT (copyLight, 0) << "enabled text is light";
    EXPECT_EQ (copyDark, 0);

    // The fixture's default enables paste, which is the converse of the disabled case above.
    MenuFixture enabled (true);
    EXPECT_TRUE (enabled.menu.pasteStateButton.isEnabled());
}

TEST (ZavStateMenu, RowsAreAtMost32PixelsAndShareWhatIsLeft)
{
    struct SizeCase
    {
        int height;
        std::vector<int> rowHeights;
    };

    // Each row is capped at 32 pixels and takes what is left. For 100: 32 + 32 + 32 + 4. For 40:
    // 32 + 8, and the last two rows get 0. For 200: 32 each, with 72 pixels unused below the rows.
    for (const auto& c : { SizeCase { 128, { 32, 32, 32, 32 } }, SizeCase { 100, { 32, 32, 32, 4 } },
                           SizeCase { 40, { 32, 8, 0, 0 } }, SizeCase { 200, { 32, 32, 32, 32 } } })
    {
        SCOPED_TRACE (c.height);
        MenuFixture f;
        f.menu.setSize (160, c.height);

        int y = 0;
        std::vector<int> heights;
        for (auto* row :
             { &f.menu.copyToOtherButton, &f.menu.copyStateButton, &f.menu.pasteStateButton, &f.menu.resetButton })
        {
            // Rows stack from the top with no gap, and each spans the full 160-pixel width.
            EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, y, 160, row->getHeight()));
            heights.push_back (row->getHeight());
            y += row->getHeight();
        }
        EXPECT_EQ (heights, c.rowHeights);
    }
}

TEST (ZavStateMenu, OnlyTheOuterCornersOfTheMenuAreRounded)
{
    MenuFixture f;
    using Radii = quor::ui::BarButton::CornerRadii; // top-left, top-right, bottom-right, bottom-left
    // Only the first row's top corners and the last row's bottom corners have the 12-pixel radius;
    // the inner rows are square.
    EXPECT_EQ (f.menu.copyToOtherButton.cornerRadii, (Radii { 12.0f, 12.0f, 0.0f, 0.0f }));
    EXPECT_EQ (f.menu.copyStateButton.cornerRadii, (Radii { 0.0f, 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ (f.menu.pasteStateButton.cornerRadii, (Radii { 0.0f, 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ (f.menu.resetButton.cornerRadii, (Radii { 0.0f, 0.0f, 12.0f, 12.0f }));

    // The menu draws nothing itself: a rounded corner shows through, a square one is filled.
    const auto image = render (f.menu);
    struct CornerCase
    {
        const char* name;
        int x, y;
        bool transparent;
    };
    // The outer corners (0,0), (159,0), (0,127) and (159,127) lie inside the 12-pixel curves and
    // stay clear. The inner row corners at y 31, 32, 95 and 96 are filled.
    for (const auto& c :
         { CornerCase { "top left", 0, 0, true }, CornerCase { "top right", 159, 0, true },
           CornerCase { "second row top left", 0, 32, false }, CornerCase { "first row bottom right", 159, 31, false },
           CornerCase { "third row bottom left", 0, 95, false }, CornerCase { "bottom left", 0, 127, true },
           CornerCase { "bottom right", 159, 127, true }, CornerCase { "last row top right", 159, 96, false } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (pixel (image, c.x, c.y).getAlpha() == 0, c.transparent);
    }
}

TEST (ZavStateMenu, AnActionThatDeletesTheMenuSkipsTheClose)
{
    int closes = 0;
    std::unique_ptr<ZavStateMenu> menu;
    // The copy-to-other action destroys the menu in the middle of the click. The other actions are
    // null because they are never reached.
    menu = std::make_unique<ZavStateMenu> (
        "Copy A to B", true, [&] { menu.reset(); }, nullptr, nullptr, nullptr, [&] { ++closes; });
    menu->setSize (160, 128);

    click (menu->copyToOtherButton);

    EXPECT_EQ (menu, nullptr);
    // The close callback must not run once the menu is gone, so the menu has to notice its own
    // deletion after the action returns.
    EXPECT_EQ (closes, 0);
}

TEST (ZavStateMenu, ACloseThatDeletesTheMenuAndEmptyActionsAreSafe)
{
    int closes = 0;
    std::unique_ptr<ZavStateMenu> menu;
    menu = std::make_unique<ZavStateMenu> ("Copy A to B", true, nullptr, nullptr, nullptr, nullptr,
                                           [&]
                                           {
                                               ++closes;
                                               menu.reset();
                                           });
    menu->setSize (160, 128);

    // Reset has a null action, so the click goes straight to close, and close deletes the menu.
    click (menu->resetButton);

    EXPECT_EQ (menu, nullptr);
    // Close ran exactly once, even though it deleted the menu while the click was still being
    // handled.
    EXPECT_EQ (closes, 1);
}

// Writes the menu, plain and with a highlighted row, beside the test program for a look.
TEST (ZavStateMenu, RendersToPictures)
{
    // The test relies on this clock to drive the highlight animation below to its end without
    // waiting in real time.
    quor::ui::ManualUiClock clock;
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getSiblingFile ("screenshots")
                            .getChildFile ("state-menu");
    ASSERT_TRUE (folder.createDirectory());

    const auto save = [&] (ZavStateMenu& menu, const juce::String& name)
    {
        // The picture is twice the menu size plus an 8-pixel margin on every side; for 160 by 128
        // that is 352 by 288 pixels.
        juce::Image picture (juce::Image::ARGB, 2 * (menu.getWidth() + 16), 2 * (menu.getHeight() + 16), true);
        {
            juce::Graphics g (picture);
            g.fillAll (juce::Colour (0xff1c1c1c));
            g.addTransform (juce::AffineTransform::scale (2.0f));
            // The origin is set after the 2x scale, so 8 logical pixels become the 16-pixel margin
            // in the image.
            g.setOrigin (8, 8);
            menu.paintEntireComponent (g, true);
        }
        auto file = folder.getChildFile (name + ".png");
        // JUCE's FileOutputStream writes after any existing content, so without the delete a rerun
        // would append to the old picture.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (picture, out);
    };

    MenuFixture before (false);
    save (before.menu, "before-copy");

    MenuFixture hovered (true, "Copy B to A");
    // Starts the row's fade towards full highlight. Advancing the clock 200 ms and calling the
    // timer once by hand finishes the fade, as the next check confirms.
    hovered.menu.copyStateButton.animateHighlightTo (1.0f);
    clock.advance (200.0);
    hovered.menu.copyStateButton.timerCallback();
    EXPECT_FLOAT_EQ (hovered.menu.copyStateButton.getHighlight(), 1.0f);
    save (hovered.menu, "copy-state-hovered");
}
} // namespace
