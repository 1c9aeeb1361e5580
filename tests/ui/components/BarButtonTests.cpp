/*
 * Tests BarButton on its own. The highlight animation is driven by a ManualUiClock, so each test
 * advances time itself and then calls timerCallback. Mouse and key handling are checked by calling
 * the handlers directly. Painting is checked by sampling pixels of the image from paintAlone.
 * Colour cases set flags or the "role" and "modeIndex" component properties, then settle the
 * highlight so each picture is taken at a known highlight. The preset-display tests set
 * "isPresetDisplay" and "presetName" and check the padded, shortened text and where it is drawn.
 */
#include "UiTestSupport.h"
#include "ui/components/BarButton.h"
#include "ui/components/TextMeasure.h"
#include "ui/components/Typefaces.h"
#include "ui/components/UiClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using quor::test::coloursClose;
using quor::test::mouseEventOn;
using quor::test::paintAlone;
using quor::ui::BarButton;
using quor::ui::ManualUiClock;

namespace
{
// The highlight tests below show a full ramp lasts 150 ms, so advancing that far and firing the
// timer once leaves the highlight at its clamped target.
void settleHighlight (BarButton& button, ManualUiClock& clock, float target)
{
    button.animateHighlightTo (target);
    clock.advance (150.0);
    button.timerCallback();
}

/** A point of the fill away from the text and the outline. */
juce::Colour fillAt (const juce::Image& image) { return image.getPixelAt (image.getWidth() / 2, 3); }

/** True when some pixel of the image's middle band is close to `colour`. */
bool bandContains (const juce::Image& image, juce::Colour colour, int fromX = 0, int toX = -1)
{
    // A negative toX means the scan runs to the full width.
    if (toX < 0)
        toX = image.getWidth();
    // Only the middle half of the rows is scanned, where the text sits; a pixel within tolerance 6
    // passed to coloursClose counts as a match.
    for (int y = image.getHeight() / 4; y < image.getHeight() * 3 / 4; ++y)
        for (int x = fromX; x < toX; ++x)
            if (coloursClose (image.getPixelAt (x, y), colour, 6))
                return true;
    // The scan returns on the first match, so it proves the colour is present somewhere, not how
    // much of it there is.
    return false;
}
} // namespace

TEST (BarButtonHighlight, GlidesLinearlyAndClampsItsTarget)
{
    // Far from a wrap, just before the signed 32-bit wrap and just before the unsigned wrap.
    for (const uint32_t startMs : { 1000u, 0x7fffffb0u, 0xffffffb0u })
    {
        // The start times put the ramp across the signed and unsigned 32-bit wraps of the
        // millisecond clock; for example, 0xffffffb0 plus 150 passes zero. Elapsed time must still
        // come out right.
        SCOPED_TRACE (startMs);
        ManualUiClock clock (startMs);
        BarButton button ("A", juce::Font (16.0f));

        // The target 1.7 is clamped to 1; after 75 ms of the 150 ms ramp the value is 0.5, so the
        // ramp is linear.
        button.animateHighlightTo (1.7f);
        clock.advance (75.0);
        button.timerCallback();
        EXPECT_NEAR (button.getHighlight(), 0.5f, 1e-5f);
        EXPECT_TRUE (button.isTimerRunning());

        // A second call restarts a full 150 ms ramp from the value reached.
        button.animateHighlightTo (-1.0f);
        // From 0.5 toward -1, clamped to 0: 75 ms into a fresh 150 ms ramp gives 0.5 - 0.25 =
        // 0.25.
        clock.advance (75.0);
        button.timerCallback();
        EXPECT_NEAR (button.getHighlight(), 0.25f, 1e-5f);
        // At 149 ms the value is still above 0. Only the full 150 ms lands exactly on 0 and stops
        // the timer.
        clock.advance (74.0);
        button.timerCallback();
        EXPECT_GT (button.getHighlight(), 0.0f);
        clock.advance (1.0);
        button.timerCallback();
        EXPECT_EQ (button.getHighlight(), 0.0f);
        EXPECT_FALSE (button.isTimerRunning());

        settleHighlight (button, clock, 1.7f);
        EXPECT_EQ (button.getHighlight(), 1.0f);
    }
}

