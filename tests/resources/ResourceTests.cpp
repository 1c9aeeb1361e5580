/*
 * Checks the resources built into the test program through the generated BinaryData table. It
 * covers the order of the name table, the rule PresetManager::resourceNameForFile uses to turn a
 * file name into a table identifier, what a failed lookup returns, and what each resource holds.
 * Factory presets are compared byte for byte with the text from the shared test support. Typefaces
 * are loaded through JUCE to read their family and style, and the PNG images are checked in their
 * header bytes and again after decoding. The expected name order comes from
 * quor::test::factoryPresetNames, so that list and the embedded files must change together.
 */
#include "presets/PresetTestSupport.h"

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

using quor::PresetManager;

TEST (EmbeddedResources, NameTableInFixedOrder)
{
    // The expected table is the 20 preset names with ".zav" added, then the fonts and images in
    // the listed order: 20 + 11 gives the 31 asserted below.
    std::vector<std::string> expected;
    for (const char* name : quor::test::factoryPresetNames())
        expected.push_back (std::string (name) + ".zav");
    for (const char* name : { "JostBlack.ttf", "MontserratBold.ttf", "MontserratLight.ttf", "MontserratMedium.ttf",
                              "Quor_BG.png", "Quor_BG_BLUE.png", "Quor_BG_PURPLE.png", "Quor_BG_SKYBLUE.png",
                              "Quor_KNOB_BLUE.png", "Quor_KNOB_WHITR.png", "Quor_SLIDER.png" })
        expected.push_back (name);

    // ASSERT rather than EXPECT, so a wrong count stops the test before the range below reads a
    // table of another length.
    ASSERT_EQ (BinaryData::namedResourceListSize, 31);
    // Copying into std::string makes EXPECT_EQ compare the text rather than pointers, and it
    // prints the whole table on a mismatch.
    std::vector<std::string> actual (BinaryData::originalFilenames,
                                     BinaryData::originalFilenames + BinaryData::namedResourceListSize);
    EXPECT_EQ (actual, expected);
}

TEST (EmbeddedResources, IdentifierRuleFindsEveryBlock)
{
    const struct
    {
        const char* fileName;
        const char* identifier;
    } rows[] = {
        { "808 Texture.zav", "_808_Texture_zav" },
        { "Loop Enhancer 1.zav", "Loop_Enhancer_1_zav" },
        { "Quor_BG.png", "Quor_BG_png" },
        { "RockNRoll Vox.zav", "RockNRoll_Vox_zav" },
        { "a-b+c.d", "a_b_c_d" },
        { "", "" },
    };
    // The rows show the rule. A leading digit gets an underscore prefix, and spaces, dots, '-' and
    // '+' become underscores, so "808 Texture.zav" gives "_808_Texture_zav". An empty name maps to
    // an empty identifier.
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.fileName);
        EXPECT_EQ (PresetManager::resourceNameForFile (r.fileName), r.identifier);
    }

    // Round trip for every entry: the rule applied to the original file name must give the
    // identifier at the same index, and that identifier must find a block of nonzero size.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String fileName (BinaryData::originalFilenames[i]);
        SCOPED_TRACE (fileName);
        const auto identifier = PresetManager::resourceNameForFile (fileName);
        EXPECT_EQ (identifier, BinaryData::namedResourceList[i]);
        int size = 0;
        EXPECT_NE (BinaryData::getNamedResource (identifier.toRawUTF8(), size), nullptr);
        EXPECT_GT (size, 0);
    }
}

