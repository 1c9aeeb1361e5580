/*
 * Paints a button as a filled shape with per-corner rounding and a line of text, taking colours
 * from the fixed grey scheme or from a role palette picked by component properties. A highlight
 * amount from 0 to 1 glides linearly over 150 ms. A 16 ms timer drives the glide by reading a
 * millisecond clock, and the highlight tints the fill or a white outline. Mouse handlers start the
 * glides. A right-button press is kept apart from the base button's pressing, so it only calls
 * onRightClick.
 */
#include "ui/components/BarButton.h"

#include "ui/components/Palette.h"
#include "ui/components/RolePalette.h"
#include "ui/components/TextMeasure.h"
#include "ui/components/UiClock.h"

#include <algorithm>
#include <cmath>

namespace quor::ui
{
namespace
{
    constexpr int tickMs = 16;
    constexpr float glideMs = 150.0f;

    bool allSquare (const BarButton::CornerRadii& radii) noexcept
    {
        return std::all_of (radii.begin(), radii.end(), [] (float r) { return r <= 0.0f; });
    }

    // Rounded corners all take the largest radius; JUCE limits it to half the width and height.
    juce::Path shapeFor (juce::Rectangle<float> area, const BarButton::CornerRadii& radii)
    {
        const auto [topLeft, topRight, bottomRight, bottomLeft] = radii;
        const auto size = std::max ({ topLeft, topRight, bottomRight, bottomLeft });
        juce::Path shape;
        // JUCE takes the corner flags in the order top-left, top-right, bottom-left, bottom-right,
        // which differs from CornerRadii. Radii of {12, 0, 0, 4} round the top-left and
        // bottom-left corners, both at 12.
        shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), size, size,
                                   topLeft > 0.0f, topRight > 0.0f, bottomLeft > 0.0f, bottomRight > 0.0f);
        return shape;
    }

    void fillShape (juce::Graphics& g, juce::Rectangle<float> area, const BarButton::CornerRadii& radii)
    {
        if (allSquare (radii))
            g.fillRect (area);
        else
            g.fillPath (shapeFor (area, radii));
    }

    void strokeShape (juce::Graphics& g, juce::Rectangle<float> area, const BarButton::CornerRadii& radii,
                      float thickness)
    {
        BarButton::CornerRadii reduced;
        // Taking off half the thickness keeps the stroke, which is centred on the path, inside the
        // fill's curve. A radius of 12 with a 1 px stroke becomes 11.5, and any radius up to 0.5
        // becomes square.
        std::transform (radii.begin(), radii.end(), reduced.begin(),
                        [thickness] (float r) { return std::max (0.0f, r - thickness / 2.0f); });

        if (allSquare (reduced))
            g.drawRect (area, thickness);
        else
            g.strokePath (shapeFor (area, reduced), juce::PathStrokeType (thickness, juce::PathStrokeType::curved,
                                                                          juce::PathStrokeType::rounded));
    }

    juce::uint8 alphaByte (float amount) noexcept
    {
        // 0.5 gives lround(127.5) = 128; amounts outside 0..1 clamp to 0 or 255.
        return static_cast<juce::uint8> (std::clamp (std::lround (255.0f * amount), 0L, 255L));
    }

    bool propertyIsTrue (const juce::NamedValueSet& properties, const juce::Identifier& name)
    {
        // A missing property is a void var, which reads as false.
        return static_cast<bool> (properties[name]);
    }
} // namespace

BarButton::BarButton (const juce::String& name, const juce::Font& fontToUse)
    : juce::Button (name)
    , font (fontToUse)
{
}

BarButton::~BarButton() { stopTimer(); }

void BarButton::setFont (const juce::Font& newFont) { font = newFont; }

void BarButton::setCornerRadius (float radius) { setCornerRadii (radius, radius, radius, radius); }

