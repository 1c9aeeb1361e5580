/*
 * Checks the bundled PNG artwork loaded from QUOR_IMAGES_DIR. Each entry in the pictures table
 * runs through the parameterised tests: the raw header must declare its listed size as 8-bit RGBA
 * and decode to the same size, then transparency is checked by role. A separate test samples the
 * three background variants against the base picture and requires most sampled pixels to differ.
 * Test names come from each file name up to its first dot.
 */
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Selects the transparency rule that TransparencySuitsItsRole applies.
enum class Role
{
    background,
    knob,
    thumb
};

// Width and height are the expected full pixel size of the file.
struct Picture
{
    const char* fileName;
    int width, height;
    Role role;
};

// The editor draws these at half size; the knobs are rotated whole about their centres.
const Picture pictures[] = {
    { "Quor_BG.png", 1664, 960, Role::background },      { "Quor_BG_SKYBLUE.png", 1664, 960, Role::background },
    { "Quor_BG_BLUE.png", 1664, 960, Role::background }, { "Quor_BG_PURPLE.png", 1664, 960, Role::background },
    { "Quor_KNOB_BLUE.png", 224, 224, Role::knob },      { "Quor_KNOB_WHITR.png", 128, 128, Role::knob },
    { "Quor_SLIDER.png", 80, 48, Role::thumb },
};

juce::MemoryBlock readPicture (const char* fileName)
{
    juce::MemoryBlock data;
    // A missing file leaves the block empty, which the size assertion reports as missing or
    // truncated.
    juce::File (QUOR_IMAGES_DIR).getChildFile (fileName).loadFileAsData (data);
    return data;
}

juce::Image decode (const juce::MemoryBlock& data)
{
    juce::MemoryInputStream in (data, false);
    juce::PNGImageFormat png;
    return png.decodeImage (in);
}

juce::uint32 bigEndian32 (const juce::uint8* p)
{
    // PNG stores its header integers most significant byte first.
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}

class ArtworkTest : public ::testing::TestWithParam<Picture>
{
};

TEST_P (ArtworkTest, IsAnEightBitRgbaPngOfItsSize)
{
    const auto& picture = GetParam();
    const auto data = readPicture (picture.fileName);
    // 33 bytes is the 8-byte signature plus the whole IHDR chunk: 4 length, 4 type, 13 data and 4
    // CRC.
    ASSERT_GE (data.getSize(), 33u) << "missing or truncated";

    // Signature, then the IHDR chunk: width, height, bit depth, colour type (6 = RGBA).
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    ASSERT_EQ (std::memcmp (bytes, signature, sizeof (signature)), 0);
    // The type follows the signature and the 4-byte length at offset 8. Width is at 16, height at
    // 20, then bit depth at 24 and colour type at 25.
    ASSERT_EQ (std::memcmp (bytes + 12, "IHDR", 4), 0);
    EXPECT_EQ (bigEndian32 (bytes + 16), (juce::uint32) picture.width);
    EXPECT_EQ (bigEndian32 (bytes + 20), (juce::uint32) picture.height);
    EXPECT_EQ (bytes[24], 8);
    EXPECT_EQ (bytes[25], 6);

    const auto image = decode (data);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), picture.width);
    EXPECT_EQ (image.getHeight(), picture.height);
    EXPECT_TRUE (image.hasAlphaChannel());
}

