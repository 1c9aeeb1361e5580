#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::ui
{
/** Fills a window with its background picture, drawn at half size (the picture holds twice the
    window's pixels), or, without a picture, with the look-and-feel's window colour darkened. */
void paintWindowBackground (juce::Graphics& g, const juce::Image& picture, const juce::LookAndFeel& lookAndFeel);
} // namespace quor::ui