void BarButton::setCornerRadii (float topLeft, float topRight, float bottomRight, float bottomLeft)
{
    cornerRadii = { topLeft, topRight, bottomRight, bottomLeft };
    repaint();
}

void BarButton::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    repaint();
}

void BarButton::setHighlightLocked (bool shouldBeLocked)
{
    if (highlightLocked == shouldBeLocked)
        return;

    highlightLocked = shouldBeLocked;
    animateHighlightTo (highlightLocked || isMouseOver (true) ? 1.0f : 0.0f);
}

void BarButton::refreshHighlight() { animateHighlightTo (isMouseOver (true) ? 1.0f : 0.0f); }

void BarButton::animateHighlightTo (float target)
{
    // The glide starts from wherever the highlight is now, so reversing halfway does not jump.
    // Calling startTimer again restarts its period.
    highlightFrom = highlight;
    highlightTo = std::clamp (target, 0.0f, 1.0f);
    highlightStartMs = UiClock::millisecondCounter();
    startTimer (tickMs);
}

void BarButton::timerCallback()
{
    // Unsigned difference: survives the millisecond counter's wrap.
    const auto elapsed = UiClock::elapsedMs (highlightStartMs, UiClock::millisecondCounter());
    // At 75 ms the progress is 0.5, so a glide from 0 to 1 stands at 0.5. From 150 ms on, progress
    // clamps to 1, the target is reached exactly and the timer stops.
    const auto progress = std::clamp (static_cast<float> (elapsed) / glideMs, 0.0f, 1.0f);
    highlight = highlightFrom + (highlightTo - highlightFrom) * progress;

    if (progress >= 1.0f)
        stopTimer();

    repaint();
}

