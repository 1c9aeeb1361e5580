/*
 * Loads the embedded font files into typefaces and builds fonts from them. Each accessor makes its
 * typeface once through createTypefaceFromData. That function checks the bytes with
 * looksLikeFontFile before handing them to JUCE and records any failure in a shared flag that
 * anyTypefaceFailed reads. typefaceForFontName maps a requested font's family and style onto one
 * of the four accessors. The font builders fall back to a font requested by family name when a
 * typeface is null.
 */
#include "Typefaces.h"

#include <BinaryData.h>

#include <cstdint>

namespace quor::ui
{
namespace
{
    // Set once any embedded typeface could not be made; never cleared. Message thread only.
    bool typefaceLoadFailed = false;

    // The first byte is the most significant, as in font file headers: bytes 00 01 02 03 give
    // 0x00010203.
    uint32_t readBigEndian32 (const uint8_t* p) noexcept
    {
        return (static_cast<uint32_t> (p[0]) << 24) | (static_cast<uint32_t> (p[1]) << 16)
               | (static_cast<uint32_t> (p[2]) << 8) | static_cast<uint32_t> (p[3]);
    }

    /** True when the bytes start like a TrueType or OpenType font whose table directory lies
        inside them. JUCE's Linux font loader dereferences a null face when the font engine
        rejects the bytes, so anything else must not reach it. */
    bool looksLikeFontFile (const void* data, std::size_t size) noexcept
    {
        // The header holds a 4-byte tag, a 16-bit table count and further fields up to 12 bytes;
        // each table record holds four 32-bit fields, with offset and length as the third and
        // fourth.
        constexpr std::size_t headerSize = 12;
        constexpr std::size_t tableRecordSize = 16;

        if (size < headerSize)
            return false;

        const auto* bytes = static_cast<const uint8_t*> (data);
        const auto tag = readBigEndian32 (bytes);

        if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4f54544fu /* OTTO */)
            return false;

        const std::size_t numTables = (static_cast<std::size_t> (bytes[4]) << 8) | bytes[5];

        // A count of 2 needs at least 12 + 2 * 16 = 44 bytes before any record is read.
        if (numTables == 0 || size < headerSize + numTables * tableRecordSize)
            return false;

        for (std::size_t i = 0; i < numTables; ++i)
        {
            const auto* record = bytes + headerSize + i * tableRecordSize;
            // 64-bit values keep offset + length from wrapping: two 32-bit values near the top of
            // their range would wrap and pass the check.
            const std::uint64_t offset = readBigEndian32 (record + 8);
            const std::uint64_t length = readBigEndian32 (record + 12);

            if (offset + length > size)
                return false;
        }

        return true;
    }

    juce::Font fontFrom (const juce::Typeface::Ptr& typeface, const juce::String& family, int styleFlags, float size)
    {
        // With no typeface, the font is requested by family name and style flags, and JUCE chooses
        // the face.
        if (typeface != nullptr)
            return juce::Font (typeface).withHeight (size);

        return juce::Font (family, size, styleFlags);
    }
} // namespace

juce::Typeface::Ptr createTypefaceFromData (const void* data, std::size_t size)
{
    if (data == nullptr || ! looksLikeFontFile (data, size))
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
    // The function-local static makes the typeface on the first call only. A failed load stays
    // null and is never retried, and the shared flag keeps its mark.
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

// Calling each accessor forces its one-time load now rather than at the first draw that needs it.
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

    // Calling the accessors here also makes any typeface not yet loaded, so a fresh failure sets
    // the flag and shows up in the result.
    return montserratMediumTypeface() == nullptr || montserratLightTypeface() == nullptr
           || montserratBoldTypeface() == nullptr || jostBlackTypeface() == nullptr;
}

juce::Typeface::Ptr typefaceForFontName (const juce::Font& font)
{
    const auto name = font.getTypefaceName().toLowerCase();
    const auto style = font.getTypefaceStyle().toLowerCase();

    // Matching uses lower-cased substrings, so "Montserrat Bold" and "montserrat" both match. The
    // light check comes before the bold one, so a name or style holding both gives Light.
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

    // Any family containing "jost" gets the Black face, whatever style it asks for.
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
    // Unlike the medium and bold builders, which share montserratFamilyName and pick the face by
    // style flag, the fallback family name here carries the weight.
    static const juce::String family ("Montserrat Light");
    return fontFrom (montserratLightTypeface(), family, juce::Font::plain, size);
}

juce::Font jostFont (float size)
{
    static const juce::String family ("Jost");
    return fontFrom (jostBlackTypeface(), family, juce::Font::plain, size);
}
} // namespace quor::ui
