/*
 * Checks stackBlur and its per-format routines against referenceBlur, a direct triangle-weighted
 * sum written here, on random images of every format at several sizes and radii. Images are filled
 * by setBytes and read back by bytesOf, which both walk pixels through BitmapData, so both sides
 * see the same channel order and skip line padding. Further tests cover constant images across the
 * whole radius range, the symmetry of a single bright pixel, sections that share a larger image's
 * lines, radius clamping for signed and unsigned radii, and routines handed an image of another
 * format or a null image.
 */
#include "ui/components/StackBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

using namespace quor::ui;

namespace
{
// Unknown or unlisted formats give 0 channels, which makes the byte loops below copy nothing.
int channelsOf (juce::Image::PixelFormat format)
{
    switch (format)
    {
        case juce::Image::ARGB:
            return 4;
        case juce::Image::RGB:
            return 3;
        case juce::Image::SingleChannel:
            return 1;
        case juce::Image::UnknownFormat:
        default:
            return 0;
    }
}

// Any format other than ARGB and RGB is named SingleChannel, UnknownFormat included; the name is
// only used in trace labels.
const char* nameOf (juce::Image::PixelFormat format)
{
    return format == juce::Image::ARGB ? "ARGB" : format == juce::Image::RGB ? "RGB" : "SingleChannel";
}

/** The stored bytes of an image, channel by channel, without the line padding. */
std::vector<uint8_t> bytesOf (const juce::Image& image)
{
    // Reading each pixel through getPixelPointer skips any bytes between lines, so the result
    // holds exactly width * height * channels entries in row order, whatever the image's
    // lineStride.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const int channels = channelsOf (image.getFormat());
    std::vector<uint8_t> bytes;

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            for (int c = 0; c < channels; ++c)
                bytes.push_back (data.getPixelPointer (x, y)[c]);

    return bytes;
}

void setBytes (juce::Image& image, const std::vector<uint8_t>& bytes)
{
    // The vector must hold at least width * height * channels bytes in the order bytesOf produces,
    // because it is indexed without a bounds check.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    const int channels = channelsOf (image.getFormat());
    size_t i = 0;

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            for (int c = 0; c < channels; ++c)
                data.getPixelPointer (x, y)[c] = bytes[i++];
}

/** Random bytes; for ARGB every colour byte is kept at or below its alpha (premultiplied). */
std::vector<uint8_t> randomBytes (juce::Image::PixelFormat format, int width, int height, uint32_t seed)
{
    // A fixed seed makes a given format and size produce the same bytes on every run and in every
    // test that passes that seed.
    std::mt19937 random (seed);
    std::uniform_int_distribution<int> byte (0, 255);
    const int channels = channelsOf (format);
    std::vector<uint8_t> bytes (static_cast<size_t> (width * height * channels));

    for (size_t p = 0; p < bytes.size(); p += static_cast<size_t> (channels))
    {
        for (int c = 0; c < channels; ++c)
            bytes[p + static_cast<size_t> (c)] = static_cast<uint8_t> (byte (random));

        if (format == juce::Image::ARGB)
        {
            // JUCE stores ARGB as B, G, R, A in memory on this platform.
            const uint8_t alpha = bytes[p + 3];
            // Only the three colour bytes are lowered to alpha and alpha itself stays random, so a
            // pixel whose alpha is 0 comes out all zero.
            for (int c = 0; c < 3; ++c)
                bytes[p + static_cast<size_t> (c)] = std::min (bytes[p + static_cast<size_t> (c)], alpha);
        }
    }

    return bytes;
}

/** Divides a weighted sum by (radius + 1) squared as the published tables do. */
uint32_t tableDivide (uint64_t sum, int radius)
{
    // Recomputed from the rule the published tables follow: the smallest multiplier not below
    // 2^shift / (radius + 1)^2, with the largest shift that keeps it at or below 512.
    const uint64_t divisor = static_cast<uint64_t> ((radius + 1) * (radius + 1));
    // For radius 2 the divisor is 9: ceil(2^12 / 9) = 456 fits under 512, while ceil(2^13 / 9) =
    // 911 does not, so the loop stops at shift 12 with multiplier 456.
    int shift = 0;
    while ((((uint64_t) 1 << (shift + 1)) + divisor - 1) / divisor <= 512)
        ++shift;
    const uint64_t multiplier = (((uint64_t) 1 << shift) + divisor - 1) / divisor;
    // For example, a constant 255 at radius 2 sums to 9 * 255 = 2295, and (2295 * 456) >> 12 =
    // 1046520 / 4096 truncates to 255, so the rounded-up multiplier lets a full value survive.
    return static_cast<uint32_t> ((sum * multiplier) >> shift);
}

/** A plain reference: each output is the triangle-weighted sum of its neighbours (edge pixels
    repeated), divided with the tables, first along rows and then along columns. */
std::vector<uint8_t> referenceBlur (std::vector<uint8_t> bytes, int width, int height, int channels, int radius)
{
    // Indexes the tightly packed layout of bytesOf and randomBytes, with channel varying fastest,
    // then x, then y.
    const auto at = [&] (int x, int y, int c) -> uint8_t&
    { return bytes[static_cast<size_t> ((y * width + x) * channels + c)]; };

    for (int y = 0; y < height; ++y)
        for (int c = 0; c < channels; ++c)
        {
            // Each row is copied out first, so every sum reads unblurred values rather than ones
            // already written back during this pass.
            std::vector<uint8_t> line (static_cast<size_t> (width));
            for (int x = 0; x < width; ++x)
                line[static_cast<size_t> (x)] = at (x, y, c);

            for (int x = 0; x < width; ++x)
            {
                uint64_t sum = 0;
                // The weights run 1, 2, ..., radius + 1, ..., 2, 1 and add up to (radius + 1)^2,
                // which tableDivide divides by; clamping the index repeats the edge pixel for
                // positions outside the line.
                for (int k = -radius; k <= radius; ++k)
                    sum += static_cast<uint64_t> (radius + 1 - std::abs (k))
                           * line[static_cast<size_t> (std::clamp (x + k, 0, width - 1))];
                // The row result is truncated to a byte before the column pass reads it, so
                // rounding happens once per pass, not once for a single 2D sum.
                at (x, y, c) = static_cast<uint8_t> (tableDivide (sum, radius));
            }
        }

    // Columns are blurred from the row-blurred bytes, so the order rows-then-columns is part of
    // what stackBlur has to reproduce exactly.
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < channels; ++c)
        {
            std::vector<uint8_t> line (static_cast<size_t> (height));
            for (int y = 0; y < height; ++y)
                line[static_cast<size_t> (y)] = at (x, y, c);

            for (int y = 0; y < height; ++y)
            {
                uint64_t sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += static_cast<uint64_t> (radius + 1 - std::abs (k))
                           * line[static_cast<size_t> (std::clamp (y + k, 0, height - 1))];
                at (x, y, c) = static_cast<uint8_t> (tableDivide (sum, radius));
            }
        }

