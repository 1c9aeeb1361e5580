#include "Typefaces.h"

#include <BinaryData.h>

namespace quor::ui
{
namespace
{
    // Set once any embedded typeface could not be made; never cleared. Message thread only.
    bool typefaceLoadFailed = false;

    juce::Font fontFrom (const juce::Typeface::Ptr& typeface, const juce::String& family, int styleFlags, float size)
    {
        if (typeface != nullptr)
            return juce::Font (typeface).withHeight (size);

        return juce::Font (family, size, styleFlags);
    }
} // namespace

juce::Typeface::Ptr createTypefaceFromData (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
    {
        typefaceLoadFailed = true;
        return nullptr;
    }

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, size);

    // On Linux unreadable bytes still give a typeface object, only without a name.
    if (typeface == nullptr || typeface->getName().isEmpty())
    {
        typefaceLoadFailed = true;
        return nullptr;
    }

    return typeface;
}

juce::Typeface::Ptr montserratMediumTypeface()
{
    static const auto typeface = createTypefaceFromData (
        BinaryData::MontserratMedium_ttf, static_cast<std::size_t> (BinaryData::MontserratMedium_ttfSize));
    return typeface;
}

juce::Typeface::Ptr montserratLightTypeface()
{
    static const auto typeface = createTypefaceFromData (
        BinaryData::MontserratLight_ttf, static_cast<std::size_t> (BinaryData::MontserratLight_ttfSize));
    return typeface;
}

juce::Typeface::Ptr montserratBoldTypeface()
{
    static const auto typeface = createTypefaceFromData (BinaryData::MontserratBold_ttf,
                                                         static_cast<std::size_t> (BinaryData::MontserratBold_ttfSize));
    return typeface;
}

juce::Typeface::Ptr jostBlackTypeface()
{
    static const auto typeface =
        createTypefaceFromData (BinaryData::JostBlack_ttf, static_cast<std::size_t> (BinaryData::JostBlack_ttfSize));
    return typeface;
}

void preloadTypefaces()
{
    (void) montserratMediumTypeface();
    (void) montserratLightTypeface();
    (void) montserratBoldTypeface();
    (void) jostBlackTypeface();
}

bool anyTypefaceFailed()
{
    if (typefaceLoadFailed)
        return true;

    return montserratMediumTypeface() == nullptr || montserratLightTypeface() == nullptr
           || montserratBoldTypeface() == nullptr || jostBlackTypeface() == nullptr;
}

juce::Typeface::Ptr typefaceForFontName (const juce::Font& font)
{
    const auto name = font.getTypefaceName().toLowerCase();
    const auto style = font.getTypefaceStyle().toLowerCase();

    if (name.contains ("montserrat"))
    {
        // The font files name the light face "Montserrat Light"; the font engine reports it as
        // "Montserrat" with the style "Light".
        if (name.contains ("light") || style.contains ("light"))
            return montserratLightTypeface();

        if (style.contains ("bold"))
            return montserratBoldTypeface();

        return montserratMediumTypeface();
    }

    if (name.contains ("jost"))
        return jostBlackTypeface();

    return nullptr;
}

const juce::String& montserratFamilyName()
{
    static const juce::String name ("Montserrat");
    return name;
}

juce::Font montserratFont (float size)
{
    return fontFrom (montserratMediumTypeface(), montserratFamilyName(), juce::Font::plain, size);
}

juce::Font montserratBoldFont (float size)
{
    return fontFrom (montserratBoldTypeface(), montserratFamilyName(), juce::Font::bold, size);
}

juce::Font montserratLightFont (float size)
{
    static const juce::String family ("Montserrat Light");
    return fontFrom (montserratLightTypeface(), family, juce::Font::plain, size);
}

juce::Font jostFont (float size)
{
    static const juce::String family ("Jost");
    return fontFrom (jostBlackTypeface(), family, juce::Font::plain, size);
}
} // namespace quor::ui
