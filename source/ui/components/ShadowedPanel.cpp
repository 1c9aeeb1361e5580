/*
 * Draws soft-shadowed rounded panels. Each shadow layer is a blurred image of the grown panel
 * shape, rendered once per shape key into a process-wide map and afterwards only drawn.
 * drawShadowedPanel clips to the panel, stacks the layers, then paints the body gradient, a fading
 * top highlight, a bottom shade and the outline. References into the map stay valid because
 * entries are never erased.
 */
#include "ShadowedPanel.h"

#include "StackBlur.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace quor::ui
{
namespace
{
    struct ShadowKey
    {
        int width;
        int height;
        // The radius is stored in hundredths so keys compare exactly: 12.496 and 12.504 both round
        // to 1250 and share one image.
        long cornerHundredths;
        int blur;
        juce::uint32 argb;

        bool operator<(const ShadowKey& other) const noexcept
        {
            return std::tie (width, height, cornerHundredths, blur, argb)
                   < std::tie (other.width, other.height, other.cornerHundredths, other.blur, other.argb);
        }
    };

    // Never cleared: the number of distinct panel shapes the interface draws is small, and
    // references handed out must stay valid.
    std::map<ShadowKey, juce::Image>& shadowCache()
    {
        static std::map<ShadowKey, juce::Image> cache;
        return cache;
    }

    int roundedToInt (float value) noexcept { return static_cast<int> (std::lround (value)); }
} // namespace

// Two blur radii on each side plus 6 pixels, so the blur's tails fit inside the image: blur 8
// gives a margin of 22, so a 100 x 40 shape gets a 144 x 84 image.
int shadowImageMargin (int blurRadius) noexcept { return std::max (2 * blurRadius + 6, 6); }

juce::Image renderShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    const int margin = shadowImageMargin (blurRadius);
    juce::Image image (juce::Image::ARGB, width + 2 * margin, height + 2 * margin, true, juce::SoftwareImageType());

    {
        // The context must be gone before the blur reads the pixels.
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle (juce::Rectangle<float> (static_cast<float> (margin), static_cast<float> (margin),
                                                        static_cast<float> (width), static_cast<float> (height)),
                                cornerRadius);
    }

    if (image.getWidth() > 0 && image.getHeight() > 0 && blurRadius > 0)
        stackBlur (image, blurRadius);

    return image;
}

const juce::Image& getShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    const int w = std::max (width, 1);
    const int h = std::max (height, 1);
    // The blur is raised to the smallest radius before keying, so radii 0, 1 and 2 map to one
    // entry.
    const int blur = std::max (blurRadius, 2);
    const ShadowKey key { w, h, std::lround (cornerRadius * 100.0f), blur, colour.getARGB() };

    auto& cache = shadowCache();
    const auto found = cache.find (key);

    if (found != cache.end())
        return found->second;

    return cache.emplace (key, renderShadowImage (w, h, cornerRadius, colour, blur)).first->second;
}

std::size_t shadowImageCacheSize() { return shadowCache().size(); }

void drawPanelShadowLayer (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius,
                           const PanelStyle::ShadowLayer& layer)
{
    if (layer.colour.getAlpha() == 0)
        return;

    const int blur = std::max (layer.blurRadius, 2);
    // The panel is grown by the spread on every side and rounded to whole pixels, and stays at
    // least 1 wide even when a negative spread eats it: bounds of 100 x 40 with spread 2 give 104
    // x 44.
    const int shapeWidth = std::max (roundedToInt (std::max (bounds.getWidth() + 2.0f * layer.spread, 0.0f)), 1);
    const int shapeHeight = std::max (roundedToInt (std::max (bounds.getHeight() + 2.0f * layer.spread, 0.0f)), 1);

    const auto& image = getShadowImage (shapeWidth, shapeHeight, cornerRadius, layer.colour, blur);
    const int margin = shadowImageMargin (blur);

    if (! image.isValid() || g.isClipEmpty())
        return;

    // The image carries the layer's colour; drawn at full opacity rather than as a mask of the
    // context's brush, so the tinted layer of a coloured style keeps its tint.
    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    // The shape sits margin pixels inside the image, so the origin moves back by the margin to
    // line the shape up with bounds minus spread, shifted down by offsetY.
    g.drawImageAt (image, roundedToInt (bounds.getX() - layer.spread) - margin,
                   roundedToInt (bounds.getY() - layer.spread + layer.offsetY) - margin, false);
}

void drawShadowedPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style)
{
    const float r = style.cornerRadius;
    const float x = bounds.getX();
    const float y = bounds.getY();
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();

    juce::Path shape;
    shape.addRoundedRectangle (bounds, r);

    const juce::Graphics::ScopedSaveState state (g);
    // The shadows are drawn after this clip, so only the parts that fall inside the panel's
    // rounded outline show.
    g.reduceClipRegion (shape);

    for (const auto& layer : style.shadows)
        drawPanelShadowLayer (g, bounds, r, layer);

    if (w <= 0.0f || h <= 0.0f)
        return;

    g.setGradientFill (juce::ColourGradient (style.fillTop, x, y, style.fillBottom, x, y + h, false));
    g.fillPath (shape);

    const float ix = x + 1.5f;
    const float iy = y + 1.5f;
    const float iw = std::max (w - 3.0f, 0.0f);
    const float ih = std::max (h - 3.0f, 0.0f);
    const float cx = ix + iw / 2.0f;

    // Each band is a fraction of the full height, capped at the inset height. With h = 40 the
    // inset height is 37, the top band 18.4 and the bottom band 20.8, so the two overlap by 2.2
    // pixels in the middle.
    const float topBand = std::min (ih, 0.46f * h);
    if (topBand > 0.0f && iw > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (style.topHighlight, cx, iy, style.topHighlight.withAlpha (0.0f), cx,
                                                 iy + topBand, false));
        g.fillRect (juce::Rectangle<float> (ix, iy, iw, topBand));
    }

    const float bottomBand = std::min (ih, 0.52f * h);
    if (bottomBand > 0.0f && iw > 0.0f)
    {
        const float by = iy + ih - bottomBand;
        g.setGradientFill (juce::ColourGradient (style.bottomShade.withAlpha (0.0f), cx, by, style.bottomShade, cx,
                                                 by + bottomBand, false));
        g.fillRect (juce::Rectangle<float> (ix, by, iw, bottomBand));
    }

    g.setColour (style.outline);
    // Stroked on a rectangle inset half a pixel and one pixel smaller, with the panel's corner
    // radius.
    g.drawRoundedRectangle (
        juce::Rectangle<float> (x + 0.5f, y + 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f)), r,
        style.outlineThickness);
}
} // namespace quor::ui