TEST (BarButtonHighlight, LockKeepsTheHighlightWhenTheMouseLeaves)
{
    ManualUiClock clock;
    BarButton button ("<", juce::Font (16.0f));
    button.setBounds (0, 0, 40, 32);

    // Entering starts a ramp up to 1.
    button.mouseEnter (mouseEventOn (button, { 5.0f, 5.0f }, {}));
    clock.advance (150.0);
    button.timerCallback();
    ASSERT_EQ (button.getHighlight(), 1.0f);

    // The lock holds the highlight at 1 even after the mouse leaves to (100, 5), which is outside
    // the 40 by 32 bounds.
    button.setHighlightLocked (true);
    clock.advance (150.0);
    button.timerCallback();
    button.mouseExit (mouseEventOn (button, { 100.0f, 5.0f }, {}));
    clock.advance (150.0);
    button.timerCallback();
    EXPECT_EQ (button.getHighlight(), 1.0f);

    // Setting the same lock again changes nothing; clearing it with the mouse elsewhere fades out.
    button.setHighlightLocked (true);
    // Re-applying the same lock starts no ramp, so the timer stays stopped.
    EXPECT_FALSE (button.isTimerRunning());
    button.setHighlightLocked (false);
    clock.advance (150.0);
    button.timerCallback();
    EXPECT_EQ (button.getHighlight(), 0.0f);

    // Without a lock, leaving fades out.
    settleHighlight (button, clock, 1.0f);
    button.mouseExit (mouseEventOn (button, { 100.0f, 5.0f }, {}));
    clock.advance (150.0);
    button.timerCallback();
    EXPECT_EQ (button.getHighlight(), 0.0f);

    // Locking with the mouse elsewhere lights the button; refreshing follows the mouse again.
    button.setHighlightLocked (true);
    clock.advance (150.0);
    button.timerCallback();
    EXPECT_EQ (button.getHighlight(), 1.0f);
    button.refreshHighlight();
    clock.advance (150.0);
    button.timerCallback();
    EXPECT_EQ (button.getHighlight(), 0.0f);
}

TEST (BarButtonInput, RightPressCallsBackWithoutPressingOrClicking)
{
    ManualUiClock clock;
    BarButton button ("A", juce::Font (16.0f));
    button.setBounds (0, 0, 40, 32);
    button.setClickingTogglesState (true);
    int clicks = 0;
    int rightClicks = 0;
    button.onClick = [&] { ++clicks; };
    button.onRightClick = [&] (const juce::MouseEvent& e)
    {
        ++rightClicks;
        EXPECT_TRUE (e.mods.isRightButtonDown());
    };

    const auto right = juce::ModifierKeys::rightButtonModifier;
    // A right press calls onRightClick once and marks a right click active. It never enters
    // buttonDown, yet it still ramps the highlight to 1.
    button.mouseDown (mouseEventOn (button, { 10.0f, 10.0f }, right));
    EXPECT_EQ (rightClicks, 1);
    EXPECT_TRUE (button.isRightClickActive());
    EXPECT_NE (button.getState(), juce::Button::buttonDown);
    clock.advance (150.0);
    button.timerCallback();
    EXPECT_EQ (button.getHighlight(), 1.0f);

    button.mouseDrag (mouseEventOn (button, { 12.0f, 10.0f }, right));
    // The release ends the right-click state without calling onClick or toggling, even though
    // clicking toggles state is turned on.
    button.mouseUp (mouseEventOn (button, { 12.0f, 10.0f }, {}));
    EXPECT_FALSE (button.isRightClickActive());
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (rightClicks, 1);

    // Without a callback a right press still does nothing else.
    button.onRightClick = nullptr;
    // With the callback removed, a right press and release still neither click nor toggle.
    button.mouseDown (mouseEventOn (button, { 10.0f, 10.0f }, right));
    button.mouseUp (mouseEventOn (button, { 10.0f, 10.0f }, {}));
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.getToggleState());
}

TEST (BarButtonInput, KeysNeverTriggerIt)
{
    BarButton button ("BYP", juce::Font (16.0f));
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // Return, space and a letter all report unhandled, so none of them clicks the button.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey),
                             juce::KeyPress ('a', {}, 'a') })
        EXPECT_FALSE (button.keyPressed (key)) << key.getTextDescription();
    EXPECT_EQ (clicks, 0);
}

