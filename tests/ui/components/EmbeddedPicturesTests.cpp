/*
 * These tests check the embedded-picture cache. They read its decode counter before and after each
 * call to show that a named resource is decoded at most once. They also check that later calls
 * share the same pixel buffer, that the pixels match a direct decode of the same bytes, and that
 * an unknown name gives an invalid image without a decode. A second test requests all names from
 * four threads at once and checks that the total number of decodes does not exceed the number of
 * pictures.
 */
#include "ui/components/EmbeddedPictures.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace quor::ui;

namespace
{
// Both tests use these seven resource names.
const char* const pictureNames[] = { "Quor_BG_png",        "Quor_BG_SKYBLUE_png", "Quor_BG_BLUE_png",
                                     "Quor_BG_PURPLE_png", "Quor_SLIDER_png",     "Quor_KNOB_BLUE_png",
                                     "Quor_KNOB_WHITR_png" };

/** The resource decoded on its own, as JUCE's image cache decoded it before. */
juce::Image decodedDirectly (const char* name)
{
    int size = 0;
    // getNamedResource sets size and returns null for an unknown name. In that case an empty,
    // invalid image is returned.
    const auto* data = BinaryData::getNamedResource (name, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size)) : juce::Image();
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Images with a different format or size are never compared byte by byte.
    if (a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    // Rows are compared one at a time, covering only width × pixelStride bytes each, so any
    // padding at the end of a row is left out of the comparison.
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y),
                         static_cast<size_t> (a.getWidth() * da.pixelStride))
            != 0)
            return false;
    return true;
}
} // namespace

// Counts are compared before and after, since other tests in the process may have decoded first.
TEST (EmbeddedPictures, EachIsDecodedOnceAndSharedAfterwardsWithTheSamePixels)
{
    for (const auto* name : pictureNames)
    {
        SCOPED_TRACE (name);
        const int before = embeddedPictureDecodeCount();
        const auto first = embeddedPicture (name);
        const int afterFirst = embeddedPictureDecodeCount();
        // The difference is allowed to be 0 or 1, since a test run earlier may already have
        // decoded this picture.
        EXPECT_LE (afterFirst - before, 1);

        const auto again = embeddedPicture (name);
        EXPECT_EQ (embeddedPictureDecodeCount(), afterFirst) << "decoded again";
        ASSERT_TRUE (first.isValid());
        // Equal pixel-data pointers show that the second call shares the first image's buffer
        // rather than holding a copy.
        EXPECT_EQ (again.getPixelData(), first.getPixelData()) << "the pixels are shared";
        EXPECT_TRUE (samePixels (first, decodedDirectly (name)));
    }

    const int before = embeddedPictureDecodeCount();
    EXPECT_FALSE (embeddedPicture ("No_Such_png").isValid());
    EXPECT_EQ (embeddedPictureDecodeCount(), before);
}

TEST (EmbeddedPictures, PreloadFromManyThreadsAtOnceDecodesEachPictureAtMostOnce)
{
    const int before = embeddedPictureDecodeCount();
    std::vector<std::thread> callers;
    // The four threads race. Each holds a preload of the first five names while it requests all
    // seven.
    for (int i = 0; i < 4; ++i)
        callers.emplace_back (
            []
            {
                const EmbeddedPicturePreload preload { "Quor_BG_png", "Quor_BG_SKYBLUE_png", "Quor_BG_BLUE_png",
                                                       "Quor_BG_PURPLE_png", "Quor_SLIDER_png" };
                for (const auto* name : pictureNames)
                    (void) embeddedPicture (name);
            });
    for (auto& caller : callers)
        caller.join();

    // However the threads interleave, at most one decode per picture is allowed, which is 7 here.
    EXPECT_LE (embeddedPictureDecodeCount() - before, static_cast<int> (std::size (pictureNames)));
    for (const auto* name : pictureNames)
        EXPECT_TRUE (embeddedPicture (name).isValid()) << name;
}
