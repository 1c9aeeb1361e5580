#pragma once

#include "ui/components/BarButton.h"
#include "ui/components/EphemeralOverlay.h"
#include "ui/components/Typefaces.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace quor
{
/** The header bar: "<", the preset display, ">", "A", "B", "+" and "BYP". It owns the buttons,
    BYP's attachment, their texts and the preset and slot flashes; what a click means is the
    editor's, told through the callbacks. Clicks between the buttons reach what lies below. */
class HeaderBar : public juce::Component, private juce::Button::Listener
{
public:
    explicit HeaderBar (juce::AudioProcessorValueTreeState& tree);
    ~HeaderBar() override;

    void resized() override;

    /** Asked before a click's action, for every button but the preset display. */
    std::function<void (juce::Component& button)> onClickFlash;
    /** "<" (-1) or ">" (+1). */
    std::function<void (int step)> onStepPreset;
    std::function<void()> onPresetDisplayClicked;
    /** "A" (0) or "B" (1) clicked. */
    std::function<void (int slot)> onSlotClicked;
    /** A right-click on "A" (0) or "B" (1), with the button to open a menu at. */
    std::function<void (int slot, juce::Component& anchor)> onSlotMenu;
    /** "+" switched on or off. */
    std::function<void (bool on)> onInfoToggled;

    /** Does what a click on "<" (-1) or ">" (+1) does. */
    void clickStep (int step);
    /** Does what a click on "+" does. */
    void toggleInfo();

    /** Shows a preset name (a trailing " *" marks a changed slot) in the preset display. */
    void showPresetName (const juce::String& name);
    /** Marks "A" (0) or "B" (1) as the live slot. */
    void showActiveSlot (int slot);
    /** Sets "+" without a click (its text changes only with clicks). */
    void showInfoOn (bool on);
    [[nodiscard]] bool isInfoOn() const noexcept { return infoButton.getToggleState(); }

    /** Where the preset list drops down, in the parent's coordinates: from "<" to ">", below the
        display, `height` high. */
    [[nodiscard]] juce::Rectangle<int> presetListArea (int height) const;
    /** Keeps "<", the display and ">" highlighted while the preset list is open. */
    void holdPresetHighlight();
    /** Lets the highlight follow the mouse again. */
    void releasePresetHighlight();
    void repaintPresetButtons();

    /** The white pulse over the preset display after a load. */
    void flashPresetDisplay();
    /** The red double pulse over "A" (0) or "B" (1). */
    void flashSlotButton (int slot);
    /** Puts a showing slot flash back above everything in the bar. */
    void keepSlotFlashInFront();

private:
    /** Adds `button` to the bar under `componentId`, with the bar listening to it; "+" and "BYP"
        toggle on click. */
    void setupHeaderButton (quor::ui::BarButton& button, const juce::String& componentId, bool clickingToggles);
    void buttonClicked (juce::Button* button) override;
    [[nodiscard]] quor::ui::BarButton& slotButton (int slot) noexcept;
    /** The seven buttons, from "<" to "BYP". */
    [[nodiscard]] std::array<quor::ui::BarButton*, 7> headerButtons() noexcept
    {
        return { &previousPresetButton, &nextPresetButton, &presetDisplay, &slotAButton,
                 &slotBButton,          &infoButton,       &bypassButton };
    }

    quor::ui::BarButton previousPresetButton { "<", quor::ui::montserratFont (18.0f) },
        nextPresetButton { ">", quor::ui::montserratFont (18.0f) },
        presetDisplay { "Default", quor::ui::montserratFont (17.0f) },
        slotAButton { "A", quor::ui::montserratFont (18.0f) }, slotBButton { "B", quor::ui::montserratFont (18.0f) },
        infoButton { "+", quor::ui::montserratFont (21.0f) }, bypassButton { "BYP", quor::ui::montserratFont (18.0f) };
    quor::ui::EphemeralOverlay presetFlash, slotFlash;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassOnAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderBar)
};
} // namespace quor
