#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace quor::ui
{
/** Makes a typeface from font file bytes. Null data, bytes that are not a TrueType or OpenType
    font with its table directory inside them, or a font the engine cannot name give no typeface
    and mark the process's typeface loading failed. */
[[nodiscard]] juce::Typeface::Ptr createTypefaceFromData (const void* data, std::size_t size);

/** The embedded typefaces, each made on its first call and kept for the life of the process;
    null when it could not be made. */
[[nodiscard]] juce::Typeface::Ptr montserratMediumTypeface();
[[nodiscard]] juce::Typeface::Ptr montserratLightTypeface();
[[nodiscard]] juce::Typeface::Ptr montserratBoldTypeface();
[[nodiscard]] juce::Typeface::Ptr jostBlackTypeface();

/** Makes all four embedded typefaces now (Medium, Light, Bold, Jost Black). */
void preloadTypefaces();

/** True when any embedded typeface could not be made (it makes the missing ones first). */
[[nodiscard]] bool anyTypefaceFailed();

/** The embedded typeface a font asks for by family and style: Montserrat Light, Bold or Medium,
    or Jost Black; null for any other family. Accepts both the family names the font files carry
    ("Montserrat Light") and those the font engine reports ("Montserrat" with style "Light"). */
[[nodiscard]] juce::Typeface::Ptr typefaceForFontName (const juce::Font& font);

/** The family name of the Montserrat fonts. */
[[nodiscard]] const juce::String& montserratFamilyName();

/** Montserrat Medium at `size`. */
[[nodiscard]] juce::Font montserratFont (float size);

/** Montserrat Bold at `size`. */
[[nodiscard]] juce::Font montserratBoldFont (float size);

/** Montserrat Light at `size`. */
[[nodiscard]] juce::Font montserratLightFont (float size);

/** Jost Black at `size`. */
[[nodiscard]] juce::Font jostFont (float size);
} // namespace quor::ui