TEST_P (ArtworkTest, TransparencySuitsItsRole)
{
    const auto& picture = GetParam();
    const auto image = decode (readPicture (picture.fileName));
    ASSERT_TRUE (image.isValid());
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    const int w = image.getWidth(), h = image.getHeight();

    switch (picture.role)
    {
        case Role::background:
        {
            // A hole would let the base picture show through a faded-in variant.
            int transparent = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    transparent += bits.getPixelColour (x, y).getAlpha() != 255 ? 1 : 0;
            EXPECT_EQ (transparent, 0);
            break;
        }
        case Role::knob:
        {
            // Whatever the rotation, nothing may reach beyond the inscribed circle, and the visible
            // part must be centred so that the knob turns on the spot.
            const float centre = (float) w * 0.5f;
            // Extremes start out of range so the first visible pixel sets them; maxX still at -1
            // afterwards means nothing was visible.
            int outside = 0, minX = w, maxX = -1, minY = h, maxY = -1;
            for (int y = 0; y < h; ++y)
            {
                for (int x = 0; x < w; ++x)
                {
                    if (bits.getPixelColour (x, y).getAlpha() == 0)
                        continue;
                    // Distances are measured from pixel centres, using the width's half as both
                    // centre and radius. A 224 by 224 knob thus allows pixels within radius 112 of
                    // (112, 112).
                    const float dx = (float) x + 0.5f - centre, dy = (float) y + 0.5f - centre;
                    outside += std::sqrt (dx * dx + dy * dy) > centre ? 1 : 0;
                    minX = std::min (minX, x), maxX = std::max (maxX, x);
                    minY = std::min (minY, y), maxY = std::max (maxY, y);
                }
            }
            EXPECT_EQ (outside, 0);
            ASSERT_GE (maxX, 0) << "empty picture";
            // The midpoint of the visible box must sit within a pixel of the centre. For example,
            // columns 10 to 213 give (10 + 213 + 1) / 2 = 112.
            EXPECT_NEAR ((float) (minX + maxX + 1) * 0.5f, centre, 1.0f);
            EXPECT_NEAR ((float) (minY + maxY + 1) * 0.5f, centre, 1.0f);
            EXPECT_EQ (bits.getPixelColour (w / 2, h / 2).getAlpha(), 255);
            break;
        }
        case Role::thumb:
            // A thumb must have fully transparent corners and an opaque centre.
            for (auto [x, y] :
                 { std::pair { 0, 0 }, std::pair { w - 1, 0 }, std::pair { 0, h - 1 }, std::pair { w - 1, h - 1 } })
                EXPECT_EQ (bits.getPixelColour (x, y).getAlpha(), 0) << "corner " << x << "," << y;
            EXPECT_EQ (bits.getPixelColour (w / 2, h / 2).getAlpha(), 255);
            break;
    }
}

TEST (ArtworkVariants, EachCompressorTypeHasItsOwnBackground)
{
    // The variants are faded over the base; one identical to it would make a type change invisible.
    const auto base = decode (readPicture ("Quor_BG.png"));
    ASSERT_TRUE (base.isValid());
    for (const char* name : { "Quor_BG_SKYBLUE.png", "Quor_BG_BLUE.png", "Quor_BG_PURPLE.png" })
    {
        SCOPED_TRACE (name);
        const auto variant = decode (readPicture (name));
        ASSERT_TRUE (variant.isValid());
        ASSERT_EQ (variant.getBounds(), base.getBounds());

        int differing = 0, samples = 0;
        // Sampling every seventh pixel on both axes keeps the full-size comparison cheap; more
        // than half of the samples must differ.
        for (int y = 0; y < base.getHeight(); y += 7)
            for (int x = 0; x < base.getWidth(); x += 7, ++samples)
                differing += base.getPixelAt (x, y) != variant.getPixelAt (x, y) ? 1 : 0;
        EXPECT_GT (differing, samples / 2);
    }
}

INSTANTIATE_TEST_SUITE_P (Pictures, ArtworkTest, ::testing::ValuesIn (pictures),
                          [] (const ::testing::TestParamInfo<Picture>& info)
                          {
                              // createLegalFileName and the cut at the dot give names such as
                              // Quor_BG, which gtest accepts as test names.
                              return juce::File::createLegalFileName (info.param.fileName)
                                  .upToFirstOccurrenceOf (".", false, false)
                                  .toStdString();
                          });
} // namespace
