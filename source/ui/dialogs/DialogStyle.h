#pragma once

#include "ui/components/BarButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ZavDialog
{
/** The settings every dialog content gives its header and message labels. */
void styleDialogLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour,
                       juce::Justification justification);

/** The settings every dialog content gives its buttons: upper-case text, light text on the teal
    role palette fading to pink with the highlight. */
void styleDialogButton (quor::ui::BarButton& button);

/** Lays a header row out as a prefix label of its measured width and a title taking the rest. */
void layoutDialogHeader (juce::Label& prefix, juce::Label& title, juce::Rectangle<int> header);
} // namespace ZavDialog
