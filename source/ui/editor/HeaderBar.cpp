/*
 * Builds the seven header buttons, styles them, and routes every click through one
 * Button::Listener to the editor's callbacks. Only BYP is bound to a parameter. The layout is
 * chained from the right edge, so the preset display takes up all spare width. The editor also
 * drives the bar through its show, highlight and flash methods. The two flash overlays are hidden
 * children that are moved over a button and pulsed when asked.
 */
#include "ui/editor/HeaderBar.h"

#include "parameters/ParameterTable.h"
#include "ui/components/Palette.h"
#include "ui/editor/ParameterGestures.h"

namespace quor
{
namespace
{
    // Both the preset flash and the slot flash use this strength.
    constexpr float flashIntensity = 0.4f;
} // namespace

HeaderBar::HeaderBar (juce::AudioProcessorValueTreeState& tree)
{
    setComponentID ("headerBar");
    setInterceptsMouseClicks (false, true);

    // "+" and "BYP" toggle on click. The other five act as momentary buttons.
    setupHeaderButton (previousPresetButton, "previousPresetButton", false);
    setupHeaderButton (nextPresetButton, "nextPresetButton", false);
    setupHeaderButton (presetDisplay, "presetDisplay", false);
    setupHeaderButton (slotAButton, "slotAButton", false);
    setupHeaderButton (slotBButton, "slotBButton", false);
    setupHeaderButton (infoButton, "infoButton", true);
    setupHeaderButton (bypassButton, "bypassButton", true);

    previousPresetButton.setWantsKeyboardFocus (false);
    nextPresetButton.setWantsKeyboardFocus (false);
    presetDisplay.textJustification = juce::Justification::centred;
    presetDisplay.getProperties().set ("isPresetDisplay", true);
    presetDisplay.lightText = true;
    // The display fires on mouse-down instead of on release.
    presetDisplay.setTriggeredOnMouseDown (true);
    presetDisplay.setWantsKeyboardFocus (false);
    infoButton.setFont (juce::Font (quor::ui::montserratFont (23.0f)));

    // A right-click on A reports slot 0 and B reports slot 1, each passing its own button as the
    // anchor for a menu.
    slotAButton.onRightClick = [this] (const juce::MouseEvent&)
    {
        if (onSlotMenu)
            onSlotMenu (0, slotAButton);
    };
    slotBButton.onRightClick = [this] (const juce::MouseEvent&)
    {
        if (onSlotMenu)
            onSlotMenu (1, slotBButton);
    };
    // The attachment is created after BYP has been made a toggle, so it keeps the toggle state and
    // the parameter in step.
    bypassOnAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, ParamIds::bypassOn, bypassButton);

    for (auto* b : { &previousPresetButton, &nextPresetButton, &presetDisplay })
        b->lightText = true;
    for (auto* button : headerButtons())
    {
        button->fadeFillOnHover = true;
        button->hoverOutline = false;
    }
    // The arrows round only their outer corners and the display none, so "<", the display and ">"
    // join into one rounded bar.
    previousPresetButton.setCornerRadii (12.0f, 0.0f, 0.0f, 12.0f);
    nextPresetButton.setCornerRadii (0.0f, 12.0f, 12.0f, 0.0f);
    presetDisplay.setCornerRadii (0.0f, 0.0f, 0.0f, 0.0f);
    // A and B get a full radius here, which the next two lines replace. Only "+" and "BYP" keep
    // all four corners round.
    for (auto* b : { &slotAButton, &slotBButton, &infoButton, &bypassButton })
        b->setCornerRadius (12.0f);
    slotAButton.setCornerRadii (12.0f, 0.0f, 0.0f, 12.0f);
    slotBButton.setCornerRadii (0.0f, 12.0f, 12.0f, 0.0f);

    // The flashes start hidden and are shown only while they pulse.
    addChildComponent (presetFlash);
    presetFlash.setComponentID ("presetFlash");
    presetFlash.setFillColour (juce::Colours::white);
    presetFlash.setCornerRadii (presetDisplay.cornerRadii);
    addChildComponent (slotFlash);
    slotFlash.setComponentID ("slotFlash");
    slotFlash.setFillColour (quor::ui::Palette::slotFlashRed);
    slotFlash.setCornerRadius (12.0f);
}

HeaderBar::~HeaderBar()
{
    // The attachment goes first, so the parameter cannot reach BYP during teardown. The
    // right-click lambdas capture this.
    bypassOnAttachment.reset();
    slotAButton.onRightClick = nullptr;
    slotBButton.onRightClick = nullptr;
    for (auto* b : headerButtons())
        b->removeListener (this);
}

void HeaderBar::setupHeaderButton (quor::ui::BarButton& button, const juce::String& componentId, bool clickingToggles)
{
    addAndMakeVisible (button);
    button.addListener (this);
    button.setComponentID (componentId);
    if (clickingToggles)
        button.setClickingTogglesState (true);
}

