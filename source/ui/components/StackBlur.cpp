/*
 * Blurs JUCE images in place with the integer Stack Blur: a triangular-weighted running average
 * taken in one pass over every row, then one over every column. blurLine keeps a ring of the 2 *
 * radius + 1 samples under the window plus three running sums, so each output costs a fixed number
 * of additions whatever the radius. The public entry points check the pixel format, clamp the
 * radius and hand the bitmap to blurLine one byte channel at a time.
 */
#include "StackBlur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quor::ui
{
namespace
{
    // The published Stack Blur tables, indexed by radius: (sum * multiplier) >> shift divides a
    // weighted sum by (radius + 1) squared, the sum of the stack's weights.
    constexpr uint16_t multiplierTable[255] = {
        512, 512, 456, 512, 328, 456, 335, 512, 405, 328, 271, 456, 388, 335, 292, 512, 454, 405, 364, 328, 298, 271,
        496, 456, 420, 388, 360, 335, 312, 292, 273, 512, 482, 454, 428, 405, 383, 364, 345, 328, 312, 298, 284, 271,
        259, 496, 475, 456, 437, 420, 404, 388, 374, 360, 347, 335, 323, 312, 302, 292, 282, 273, 265, 512, 497, 482,
        468, 454, 441, 428, 417, 405, 394, 383, 373, 364, 354, 345, 337, 328, 320, 312, 305, 298, 291, 284, 278, 271,
        265, 259, 507, 496, 485, 475, 465, 456, 446, 437, 428, 420, 412, 404, 396, 388, 381, 374, 367, 360, 354, 347,
        341, 335, 329, 323, 318, 312, 307, 302, 297, 292, 287, 282, 278, 273, 269, 265, 261, 512, 505, 497, 489, 482,
        475, 468, 461, 454, 447, 441, 435, 428, 422, 417, 411, 405, 399, 394, 389, 383, 378, 373, 368, 364, 359, 354,
        350, 345, 341, 337, 332, 328, 324, 320, 316, 312, 309, 305, 301, 298, 294, 291, 287, 284, 281, 278, 274, 271,
        268, 265, 262, 259, 257, 507, 501, 496, 491, 485, 480, 475, 470, 465, 460, 456, 451, 446, 442, 437, 433, 428,
        424, 420, 416, 412, 408, 404, 400, 396, 392, 388, 385, 381, 377, 374, 370, 367, 363, 360, 357, 354, 350, 347,
        344, 341, 338, 335, 332, 329, 326, 323, 320, 318, 315, 312, 310, 307, 304, 302, 299, 297, 294, 292, 289, 287,
        285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259,
    };

    constexpr uint8_t shiftTable[255] = {
        9,  11, 12, 13, 13, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17, 17, 17, 17, 17, 17, 17, 18, 18, 18, 18,
        18, 18, 18, 18, 18, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 20, 20,
        20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
        21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
        22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 23, 23, 23,
        23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
        23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    };

    /** One pass of the blur along `count` samples of every channel, `step` bytes apart. The
        stack needs 2 * radius + 1 entries. Reads stay ahead of writes, so it works in place. */
    void blurLine (uint8_t* first, int count, int step, int channels, int radius, std::vector<uint32_t>& stack)
    {
        // This is the window length. Its weights run 1..radius+1..1 and add up to (radius + 1)
        // squared; at radius 2, 1+2+3+2+1 = 9.
        const int div = 2 * radius + 1;
        const int last = count - 1;
        // Held as 64-bit so that sum * multiplier is computed in 64 bits, because sum alone can
        // reach 255 * (radius + 1) squared.
        const uint64_t multiplier = multiplierTable[radius];
        const int shift = shiftTable[radius];

        for (int c = 0; c < channels; ++c)
        {
            uint8_t* const base = first + c;
            const auto sample = [base, step] (int i)
            { return static_cast<uint32_t> (base[static_cast<ptrdiff_t> (i) * step]); };

            // sum is the weighted total of the window. sumOut holds the left half and the centre,
            // whose weights fall by one per step, and sumIn holds the right half, whose weights
            // rise by one.
            uint32_t sum = 0, sumIn = 0, sumOut = 0;

            // Left half and centre: the edge pixel repeated, weights 1 to radius + 1.
            const uint32_t edge = sample (0);
            for (int i = 0; i <= radius; ++i)
            {
                stack[static_cast<size_t> (i)] = edge;
                sum += edge * static_cast<uint32_t> (i + 1);
                sumOut += edge;
            }

            // Right half: weights radius down to 1, the last pixel repeated past the end.
            for (int i = 1; i <= radius; ++i)
            {
                const uint32_t v = sample (std::min (i, last));
                stack[static_cast<size_t> (i + radius)] = v;
                sum += v * static_cast<uint32_t> (radius + 1 - i);
                sumIn += v;
            }

            // The stack is a ring, and at the start index radius holds the centre sample.
            int stackPointer = radius;

            for (int x = 0; x < count; ++x)
            {
                // The table multiply and shift divide sum by (radius + 1) squared: a flat line of
                // 10s at radius 2 has sum 90 and writes 10.
                base[static_cast<ptrdiff_t> (x) * step] = static_cast<uint8_t> ((sum * multiplier) >> shift);

                // Every weight on the falling side drops by one, so the leftmost sample, which had
                // weight 1, leaves the total entirely.
                sum -= sumOut;

                // The leftmost sample sits radius slots behind the centre in the ring, and its
                // slot is reused for the incoming sample.
                int oldest = stackPointer + div - radius;
                if (oldest >= div)
                    oldest -= div;

                sumOut -= stack[static_cast<size_t> (oldest)];

                // Past the end the last pixel repeats, matching the edge padding at the start.
                const uint32_t incoming = sample (std::min (x + radius + 1, last));
                stack[static_cast<size_t> (oldest)] = incoming;
                sumIn += incoming;
                // Every weight on the rising side goes up by one, and the new sample enters at
                // weight 1.
                sum += sumIn;

                if (++stackPointer >= div)
                    stackPointer = 0;

                // The sample that becomes the centre moves from the rising side to the falling
                // side.
                const uint32_t centre = stack[static_cast<size_t> (stackPointer)];
                sumOut += centre;
                sumIn -= centre;
            }
        }
    }

    void blurInPlace (juce::Image& image, juce::Image::PixelFormat expectedFormat, int channels, unsigned radius)
    {
        if (! image.isValid() || image.getFormat() != expectedFormat)
            return;

        // The stack is sized for the clamped radius and reused for every line of both passes.
        const int r = static_cast<int> (std::clamp (radius, stackBlurMinRadius, stackBlurMaxRadius));
        std::vector<uint32_t> stack (static_cast<size_t> ((2 * r + 1)));

        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

        if (data.width <= 0 || data.height <= 0)
            return;

        // First a horizontal pass over every row, with neighbours pixelStride bytes apart. Then a
        // vertical pass over every column, lineStride apart, which blurs the already blurred rows
        // into a two-dimensional result.
        for (int y = 0; y < data.height; ++y)
            blurLine (data.getLinePointer (y), data.width, data.pixelStride, channels, r, stack);

        for (int x = 0; x < data.width; ++x)
            blurLine (data.getPixelPointer (x, 0), data.height, data.lineStride, channels, r, stack);
    }
} // namespace

void stackBlurSingleChannel (juce::Image& image, unsigned radius)
{
    blurInPlace (image, juce::Image::SingleChannel, 1, radius);
}

void stackBlurRGB (juce::Image& image, unsigned radius) { blurInPlace (image, juce::Image::RGB, 3, radius); }

void stackBlurARGB (juce::Image& image, unsigned radius) { blurInPlace (image, juce::Image::ARGB, 4, radius); }

void stackBlur (juce::Image& image, int radius)
{
    // Clamped while signed: a negative radius must not turn into a huge unsigned one.
    const auto r = static_cast<unsigned> (
        std::clamp (radius, static_cast<int> (stackBlurMinRadius), static_cast<int> (stackBlurMaxRadius)));

    // Each routine checks the format again, so calling one directly with a mismatched image does
    // nothing.
    switch (image.getFormat())
    {
        case juce::Image::RGB:
            stackBlurRGB (image, r);
            break;
        case juce::Image::ARGB:
            stackBlurARGB (image, r);
            break;
        case juce::Image::SingleChannel:
            stackBlurSingleChannel (image, r);
            break;
        case juce::Image::UnknownFormat:
        default:
            break;
    }
}
} // namespace quor::ui
