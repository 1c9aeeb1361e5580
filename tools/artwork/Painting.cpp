#include "Artwork.h"

namespace artwork
{
juce::Image makeCanvas (int logicalWidth, int logicalHeight)
{
    // Software image so that the result never depends on a native renderer.
    return juce::Image (juce::Image::ARGB, juce::roundToInt ((float) logicalWidth * kScale),
                        juce::roundToInt ((float) logicalHeight * kScale), true, juce::SoftwareImageType());
}

namespace
{
    // One running-sum box pass over n samples spaced by stride, edges clamped.
    void boxPass (juce::uint8* data, int n, int stride, int radius, std::vector<int>& scratch)
    {
        scratch.resize ((size_t) n);
        for (int i = 0; i < n; ++i)
            scratch[(size_t) i] = data[i * stride];

        const int window = 2 * radius + 1;
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += scratch[(size_t) juce::jlimit (0, n - 1, i)];

        for (int i = 0; i < n; ++i)
        {
            data[i * stride] = (juce::uint8) ((sum + window / 2) / window);
            sum += scratch[(size_t) juce::jmin (n - 1, i + radius + 1)];
            sum -= scratch[(size_t) juce::jmax (0, i - radius)];
        }
    }
} // namespace

void boxBlur (juce::Image& image, int radius, int passes)
{
    if (radius < 1)
        return;

    juce::Image::BitmapData bits (image, juce::Image::BitmapData::readWrite);
    const int w = bits.width, h = bits.height;
    std::vector<int> scratch;

    for (int pass = 0; pass < passes; ++pass)
    {
        for (int c = 0; c < bits.pixelStride; ++c)
        {
            for (int y = 0; y < h; ++y)
                boxPass (bits.getLinePointer (y) + c, w, bits.pixelStride, radius, scratch);
            for (int x = 0; x < w; ++x)
                boxPass (bits.getPixelPointer (x, 0) + c, h, bits.lineStride, radius, scratch);
        }
    }
}

void drawSoftShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float blurRadius,
                     juce::Point<float> offset, juce::Rectangle<int> logicalArea)
{
    // Rendered at full resolution in a private layer, blurred, then laid over the canvas.
    const int margin = (int) std::ceil (blurRadius * 2.0f) + 2;
    auto area = logicalArea.expanded (margin);
    juce::Image layer (juce::Image::ARGB, juce::roundToInt ((float) area.getWidth() * kScale),
                       juce::roundToInt ((float) area.getHeight() * kScale), true, juce::SoftwareImageType());
    {
        juce::Graphics lg (layer);
        lg.addTransform (juce::AffineTransform::scale (kScale));
        lg.setOrigin (-area.getX(), -area.getY());
        lg.setColour (colour);
        lg.fillPath (shape, juce::AffineTransform::translation (offset));
    }
    // Three box passes of radius r approximate a Gaussian with sigma of about r.
    boxBlur (layer, juce::jmax (1, juce::roundToInt (blurRadius * kScale / 1.7f)), 3);

    juce::Graphics::ScopedSaveState save (g);
    g.drawImage (layer, area.toFloat());
}

void addNoise (juce::Image& image, juce::Rectangle<int> pixelArea, float amount, juce::uint32 seed, bool streaked)
{
    pixelArea = pixelArea.getIntersection (image.getBounds());
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::readWrite);
    juce::Random random ((juce::int64) seed);

    for (int y = pixelArea.getY(); y < pixelArea.getBottom(); ++y)
    {
        // Streaks: a slowly drifting per-row offset, as on brushed metal.
        const float rowOffset = streaked ? (random.nextFloat() - 0.5f) * amount * 1.4f : 0.0f;
        for (int x = pixelArea.getX(); x < pixelArea.getRight(); ++x)
        {
            auto* p = reinterpret_cast<juce::PixelARGB*> (bits.getPixelPointer (x, y));
            const float grain = (random.nextFloat() + random.nextFloat() - 1.0f) * amount + rowOffset;
            const int delta = juce::roundToInt (grain);
            if (delta == 0 || p->getAlpha() != 255)
                continue;
            p->setARGB (255, (juce::uint8) juce::jlimit (0, 255, (int) p->getRed() + delta),
                        (juce::uint8) juce::jlimit (0, 255, (int) p->getGreen() + delta),
                        (juce::uint8) juce::jlimit (0, 255, (int) p->getBlue() + delta));
        }
    }
}

void drawTrackedText (juce::Graphics& g, const juce::String& text, const juce::Font& font, float tracking,
                      juce::Rectangle<float> area, juce::Justification justification)
{
    // Tracking is in ems. The trailing space JUCE adds after the last glyph is taken off again
    // so that centred captions stay centred.
    auto f = font.withExtraKerningFactor (tracking);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (f, text, 0.0f, 0.0f);
    const float width = f.getStringWidthFloat (text) - tracking * f.getHeight();

    float x = area.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = area.getCentreX() - width * 0.5f;
    else if (justification.testFlags (juce::Justification::right))
        x = area.getRight() - width;

    // Baseline placed so that the capital height is centred in the area.
    const float capHeight = f.getAscent() * 0.72f;
    float baseline = area.getCentreY() + capHeight * 0.5f;
    if (justification.testFlags (juce::Justification::top))
        baseline = area.getY() + capHeight;
    else if (justification.testFlags (juce::Justification::bottom))
        baseline = area.getBottom();

    glyphs.moveRangeOfGlyphs (0, -1, x, baseline);
    glyphs.draw (g);
}
} // namespace artwork
