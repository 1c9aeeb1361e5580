/*
 * Chooses a typeface for any font: the embedded face matching its name, otherwise Montserrat
 * Medium while all embedded faces loaded, otherwise the V4 default.
 */
#include "ZavGlobalLNF.h"

#include "Typefaces.h"

namespace quor::ui
{
juce::Typeface::Ptr ZavGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    auto typeface = typefaceForFontName (font);

    if (typeface == nullptr && ! anyTypefaceFailed())
        typeface = montserratMediumTypeface();

    if (typeface != nullptr)
        return typeface;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}
} // namespace quor::ui
