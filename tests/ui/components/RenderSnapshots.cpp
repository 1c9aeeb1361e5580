// Renders the buttons, overlays and panels in their states to PNG contact sheets for a look by eye:
// quor_ui_buttons_snapshots [folder]. No assertions; the tests check the pixels that matter.
#include "ui/components/BarButton.h"
#include "ui/components/EphemeralOverlay.h"
#include "ui/components/ImageFadeOverlay.h"
#include "ui/components/InfoPanel.h"
#include "ui/components/PanelToggleHitboxButton.h"
#include "ui/components/StyledButton.h"
#include "ui/components/Typefaces.h"
#include "ui/components/UiClock.h"
#include "ui/components/ZavrinHitboxLNF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
using quor::ui::BarButton;
using quor::ui::ManualUiClock;

// Every sheet is drawn at twice its layout size. writeSheet sizes the image by this factor and
// scales the graphics context by it.
constexpr float scale = 2.0f;

// One cell of a contact sheet: a caption and the component painted under it. The tile owns its
// component.
struct Tile
{
    juce::String label;
    std::unique_ptr<juce::Component> component;
};

void writeSheet (const juce::File& folder, const juce::String& name, std::vector<Tile>& tiles, int columns)
{
    int cellW = 0, cellH = 0;
    for (auto& t : tiles)
    {
        // Each cell adds 40 px of width and 50 px of height around its component, leaving room for
        // margins and the caption above.
        cellW = std::max (cellW, t.component->getWidth() + 40);
        cellH = std::max (cellH, t.component->getHeight() + 50);
    }

    // Rounds up so a partly filled last row still gets its space: 20 tiles in 4 columns give 5
    // rows, and 21 tiles would give 6.
    const auto rows = (static_cast<int> (tiles.size()) + columns - 1) / columns;
    juce::Image sheet (juce::Image::ARGB, juce::roundToInt (cellW * columns * scale),
                       juce::roundToInt (cellH * rows * scale), true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff5a6770u));
    // From here on, drawing uses unscaled cell coordinates, and the transform scales them into the
    // image.
    g.addTransform (juce::AffineTransform::scale (scale));

    for (size_t i = 0; i < tiles.size(); ++i)
    {
        // Tile i sits in column i % columns and row i / columns. It is inset 20 px from the cell's
        // left and 30 px from its top, so the 16 px caption fits 22 px above the component.
        const auto x = static_cast<int> (i % static_cast<size_t> (columns)) * cellW + 20;
        const auto y = static_cast<int> (i / static_cast<size_t> (columns)) * cellH + 30;
        g.setColour (juce::Colours::white);
        g.setFont (12.0f);
        g.drawText (tiles[i].label, x, y - 22, cellW - 20, 16, juce::Justification::centredLeft);

        // The saved state restores the origin after each tile, so the next setOrigin is not added
        // onto this one.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (x, y);
        // paintEntireComponent also draws the component's children, which the panel and flash
        // tiles need. Passing true ignores the top component's own alpha.
        tiles[i].component->paintEntireComponent (g, true);
    }

    const auto file = folder.getChildFile (name + ".png");
    // JUCE's FileOutputStream writes after any existing content, so the old file is deleted first;
    // the new sheet then replaces it instead of being appended.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (sheet, out);
    std::cout << file.getFullPathName() << "\n";
}

// Builds a bar button of the given size with the 15-point font, lets setUp configure it, and then
// animates its highlight to the requested amount.
std::unique_ptr<BarButton> barButton (const juce::String& text, int w, int h, ManualUiClock& clock, float highlight,
                                      std::function<void (BarButton&)> setUp)
{
    auto b = std::make_unique<BarButton> (text, quor::ui::montserratFont (15.0f));
    b->setBounds (0, 0, w, h);
    b->setVisible (true);
    setUp (*b);
    b->animateHighlightTo (highlight);
    // Advancing the shared manual clock by 150 ms and ticking once lets the highlight glide reach
    // its target before painting. Stopping the timer keeps the button from ticking afterwards.
    clock.advance (150.0);
    b->timerCallback();
    b->stopTimer();
    return b;
}
} // namespace