void BarButton::mouseEnter (const juce::MouseEvent& event)
{
    juce::Button::mouseEnter (event);
    animateHighlightTo (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& event)
{
    juce::Button::mouseExit (event);
    if (! highlightLocked)
        animateHighlightTo (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        rightClickActive = true;
        // Taking the focus on this press has already marked the button as down; a right press
        // never presses it.
        if (getState() == buttonDown)
            setState (buttonOver);
        animateHighlightTo (1.0f);
        // The base handler is not called, so a right press never begins a click. onRightClick may
        // be left empty.
        if (onRightClick)
            onRightClick (event);
        return;
    }

    rightClickActive = false;
    juce::Button::mouseDown (event);
    animateHighlightTo (1.0f);
}

void BarButton::mouseDrag (const juce::MouseEvent& event)
{
    // The base would mark the button as down during a right-button drag, and the swallowed
    // mouse-up would then never release it.
    if (rightClickActive)
        return;

    juce::Button::mouseDrag (event);
}

void BarButton::mouseUp (const juce::MouseEvent& event)
{
    if (rightClickActive)
    {
        rightClickActive = false;
        // Clears any down state left by the base, returning to over or normal depending on where
        // the mouse now is, without triggering a click.
        if (getState() == buttonDown)
            setState (isMouseOver() ? buttonOver : buttonNormal);
        return;
    }

    juce::Button::mouseUp (event);
}

bool BarButton::keyPressed (const juce::KeyPress&) { return false; }

juce::Rectangle<int> BarButton::textArea (int inset) const
{
    // The inset is taken from both sides and the width never goes negative: 100 px wide with inset
    // 8 gives 84, and 10 px wide gives 0.
    const auto width = std::max (0, std::max (0, getWidth() - inset) - inset);
    return { inset, 0, width, getHeight() };
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& props = getProperties();
    const auto isPresetDisplay = propertyIsTrue (props, "isPresetDisplay");

    // isEnabled() is false when this button or any of its ancestors is disabled.
    if (! isEnabled())
    {
        paintDisabled (g, isPresetDisplay);
        return;
    }

    const auto bounds = getLocalBounds().toFloat();
    const auto on = getToggleState();
    juce::Colour fill;
    juce::Colour textColour;

    if (! usesRolePalette)
    {
        // In the grey scheme the fill fades from dim grey to grey with the highlight only when
        // fadeFillOnHover is set. Otherwise the highlight shows only as the outline below.
        fill = fadeFillOnHover ? Palette::buttonGreyDim.interpolatedWith (Palette::buttonGrey, highlight)
                               : Palette::buttonGrey;
        textColour = (on || selected || lightText) ? Palette::textLight : Palette::textDark;
    }
    else
    {
        const auto role = props["role"].toString();
        RolePalette palette;

        if (role == "clip")
            palette = paletteForModeIndex (static_cast<int> (props.getWithDefault ("modeIndex", -1)));
        else if (role == "manual" || role == "website" || role == "shortcut")
            palette = pinkPalette (on || selected);
        else
            palette = tealPalette (on);

        fill = palette.fill;
        // Below 0.001 the highlight counts as off, so an idle button draws the plain palette fill.
        if (highlight > 0.001f)
            fill = fill.interpolatedWith (hoverToAccent ? Palette::accentPink : palette.hover,
                                          std::clamp (highlight, 0.0f, 1.0f));
        textColour = lightText ? juce::Colours::white : palette.text;
    }

    g.setColour (fill);
    fillShape (g, bounds, cornerRadii);
    g.setColour (textColour);
    g.setFont (font);

    if (isPresetDisplay)
        g.drawText (presetDisplayText(), textArea (textInset), juce::Justification::centred, false);
    else
        g.drawText (getButtonText(), textArea (textInset), textJustification, true);

    if (highlight > 0.001f && hoverOutline && ! usesRolePalette && ! fadeFillOnHover)
    {
        g.setColour (juce::Colours::white.withAlpha (alphaByte (highlight)));
        // Drawn half a pixel in and one pixel smaller, so the 1 px stroke falls on whole pixels
        // inside the bounds.
        const auto outlineArea = juce::Rectangle<float> (0.5f, 0.5f, std::max (0.0f, bounds.getWidth() - 1.0f),
                                                         std::max (0.0f, bounds.getHeight() - 1.0f));
        strokeShape (g, outlineArea, cornerRadii, 1.0f);
    }
}

void BarButton::paintDisabled (juce::Graphics& g, bool isPresetDisplay)
{
    const auto stateMenuButton = propertyIsTrue (getProperties(), "zavStateMenuButton");
    // A disabled state-menu button keeps the dim grey look; any other disabled button gets a dark
    // surface at alpha 140 of 255.
    const auto fill =
        stateMenuButton ? Palette::buttonGreyDim : Palette::surfaceDark.withAlpha (static_cast<juce::uint8> (140));
    const auto textColour = stateMenuButton ? Palette::textDark : Palette::textDisabled;

    g.setColour (fill);
    fillShape (g, getLocalBounds().toFloat(), cornerRadii);
    g.setFont (font);
    g.setColour (textColour);

    auto inset = textInset;
    // A preset display whose text is wider than the button gets at least 8 px of inset.
    if (isPresetDisplay && measureTextWidth (font, getButtonText()) > getWidth())
        inset = std::max (inset, 8);

    g.drawText (getButtonText(), textArea (inset), textJustification, true);
}

juce::String BarButton::presetDisplayText() const
{
    auto name = getProperties()["presetName"].toString();
    if (name.isEmpty())
        name = getButtonText().trim();

    const auto area = textArea (textInset);
    auto shown = " " + name + " ";

    if (measureTextWidth (font, shown) > area.getWidth())
    {
        // The room for the name is the area less two space widths. With a 100 px area and a 4 px
        // space, the name is shortened to 92 px before it is padded.
        const auto room = std::max (0, area.getWidth() - 2 * measureTextWidth (font, " "));
        if (measureTextWidth (font, name) > room)
            name = elideToWidth (font, name, room);
        shown = " " + name + " ";
    }

    return shown;
}
} // namespace quor::ui