    return bytes;
}

constexpr juce::Image::PixelFormat allFormats[] = { juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel };
} // namespace

TEST (StackBlur, MatchesThePlainWeightedSumForEverySizeFormatAndRadius)
{
    struct Size
    {
        int width, height;
    };
    // Single pixels and lines, images smaller than the stack and larger than it.
    const Size sizes[] = { { 1, 1 }, { 1, 9 }, { 9, 1 }, { 3, 4 }, { 17, 11 }, { 40, 33 } };
    // 2 and 254 are the radii the clamping tests show as the lowest and highest used; 254 is far
    // wider than every size here, so most taps land on repeated edge pixels.
    const int radii[] = { 2, 3, 7, 20, 254 };
    const uint32_t seed = 20261213;
    // Printing the seed puts it in the test log next to any failure.
    std::cout << "seed " << seed << "\n";

    for (auto format : allFormats)
        for (auto size : sizes)
            for (int radius : radii)
            {
                SCOPED_TRACE (testing::Message()
                              << nameOf (format) << " " << size.width << "x" << size.height << " radius " << radius);
                // Every combination uses the same seed, so the input depends only on format and
                // size.
                const auto input = randomBytes (format, size.width, size.height, seed);
                juce::Image image (format, size.width, size.height, false, juce::SoftwareImageType());
                setBytes (image, input);

                stackBlur (image, radius);

                // Exact byte equality is required, so any difference in rounding, edge handling or
                // pass order fails.
                EXPECT_EQ (bytesOf (image),
                           referenceBlur (input, size.width, size.height, channelsOf (format), radius));
            }
}

