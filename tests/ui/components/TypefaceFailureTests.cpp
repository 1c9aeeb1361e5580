#include "ui/components/Typefaces.h"
#include "ui/components/ZavGlobalLNF.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <vector>

using namespace quor::ui;

// One scenario in order: the failure flag is never cleared, so the steps share the process.
TEST (TypefaceFailure, AFailedLoadIsRememberedAndStopsTheSubstitution)
{
    ZavGlobalLNF lookAndFeel;
    const juce::Font other ("DejaVu Serif", 14.0f, juce::Font::plain);

    ASSERT_FALSE (anyTypefaceFailed());
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (other), montserratMediumTypeface());

    // Bytes that are no font, or a font cut short, never reach JUCE's loader (which crashes
    // on them on Linux); each gives no typeface and marks the failure.
    const std::vector<char> garbage (4096, 'x');
    const std::vector<char> truncated (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttf + 4000);
    std::vector<char> headerOnly (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttf + 12);

    struct Case
    {
        const char* what;
        const void* data;
        std::size_t size;
    };
    const Case cases[] = {
        { "null", nullptr, 100 },
        { "not a font", garbage.data(), garbage.size() },
        { "font cut short", truncated.data(), truncated.size() },
        { "table directory missing", headerOnly.data(), headerOnly.size() },
        { "empty", BinaryData::JostBlack_ttf, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (createTypefaceFromData (c.data, c.size), nullptr) << c.what;

    EXPECT_TRUE (anyTypefaceFailed());

    // The whole file still loads, but the failure stays remembered.
    EXPECT_NE (
        createTypefaceFromData (BinaryData::JostBlack_ttf, static_cast<std::size_t> (BinaryData::JostBlack_ttfSize)),
        nullptr);
    EXPECT_TRUE (anyTypefaceFailed());

    // Montserrat and Jost still reach their faces; other families go to JUCE's own lookup.
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font ("Montserrat", 14.0f, juce::Font::bold)),
               montserratBoldTypeface());
    const auto fallback = lookAndFeel.getTypefaceForFont (other);
    ASSERT_NE (fallback, nullptr);
    EXPECT_NE (fallback, montserratMediumTypeface());
    EXPECT_NE (fallback->getName(), "Montserrat");
}