TEST (BarButtonLook, ColoursFollowFlagsRolesAndHighlight)
{
    struct Case
    {
        const char* label;
        std::function<void (BarButton&)> setUp;
        float highlight;
        juce::Colour fill;
        juce::Colour text;
    };

    const auto white = juce::Colours::white;
    const auto grey = juce::Colour (0xff4c4c4cu);
    const auto dim = juce::Colour (0xff383838u);
    const auto dark = juce::Colour (0xff1c1c1cu);
    const auto light = juce::Colour (0xfff2f0e9u);
    const auto off = juce::Colour (0xff2d2d2du);
    const auto teal = juce::Colour (0xff4cb3abu);
    const auto pink = juce::Colour (0xffd368acu);
    // The role setup turns on usesRolePalette and sets "role". It sets "modeIndex" only when a
    // mode is given; -2 leaves it unset, as in "clip without mode".
    const auto role = [] (const char* r, int mode = -2)
    {
        return [r, mode] (BarButton& b)
        {
            b.usesRolePalette = true;
            b.getProperties().set ("role", r);
            if (mode != -2)
                b.getProperties().set ("modeIndex", mode);
        };
    };
    // Runs two setups in order, so a role can be combined with a flag or a state.
    const auto both = [] (std::function<void (BarButton&)> first, std::function<void (BarButton&)> second)
    {
        return [first, second] (BarButton& b)
        {
            first (b);
            second (b);
        };
    };
    const auto toggled = [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); };
    const auto selected = [] (BarButton& b) { b.setSelected (true); };

    // Each case gives the fill expected at the fillAt point and a text colour that must appear in
    // the middle band. For example, with fadeFillOnHover at highlight 0.5 the fill is halfway from
    // dim to grey. A clip button with no mode paints like mode 0. A selected button with some
    // other role keeps the idle fill, while a toggled button with an empty role gets the teal
    // fill.
    const Case cases[] = {
        { "grey", [] (BarButton&) {}, 0.0f, grey, dark },
        { "grey toggled", toggled, 0.0f, grey, light },
        { "grey selected", selected, 0.0f, grey, light },
        { "grey light text", [] (BarButton& b) { b.lightText = true; }, 0.0f, grey, light },
        { "fade fill idle", [] (BarButton& b) { b.fadeFillOnHover = true; }, 0.0f, dim, dark },
        { "fade fill half", [] (BarButton& b) { b.fadeFillOnHover = true; }, 0.5f, dim.interpolatedWith (grey, 0.5f),
          dark },
        { "fade fill hovered", [] (BarButton& b) { b.fadeFillOnHover = true; }, 1.0f, grey, dark },
        { "clip mode 0", role ("clip", 0), 0.0f, off, white },
        { "clip mode 1", role ("clip", 1), 0.0f, teal, white },
        { "clip mode 2", role ("clip", 2), 0.0f, white, teal },
        { "clip without mode", role ("clip"), 0.0f, off, white },
        { "clip mode 1 hovered", role ("clip", 1), 1.0f, juce::Colour (0xff74c5bbu), white },
        { "clip mode 2 hovered", role ("clip", 2), 1.0f, juce::Colour (0xff97d4ccu), teal },
        { "clip mode 2 light text", both (role ("clip", 2), [] (BarButton& b) { b.lightText = true; }), 0.0f, white,
          white },
        { "manual selected", both (role ("manual"), selected), 0.0f, pink, white },
        { "website toggled hovered", both (role ("website"), toggled), 1.0f, juce::Colour (0xffdc91c2u), white },
        { "shortcut off hovered", role ("shortcut"), 1.0f, grey, white },
        { "teal selected stays off", both (role ("anything"), selected), 0.0f, off, white },
        { "no role toggled", both (role (""), toggled), 0.0f, teal, white },
        { "teal half hovered", role ("x"), 0.5f, off.interpolatedWith (grey, 0.5f), white },
        { "hover to accent", both (role ("x"), [] (BarButton& b) { b.hoverToAccent = true; }), 1.0f, pink, white },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ManualUiClock clock;
        BarButton button ("HHHH", juce::Font (28.0f));
        button.setBounds (0, 0, 120, 32);
        // The outline is turned off so that outline pixels drawn at nonzero highlight cannot touch
        // the fill or text samples.
        button.hoverOutline = false;
        c.setUp (button);
        settleHighlight (button, clock, c.highlight);

        const auto image = paintAlone (button);
        EXPECT_TRUE (coloursClose (fillAt (image), c.fill)) << fillAt (image).toDisplayString (true);
        EXPECT_TRUE (bandContains (image, c.text));
    }
}

