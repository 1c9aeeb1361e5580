#pragma once

#include "engine/simd/LaneMath.h"

namespace quor
{
// Kept for the stages not yet moved onto the layer.
inline bool fastLog2Four (simd::native::Floats x, simd::native::Floats& log2) noexcept
{
    simd::FourLanes result;
    if (! simd::log2Four (simd::FourLanes (x), result))
        return false;
    log2 = result.v;
    return true;
}

// Kept for the stages not yet moved onto the layer.
inline bool fastDbFour (simd::native::Floats x, simd::native::Floats& db) noexcept
{
    simd::FourLanes result;
    if (! simd::dbFour (simd::FourLanes (x), result))
        return false;
    db = result.v;
    return true;
}
} // namespace quor