TEST (StackBlur, ConstantImageStaysConstantAtEveryRadius)
{
    // A multiplier one too small in a table turns 255 into 254, one too large wraps it to 0.
    for (auto format : allFormats)
        for (int radius = static_cast<int> (stackBlurMinRadius); radius <= static_cast<int> (stackBlurMaxRadius);
             ++radius)
        {
            SCOPED_TRACE (testing::Message() << nameOf (format) << " radius " << radius);
            const int channels = channelsOf (format);
            juce::Image image (format, 6, 5, false, juce::SoftwareImageType());
            std::vector<uint8_t> input;
            // Every pixel gets the same bytes, 37 * (c + 1) for the leading channels and 255 for
            // the last, so ARGB stays premultiplied and a single-channel image is all 255.
            for (int p = 0; p < 30; ++p)
                for (int c = 0; c < channels; ++c)
                    input.push_back (c == channels - 1 ? 255 : static_cast<uint8_t> (37 * (c + 1)));
            setBytes (image, input);

            stackBlur (image, radius);

            // A constant v sums to v * (radius + 1)^2, so only an exact division gives back v;
            // ASSERT stops the test at the first radius that fails.
            ASSERT_EQ (bytesOf (image), input);
        }
}

TEST (StackBlur, ImpulseSpreadsSymmetricallyWithinTheRadius)
{
    constexpr int size = 31;
    constexpr int centre = size / 2;
    constexpr int radius = 6;

    for (auto format : allFormats)
    {
        SCOPED_TRACE (nameOf (format));
        const int channels = channelsOf (format);
        // The true argument clears the image, so only the centre pixel starts non-zero, at 255 in
        // every channel.
        juce::Image image (format, size, size, true, juce::SoftwareImageType());
        {
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
            for (int c = 0; c < channels; ++c)
                data.getPixelPointer (centre, centre)[c] = 255;
        }

        stackBlur (image, radius);

        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        // Only the last stored channel is inspected; the final loop checks that the other channels
        // match it.
        const auto value = [&] (int x, int y) { return data.getPixelPointer (x, y)[channels - 1]; };

        EXPECT_GT (value (centre, centre), 0);

        for (int dy = -centre; dy <= centre; ++dy)
            for (int dx = -centre; dx <= centre; ++dx)
            {
                const auto v = value (centre + dx, centre + dy);
                // Mirroring in x, mirroring in y and swapping x with y must all give the same
                // value, since rows and columns use the same symmetric weights.
                ASSERT_EQ (v, value (centre - dx, centre + dy)) << dx << "," << dy;
                ASSERT_EQ (v, value (centre + dx, centre - dy)) << dx << "," << dy;
                ASSERT_EQ (v, value (centre + dy, centre + dx)) << dx << "," << dy;

                // Each pass spreads a value at most radius pixels, so everything outside the (2 *
                // radius + 1) square stays 0; inside it, values must not grow moving away from the
                // centre along x.
                if (std::abs (dx) > radius || std::abs (dy) > radius)
                    ASSERT_EQ (v, 0) << dx << "," << dy;
                else if (std::abs (dx) < radius)
                    ASSERT_GE (v, value (centre + dx + (dx >= 0 ? 1 : -1), centre + dy)) << dx << "," << dy;
            }

        // Every channel of a pixel is blurred alike.
        for (int c = 0; c < channels; ++c)
            EXPECT_EQ (data.getPixelPointer (centre + 2, centre - 1)[c], value (centre + 2, centre - 1));
    }
}