int main (int argc, char** argv)
{
    // GUI initialisation has to exist before any component, font or image is created, and it stays
    // alive until main returns.
    juce::ScopedJuceInitialiser_GUI juce;
    // The output folder is the first command-line argument if one is given, otherwise the
    // QUOR_SNAPSHOT_DIR macro.
    const juce::File folder (argc > 1 ? juce::String (argv[1]) : juce::String (QUOR_SNAPSHOT_DIR));
    folder.createDirectory();
    // One manual clock serves the whole run. Each animated component is stepped by advancing this
    // clock and calling its timer callback by hand.
    ManualUiClock clock;
    // Typefaces are loaded before the first button is built.
    quor::ui::preloadTypefaces();
    std::vector<std::unique_ptr<juce::Component>> children; // outlive the tiles that show them
    // Declared at main scope so this look-and-feel outlives the hitbox buttons that point to it.
    ZavDialog::ZavrinHitboxLNF hitboxLook;

    {
        std::vector<Tile> tiles;
        // Adds one tile. The text and size default to a 120 × 32 AUTO GAIN button.
        const auto add = [&] (const juce::String& label, float highlight, std::function<void (BarButton&)> setUp,
                              const juce::String& text = "AUTO GAIN", int w = 120, int h = 32) {
            tiles.push_back ({ label, barButton (text, w, h, clock, highlight, std::move (setUp)) });
        };
        const auto nothing = [] (BarButton&) {};
        // Returns a setup function that turns on the role palette and stores the role name and
        // mode index as component properties. A mode of −1 is passed for roles shown without a
        // mode.
        const auto role = [] (const char* r, int mode)
        {
            return [r, mode] (BarButton& b)
            {
                b.usesRolePalette = true;
                b.getProperties().set ("role", r);
                b.getProperties().set ("modeIndex", mode);
            };
        };

        add ("idle", 0.0f, nothing);
        add ("hover", 1.0f, nothing);
        add ("hover half", 0.5f, nothing);
        add ("toggled", 0.0f, [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); });
        add ("disabled", 0.0f, [] (BarButton& b) { b.setEnabled (false); });
        add ("fade fill idle", 0.0f, [] (BarButton& b) { b.fadeFillOnHover = true; });
        add ("fade fill hover", 1.0f, [] (BarButton& b) { b.fadeFillOnHover = true; });
        add ("clip mode 0", 0.0f, role ("clip", 0), "SAFE");
        add ("clip mode 1", 0.0f, role ("clip", 1), "SAFE");
        add ("clip mode 2", 0.0f, role ("clip", 2), "AGGRO");
        add ("clip mode 1 hover", 1.0f, role ("clip", 1), "SAFE");
        add (
            "clip disabled", 0.0f,
            [] (BarButton& b)
            {
                b.usesRolePalette = true;
                b.getProperties().set ("role", "clip");
                b.setEnabled (false);
            },
            "SAFE");
        add (
            "manual selected", 0.0f,
            [&] (BarButton& b)
            {
                // Reuses the manual role setup, then marks the button selected.
                role ("manual", -1) (b);
                b.setSelected (true);
            },
            "MANUAL");
        add ("shortcut off hover", 1.0f, role ("shortcut", -1), "SHORTCUTS");
        add (
            "dialog hover accent", 0.6f,
            [] (BarButton& b)
            {
                b.usesRolePalette = true;
                b.lightText = true;
                b.hoverToAccent = true;
            },
            "CONFIRM");
        add (
            "menu row", 0.0f,
            [] (BarButton& b)
            {
                b.textJustification = juce::Justification::centredLeft;
                b.textInset = 16;
                b.lightText = true;
                b.fadeFillOnHover = true;
                b.setCornerRadii (12, 12, 0, 0);
            },
            "Copy A to B", 160, 32);
        add (
            "menu row disabled", 0.0f,
            [] (BarButton& b)
            {
                b.textJustification = juce::Justification::centredLeft;
                b.textInset = 16;
                b.lightText = true;
                b.fadeFillOnHover = true;
                b.setCornerRadius (0);
                b.getProperties().set ("zavStateMenuButton", true);
                b.setEnabled (false);
            },
            "Paste state", 160, 32);
        add (
            "slot selected", 0.0f,
            [] (BarButton& b)
            {
                b.setSelected (true);
                b.setCornerRadii (12, 0, 0, 12);
            },
            "A", 40, 32);
        add (
            "preset display", 0.0f,
            [] (BarButton& b)
            {
                b.getProperties().set ("isPresetDisplay", true);
                b.getProperties().set ("presetName", "Default");
                b.setCornerRadius (0);
            },
            " Default ", 100, 32);
        add (
            "preset long", 1.0f,
            [] (BarButton& b)
            {
                b.getProperties().set ("isPresetDisplay", true);
                b.getProperties().set ("presetName", "Smooth Vocal Leveller Deluxe *");
                b.setCornerRadius (0);
            },
            "x", 100, 32);
        writeSheet (folder, "bar-buttons", tiles, 4);
    }

    {
        std::vector<Tile> tiles;
        // One visual state of the toggle button: its toggle state, inverted drawing, hover and
        // press.
        struct State
        {
            const char* label;
            bool toggle, invert, over, down;
        };
        for (const auto& s :
             { State { "off", false, false, false, false }, State { "off hover", false, false, true, false },
               State { "off pressed", false, false, true, true }, State { "on", true, false, false, false },
               State { "on hover", true, false, true, false }, State { "on pressed", true, false, true, true },
               State { "inverted off", false, true, false, false } })
        {
            auto b = std::make_unique<quor::ui::StyledButton> ("PEAK");
            b->setBounds (0, 0, 96, 40);
            b->setVisible (true);
            b->setToggleState (s.toggle, juce::dontSendNotification);
            b->getProperties().set ("invertToggleVisual", s.invert);
            // The button is painted into a throwaway image, first in the plain state and then in
            // the wanted one, before the clock moves on by 150 ms. The sheet does its own paint
            // later.
            juce::Image scratch (juce::Image::ARGB, 96, 40, true);
            {
                juce::Graphics g (scratch);
                b->paintButton (g, false, false);
                b->paintButton (g, s.over, s.down);
            }
            clock.advance (150.0);
            // setState leaves the button hovered or pressed for the sheet's paint. States with
            // neither hover nor press stay normal.
            if (s.over || s.down)
                b->setState (s.down ? juce::Button::buttonDown : juce::Button::buttonOver);
            // Stopping the timer keeps the button from ticking after its tile is made.
            b->stopTimer();
            tiles.push_back ({ s.label, std::move (b) });
        }
        writeSheet (folder, "styled-buttons", tiles, 4);
    }

    {
        std::vector<Tile> tiles;
        // The info panel tile carries a clip-role button as a child, showing a control sitting on
        // the panel.
        auto panel = std::make_unique<quor::ui::InfoPanel>();
        panel->setBounds (0, 0, 260, 160);
        panel->setVisible (true);
        auto child = barButton ("SAFE", 100, 32, clock, 0.0f,
                                [] (BarButton& b)
                                {
                                    b.usesRolePalette = true;
                                    b.getProperties().set ("role", "clip");
                                    b.getProperties().set ("modeIndex", 1);
                                });
        child->setTopLeftPosition (20, 20);
        panel->addAndMakeVisible (*child);
        // The panel only refers to its child, so the button is moved into children. children is
        // destroyed after the tiles are.
        children.push_back (std::move (child));
        tiles.push_back ({ "info panel", std::move (panel) });

        // A plain host holds the slot button and, above it, a flash overlay with the same bounds
        // and corner radii, drawn at 0.4 alpha.
        auto flashHost = std::make_unique<juce::Component>();
        flashHost->setBounds (0, 0, 160, 60);
        auto under = barButton ("A", 60, 32, clock, 0.0f, [] (BarButton& b) { b.setCornerRadii (12, 0, 0, 12); });
        under->setTopLeftPosition (10, 10);
        auto flash = std::make_unique<quor::ui::EphemeralOverlay>();
        flash->setBounds (under->getBounds());
        flash->setFillColour (juce::Colour (0xffb84444u));
        flash->setCornerRadii ({ 12, 0, 0, 12 });
        flash->setAlpha (0.4f);
        flash->setVisible (true);
        flashHost->addAndMakeVisible (*under);
        // Added after the button, so the flash paints on top of it.
        flashHost->addAndMakeVisible (*flash);
        children.push_back (std::move (under));
        children.push_back (std::move (flash));
        tiles.push_back ({ "slot flash at 0.4", std::move (flashHost) });

        auto fade = std::make_unique<quor::ui::ImageFadeOverlay>();
        fade->setBounds (0, 0, 160, 90);
        fade->setVisible (true);
        // A 320 × 180 gradient picture is shown in a 160 × 90 overlay at half opacity.
        juce::Image picture (juce::Image::ARGB, 320, 180, true);
        {
            juce::Graphics g (picture);
            g.setGradientFill (
                juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::purple, 320, 180, false));
            g.fillAll();
        }
        fade->setImage (picture);
        fade->opacity = 0.5f;
        tiles.push_back ({ "image at 0.5", std::move (fade) });
        for (const auto hover : { 0.0f, 0.5f, 1.0f })
        {
            auto hitbox = std::make_unique<quor::ui::PanelToggleHitboxButton> ("helpPanelToggleHitbox");
            hitbox->setBounds (0, 0, 128, 64);
            hitbox->setLookAndFeel (&hitboxLook);
            // hoverAmount is set directly with no glide, so each tile shows one fixed stage.
            hitbox->hoverAmount = hover;
            // juce::String (hover, 1) prints one decimal place, giving labels ending in 0.0, 0.5
            // and 1.0.
            tiles.push_back ({ "logo hit box hover " + juce::String (hover, 1), std::move (hitbox) });
        }

        writeSheet (folder, "overlays-and-panels", tiles, 3);
        // Clearing the tiles here destroys the hitbox buttons while hitboxLook still exists.
        tiles.clear();
    }

    return 0;
}