TEST (BarButtonLook, DisabledLookIgnoresRolesAndFollowsAncestors)
{
    struct Case
    {
        const char* label;
        bool stateMenu;
        bool disableGrandparent;
        juce::Colour fill;
        juce::Colour text;
    };

    const auto dimmed = juce::Colour (0xff1c1c1cu).withAlpha (static_cast<juce::uint8> (140));
    const Case cases[] = {
        { "state menu row", true, false, juce::Colour (0xff383838u), juce::Colour (0xff1c1c1cu) },
        { "other button", false, false, dimmed, juce::Colour (0xff8e8e8eu) },
        { "inside a disabled panel", false, true, dimmed, juce::Colour (0xff8e8e8eu) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::Component grandparent, parent;
        grandparent.addAndMakeVisible (parent);
        BarButton button ("HHHH", juce::Font (28.0f));
        parent.addAndMakeVisible (button);
        button.setBounds (0, 0, 120, 32);
        button.usesRolePalette = true;
        button.getProperties().set ("role", "clip");
        button.getProperties().set ("modeIndex", 1);
        // The state-menu flag keeps an opaque fill and dark text while disabled. Every other
        // disabled button gets the translucent fill and grey text, whatever its clip role and
        // mode.
        button.getProperties().set ("zavStateMenuButton", c.stateMenu);
        // Disabling only the grandparent must give the same look as disabling the button, because
        // the enabled state follows ancestors.
        if (c.disableGrandparent)
            grandparent.setEnabled (false);
        else
            button.setEnabled (false);

        const auto image = paintAlone (button);
        EXPECT_TRUE (coloursClose (fillAt (image), c.fill)) << fillAt (image).toDisplayString (true);
        // The text is blended with the fill where the fill is translucent; look for it over an opaque backdrop.
        juce::Image backed (juce::Image::ARGB, 120, 32, true);
        {
            juce::Graphics g (backed);
            g.fillAll (juce::Colours::black);
            g.drawImageAt (image, 0, 0);
        }
        // The scan runs over the composited image, so the grey text is matched after blending over
        // black.
        EXPECT_TRUE (bandContains (backed, c.text));
    }
}

TEST (BarButtonLook, HoverOutlineFollowsTheHighlight)
{
    struct Case
    {
        const char* label;
        std::function<void (BarButton&)> setUp;
        float highlight;
        bool outlined;
    };

    // Across these cases, the outline appears only with hoverOutline left on, a nonzero highlight,
    // and neither fadeFillOnHover nor the role palette set.
    const Case cases[] = {
        { "idle", [] (BarButton&) {}, 0.0f, false },
        { "hovered", [] (BarButton&) {}, 1.0f, true },
        { "outline off", [] (BarButton& b) { b.hoverOutline = false; }, 1.0f, false },
        { "fade fill", [] (BarButton& b) { b.fadeFillOnHover = true; }, 1.0f, false },
        { "role palette", [] (BarButton& b) { b.usesRolePalette = true; }, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ManualUiClock clock;
        BarButton button ({}, juce::Font (16.0f));
        button.setBounds (0, 0, 100, 32);
        c.setUp (button);
        settleHighlight (button, clock, c.highlight);

        const auto image = paintAlone (button);
        // The samples are the middle of the top edge and the middle of the left edge, where an
        // outline would be, and the centre, which must never turn white.
        const auto edge = image.getPixelAt (50, 0);
        EXPECT_EQ (coloursClose (edge, juce::Colours::white), c.outlined) << edge.toDisplayString (true);
        EXPECT_EQ (coloursClose (image.getPixelAt (0, 16), juce::Colours::white), c.outlined);
        EXPECT_FALSE (coloursClose (image.getPixelAt (50, 16), juce::Colours::white));
    }

    // Half the highlight: white at alpha 128 over the grey fill.
    ManualUiClock clock;
    BarButton button ({}, juce::Font (16.0f));
    button.setBounds (0, 0, 100, 32);
    settleHighlight (button, clock, 0.5f);
    const auto image = paintAlone (button);
    const auto expected =
        juce::Colour (0xff4c4c4cu).overlaidWith (juce::Colours::white.withAlpha (static_cast<juce::uint8> (128)));
    // The tighter tolerance of 3 checks the actual blend, not just a pale pixel.
    EXPECT_TRUE (coloursClose (image.getPixelAt (50, 0), expected, 3))
        << image.getPixelAt (50, 0).toDisplayString (true);
}

TEST (BarButtonLook, CornerRadiiShapeEachCorner)
{
    struct Case
    {
        const char* label;
        BarButton::CornerRadii radii;
        bool topLeftOpen, topRightOpen, bottomRightOpen, bottomLeftOpen;
        bool nearTopRightOpen; // pixel (97, 2): clear only with a radius near 12
    };

    const Case cases[] = {
        { "rounded left", { 12, 0, 0, 12 }, true, false, false, true, false },
        { "small and large top", { 12, 4, 0, 0 }, true, true, false, false, true },
        { "small top right alone", { 0, 4, 0, 0 }, false, true, false, false, false },
        { "square", { 0, -1, 0, 0 }, false, false, false, false, false },
        { "default", { 12, 12, 12, 12 }, true, true, true, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ManualUiClock clock;
        BarButton button ({}, juce::Font (16.0f));
        button.setBounds (0, 0, 100, 32);
        // The radii go in the order top left, top right, bottom right, bottom left, matching the
        // case fields.
        button.setCornerRadii (c.radii[0], c.radii[1], c.radii[2], c.radii[3]);
        // The values are stored exactly as passed, including the -1 of the square case, which
        // draws as a square corner.
        EXPECT_EQ (button.cornerRadii, c.radii);

        for (const auto highlight : { 0.0f, 1.0f }) // the outline follows the same shape
        {
            settleHighlight (button, clock, highlight);
            const auto image = paintAlone (button);
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() == 0, c.topLeftOpen);
            EXPECT_EQ (image.getPixelAt (99, 0).getAlpha() == 0, c.topRightOpen);
            EXPECT_EQ (image.getPixelAt (99, 31).getAlpha() == 0, c.bottomRightOpen);
            EXPECT_EQ (image.getPixelAt (0, 31).getAlpha() == 0, c.bottomLeftOpen);
            EXPECT_EQ (image.getPixelAt (97, 2).getAlpha() == 0, c.nearTopRightOpen);
        }
    }
}

TEST (BarButtonPresetDisplay, PadsAndShortensTheName)
{
    const auto font = quor::ui::montserratFont (16.0f);
    BarButton button (" Default ", font);
    button.setBounds (0, 0, 100, 32);
    button.getProperties().set ("isPresetDisplay", true);

    // No name: the trimmed button text, padded.
    button.setButtonText ("   Default  ");
    // With no preset name, the button text is trimmed and then padded with one space on each side.
    EXPECT_EQ (button.presetDisplayText(), " Default ");

    // A "presetName" property takes the place of the button text.
    button.getProperties().set ("presetName", "Warm");
    EXPECT_EQ (button.presetDisplayText(), " Warm ");

    const juce::String longName ("Smooth Vocal Leveller For The Whole Mix");
    button.getProperties().set ("presetName", longName);
    // A name too wide for the button is cut and ends in "...", padded like a short name. The
    // trimmed result must fit in the width minus one space's width on each side.
    const auto shown = button.presetDisplayText();
    EXPECT_TRUE (shown.startsWith (" "));
    EXPECT_TRUE (shown.endsWith ("... "));
    // Dropping the leading space and the trailing "... " (4 characters) leaves a prefix of the
    // full name, so the cut keeps the start of the name.
    EXPECT_TRUE (longName.startsWith (shown.substring (1).dropLastCharacters (4)));
    EXPECT_LE (quor::ui::measureTextWidth (font, shown.trim()), 100 - 2 * quor::ui::measureTextWidth (font, " "));

    // The inset narrows the room.
    button.textInset = 20;
    // An inset of 20 leaves less room, so the name is cut earlier.
    const auto narrower = button.presetDisplayText();
    EXPECT_LT (narrower.length(), shown.length());
    EXPECT_TRUE (narrower.endsWith ("... "));
}

TEST (BarButtonPresetDisplay, DisabledLongNameKeepsAnInsetOfEight)
{
    // Left-justified text starts at the inset: no text pixel left of x = 8 once the text is too wide.
    for (const bool tooWide : { false, true })
    {
        SCOPED_TRACE (tooWide);
        // "HH" fits in 100 pixels at 28 points; twelve H's do not.
        BarButton button (tooWide ? "HHHHHHHHHHHH" : "HH", juce::Font (28.0f));
        button.setBounds (0, 0, 100, 32);
        // A zero radius makes the fill cover the corners, so the scan is not thrown off by the
        // black backdrop showing through.
        button.setCornerRadius (0.0f);
        button.textJustification = juce::Justification::centredLeft;
        button.getProperties().set ("isPresetDisplay", true);
        button.setEnabled (false);

        juce::Image image (juce::Image::ARGB, 100, 32, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            // The button is painted straight onto black rather than through paintAlone, so the
            // translucent disabled fill and text are blended over an opaque backdrop.
            button.paintButton (g, false, false);
        }
        const auto text = juce::Colour (0xff8e8e8eu);
        // The short label does reach left of x = 8, while the too-wide one never does, so the
        // inset of 8 applies only once the text is too wide.
        EXPECT_EQ (bandContains (image, text, 0, 8), ! tooWide);
        EXPECT_TRUE (bandContains (image, text, 8, 100));
    }
}