TEST (EmbeddedResources, LookupMissesYieldNothing)
{
    // The misses are a case change, a dotted name, the empty string and a trailing underscore.
    // Each must return nullptr and also reset size, which is why size starts at 123 rather than 0.
    for (const char* name : { "default_zav", "Default.zav", "", "Default_zav_" })
    {
        SCOPED_TRACE (name);
        int size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
    int size = 123;
    // A null name is handled like any other miss: nullptr and a size of 0.
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedResources, FactoryPresetsAreByteExact)
{
    for (const char* name : quor::test::factoryPresetNames())
    {
        SCOPED_TRACE (name);
        // The lookup goes through the product's own identifier rule, so this also checks
        // resourceNameForFile on every preset name.
        const auto expected = quor::test::expectedFactoryPresetText (name);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (
            PresetManager::resourceNameForFile (juce::String (name) + ".zav").toRawUTF8(), size);
        ASSERT_NE (data, nullptr);
        // Every preset must be between 929 and 934 bytes. The two exact sizes checked after the
        // loop pin the support text itself, so it cannot drift together with the embedded files
        // unnoticed.
        EXPECT_GE (size, 929);
        EXPECT_LE (size, 934);
        // Building the string from an explicit length compares exactly size bytes, whatever the
        // block holds after them.
        EXPECT_EQ (std::string (data, (size_t) size), expected);
    }
    EXPECT_EQ (quor::test::expectedFactoryPresetText ("Default").size(), 930u);
    EXPECT_EQ (quor::test::expectedFactoryPresetText ("Vocal Push").size(), 934u);
}

TEST (EmbeddedResources, TypefacesArePublishedFiles)
{
    const struct
    {
        const char* data;
        int size;
        int expectedSize;
        const char* family;
        const char* style;
    } rows[] = {
        { BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize, 330888, "Montserrat", "Light" },
        { BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize, 330872, "Montserrat", "Medium" },
        { BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize, 335788, "Montserrat", "Bold" },
        { BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize, 61692, "Jost", "Black" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.style);
        // The byte size is checked before parsing, so a different font file is caught even if it
        // reports the same names.
        EXPECT_EQ (r.size, r.expectedSize);
        // The framework reports the typographic family and style of each face.
        auto typeface = juce::Typeface::createSystemTypefaceFor (r.data, (size_t) r.size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), r.family);
        EXPECT_EQ (typeface->getStyle(), r.style);
    }
}

TEST (EmbeddedResources, PicturesHaveTheirPixelSizes)
{
    const struct
    {
        const char* data;
        int size;
        int width, height;
    } rows[] = {
        { BinaryData::Quor_BG_png, BinaryData::Quor_BG_pngSize, 1664, 960 },
        { BinaryData::Quor_BG_BLUE_png, BinaryData::Quor_BG_BLUE_pngSize, 1664, 960 },
        { BinaryData::Quor_BG_PURPLE_png, BinaryData::Quor_BG_PURPLE_pngSize, 1664, 960 },
        { BinaryData::Quor_BG_SKYBLUE_png, BinaryData::Quor_BG_SKYBLUE_pngSize, 1664, 960 },
        { BinaryData::Quor_KNOB_BLUE_png, BinaryData::Quor_KNOB_BLUE_pngSize, 224, 224 },
        { BinaryData::Quor_KNOB_WHITR_png, BinaryData::Quor_KNOB_WHITR_pngSize, 128, 128 },
        { BinaryData::Quor_SLIDER_png, BinaryData::Quor_SLIDER_pngSize, 80, 48 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (juce::String (r.width) + "x" + juce::String (r.height));
        // In a PNG, the 8-byte signature is followed by the IHDR length, type, width and height,
        // which puts bit depth at byte 24 and colour type at byte 25. Requiring more than 26 bytes
        // keeps both reads inside the block.
        ASSERT_GT (r.size, 26);
        const auto* bytes = reinterpret_cast<const unsigned char*> (r.data);
        EXPECT_EQ (bytes[24], 8) << "bit depth";
        EXPECT_EQ (bytes[25], 6) << "colour type RGBA";
        // A failed decode gives a null image whose width and height are 0, so a broken file shows
        // up as a size mismatch rather than a crash.
        const auto image = juce::ImageFileFormat::loadFrom (r.data, (size_t) r.size);
        EXPECT_EQ (image.getWidth(), r.width);
        EXPECT_EQ (image.getHeight(), r.height);
    }
}