void HeaderBar::resized()
{
    // Chained from the right; "<" stays at the bar's left edge.
    const int w = getWidth();
    // Example with w = 500: BYP at 450, "+" at 404, B at 358, A at 324, ">" at 278, and the
    // display from 34 to 278. That leaves 12 px gaps before BYP, before "+" and before A. A and B
    // touch.
    previousPresetButton.setBounds (0, 0, 34, 34);
    bypassButton.setBounds (w - 50, 0, 50, 34);
    infoButton.setBounds (bypassButton.getX() - 46, 0, 34, 34);
    slotBButton.setBounds (infoButton.getX() - 46, 0, 34, 34);
    slotAButton.setBounds (slotBButton.getX() - 34, 0, 34, 34);
    nextPresetButton.setBounds (slotAButton.getX() - 46, 0, 34, 34);
    presetDisplay.setBounds (34, 0, nextPresetButton.getX() - 34, 34);
}

void HeaderBar::buttonClicked (juce::Button* button)
{
    // Only BYP is filtered through isUserClick before any flash or callback runs.
    if (button == &bypassButton && ! isUserClick (bypassButton))
        return;

    // The display is left out here. It is flashed by flashPresetDisplay after a load.
    if (button != &presetDisplay && onClickFlash)
        onClickFlash (*button);

    if (button == &infoButton)
    {
        const bool on = infoButton.getToggleState();
        // The text follows the toggle state only here, so showInfoOn changes the state but not the
        // text.
        infoButton.setButtonText (on ? "-" : "+");
        if (onInfoToggled)
            onInfoToggled (on);
    }
    else if (button == &slotAButton || button == &slotBButton)
    {
        if (onSlotClicked)
            onSlotClicked (button == &slotAButton ? 0 : 1);
    }
    else if (button == &previousPresetButton || button == &nextPresetButton)
    {
        if (onStepPreset)
            onStepPreset (button == &nextPresetButton ? 1 : -1);
    }
    else if (button == &presetDisplay)
    {
        if (onPresetDisplayClicked)
            onPresetDisplayClicked();
    }
    // "BYP": its attachment does the rest.
}

// Any positive step means ">" and zero or less means "<". The full click path runs, flash
// included.
void HeaderBar::clickStep (int step) { buttonClicked (step > 0 ? &nextPresetButton : &previousPresetButton); }

// A synchronous toggle-state change sends a click, so buttonClicked runs the flash, the text
// change and onInfoToggled.
void HeaderBar::toggleInfo() { infoButton.setToggleState (! infoButton.getToggleState(), juce::sendNotificationSync); }

void HeaderBar::showPresetName (const juce::String& name)
{
    // The bare name is stored as a property. The button text is padded with a space on each side.
    presetDisplay.getProperties().set ("presetName", name);
    presetDisplay.setButtonText (" " + name + " ");
}

void HeaderBar::showActiveSlot (int slot)
{
    slotAButton.setSelected (slot == 0);
    // Any slot other than 0 selects B.
    slotBButton.setSelected (slot != 0);
}

void HeaderBar::showInfoOn (bool on) { infoButton.setToggleState (on, juce::dontSendNotification); }

juce::Rectangle<int> HeaderBar::presetListArea (int height) const
{
    // Adding the bar's own position converts to parent coordinates. With the bar at y 10 and the
    // display 34 high, the list starts at y 50.
    const auto x = getX() + previousPresetButton.getX();
    const auto y = getY() + presetDisplay.getBottom() + 6;
    return { x, y, nextPresetButton.getRight() - previousPresetButton.getX(), height };
}

void HeaderBar::holdPresetHighlight()
{
    for (auto* button : { &previousPresetButton, &presetDisplay, &nextPresetButton })
        button->setHighlightLocked (true);
}

void HeaderBar::releasePresetHighlight()
{
    for (auto* button : { &previousPresetButton, &presetDisplay, &nextPresetButton })
        button->setHighlightLocked (false);
}

void HeaderBar::repaintPresetButtons()
{
    previousPresetButton.repaint();
    presetDisplay.repaint();
    nextPresetButton.repaint();
}

void HeaderBar::flashPresetDisplay()
{
    presetFlash.setBounds (presetDisplay.getBounds());
    presetFlash.startPulses (flashIntensity, 50, 300, 1);
}

void HeaderBar::flashSlotButton (int slot)
{
    // The one slot flash serves both A and B, so its colour, corners and bounds are taken again on
    // each call.
    auto& button = slotButton (slot);
    slotFlash.setFillColour (quor::ui::Palette::slotFlashRed);
    slotFlash.setCornerRadii (button.cornerRadii);
    slotFlash.setBounds (button.getBounds());
    slotFlash.startPulses (flashIntensity, 60, 260, 2);
}

void HeaderBar::keepSlotFlashInFront()
{
    // A hidden flash is left where it is. Passing false brings it to the front without taking
    // keyboard focus.
    if (slotFlash.isVisible())
        slotFlash.toFront (false);
}

// Zero or a negative slot picks A. Anything above zero picks B.
quor::ui::BarButton& HeaderBar::slotButton (int slot) noexcept { return slot <= 0 ? slotAButton : slotBButton; }
} // namespace quor