TEST (StackBlur, SectionOfALargerImageHonoursTheLineStride)
{
    // The section starts away from the origin and is smaller than the 37x25 image in both
    // directions, so pixels of the whole image lie on every side of it.
    const juce::Rectangle<int> section (5, 3, 21, 14);

    for (auto format : allFormats)
    {
        SCOPED_TRACE (nameOf (format));
        const auto input = randomBytes (format, 37, 25, 77);
        juce::Image whole (format, 37, 25, false, juce::SoftwareImageType());
        setBytes (whole, input);

        // alone is an independent copy of the section, while part keeps sharing the whole image's
        // pixel lines.
        auto alone = whole.getClippedImage (section).createCopy();
        auto part = whole.getClippedImage (section);
        {
            const juce::Image::BitmapData data (part, juce::Image::BitmapData::readOnly);
            // This checks the premise of the test: part's lines are longer than its pixels, so a
            // blur that assumed tight packing would touch the wrong bytes.
            ASSERT_GT (data.lineStride, data.width * data.pixelStride);
        }

        stackBlur (part, 5);
        stackBlur (alone, 5);

        // Equal results also show that the blur treats the section's border as the image edge and
        // reads nothing beyond it.
        EXPECT_EQ (bytesOf (part), bytesOf (alone));

        // Nothing outside the section moved.
        const auto after = bytesOf (whole);
        const int channels = channelsOf (format);
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 37; ++x)
                if (! section.contains (x, y))
                    for (int c = 0; c < channels; ++c)
                    {
                        // bytesOf packs the whole image without padding, so this index matches its
                        // layout and that of input.
                        const auto i = static_cast<size_t> ((y * 37 + x) * channels + c);
                        ASSERT_EQ (after[i], input[i]) << x << "," << y;
                    }
    }
}

TEST (StackBlur, RadiiOutsideTheTablesAreClamped)
{
    struct Case
    {
        unsigned asked, used;
    };
    // Unsigned radii below 2 are raised to 2, and those above 254 are lowered to 254, including
    // 255 just past the top.
    const Case cases[] = { { 0, 2 }, { 1, 2 }, { 255, 254 }, { 300, 254 }, { 100000, 254 } };
    const auto input = randomBytes (juce::Image::ARGB, 30, 20, 5);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.asked);
        juce::Image asked (juce::Image::ARGB, 30, 20, false, juce::SoftwareImageType());
        juce::Image used (juce::Image::ARGB, 30, 20, false, juce::SoftwareImageType());
        setBytes (asked, input);
        setBytes (used, input);

        // The result is compared with a blur at the used radius rather than with the reference, so
        // this checks only that the clamp happens.
        stackBlurARGB (asked, c.asked);
        stackBlurARGB (used, c.used);

        EXPECT_EQ (bytesOf (asked), bytesOf (used));
    }
}

TEST (StackBlur, TheFormatSwitchClampsASignedRadiusBeforeConvertingIt)
{
    struct Case
    {
        int asked, used;
    };
    // A negative radius converted first would wrap to a huge one and blur at 254.
    const Case cases[] = { { -300, 2 }, { -1, 2 }, { 0, 2 }, { 1, 2 }, { 255, 254 }, { 100000, 254 } };

    for (auto format : allFormats)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << nameOf (format) << " radius " << c.asked);
            const auto input = randomBytes (format, 9, 7, 31);
            juce::Image image (format, 9, 7, false, juce::SoftwareImageType());
            setBytes (image, input);

            // Unlike the unsigned test, the result is checked against referenceBlur at the clamped
            // radius.
            stackBlur (image, c.asked);

            EXPECT_EQ (bytesOf (image), referenceBlur (input, 9, 7, channelsOf (format), c.used));
        }

    juce::Image invalid;
    stackBlur (invalid, 4); // no crash on a null image
}

TEST (StackBlur, ARoutineLeavesAnImageOfAnotherFormatAlone)
{
    const auto input = randomBytes (juce::Image::ARGB, 12, 12, 9);
    juce::Image image (juce::Image::ARGB, 12, 12, false, juce::SoftwareImageType());
    setBytes (image, input);

    // Each per-format routine must leave an image of a different format untouched, byte for byte.
    stackBlurRGB (image, 4);
    stackBlurSingleChannel (image, 4);

    EXPECT_EQ (bytesOf (image), input);

    juce::Image invalid;
    stackBlurARGB (invalid, 4); // no crash on a null image
}
