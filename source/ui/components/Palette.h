#pragma once

#include <juce_graphics/juce_graphics.h>

/** The interface's shared colours, named by role (ARGB, alpha first). Several roles share a value
    on purpose: a component reads the constant of its role, never a look-alike.

    Each constant is an inline variable initialised from a literal in this header, so every file
    that reads one has it initialised before its own statics: nothing depends on the order in
    which files are initialised. */
namespace quor::ui::Palette
{
inline const juce::Colour surfaceDark { 0xff1c1c1cu };
inline const juce::Colour buttonGrey { 0xff4c4c4cu };
inline const juce::Colour buttonGreyDim { 0xff383838u };
inline const juce::Colour textLight { 0xfff2f0e9u };
inline const juce::Colour toggleOff { 0xffe6e7e8u };
inline const juce::Colour textDark { 0xff1c1c1cu };
inline const juce::Colour textDisabled { 0xff8e8e8eu };
inline const juce::Colour accentTeal { 0xff4cb3abu };
inline const juce::Colour accentBlue { 0xff3cb3e2u };
inline const juce::Colour meterTopLed { 0xff1f4963u };
inline const juce::Colour navy { 0xff193949u };
inline const juce::Colour smallKnobText { 0xff0e3a64u };
inline const juce::Colour controlOff { 0xff2d2d2du };
inline const juce::Colour slotFlashRed { 0xffb84444u };
inline const juce::Colour rowHover { 0xff8e8e8eu };
inline const juce::Colour accentPink { 0xffd368acu };
} // namespace quor::ui::Palette
