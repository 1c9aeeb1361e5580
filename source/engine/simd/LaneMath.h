#pragma once

#include "engine/EngineMath.h"
#include "engine/simd/Lanes.h"

namespace quor::simd
{
/** fastLog2 of four floats at once: the same float operations in the same order, so every lane
    gives the scalar result bit for bit. Returns false, leaving `log2` alone, when a lane holds zero,
    a subnormal, inf or NaN: the scalar form takes the library's way there. */
inline QUOR_ALWAYS_INLINE bool log2Four (FourLanes x, FourLanes& log2) noexcept
{
    using namespace native;
    const Ints bits = bitsOf (x.v);
    const Ints exponentField = bitAndInt (shiftRight<23> (bits), fillInt (0xff));
    if (anyBitSet (bitOrInt (equalInt (exponentField, zeroInt()), equalInt (exponentField, fillInt (0xff)))))
        return false;

    // Mantissa in [0.5, 1) and exponent as frexp splits a normal number.
    const FourLanes e (toFloat (subInt (exponentField, fillInt (126))));
    const FourLanes m (
        floatsOf (bitOrInt (bitAndInt (bits, fillInt (static_cast<std::int32_t> (0x807fffffu))), fillInt (126 << 23))));
    log2 = log2OfMantissa (m - FourLanes::broadcast (1.0f)) + e;
    return true;
}

/** fastDb of four floats at once, bit for bit; false under the same condition as log2Four. */
inline QUOR_ALWAYS_INLINE bool dbFour (FourLanes x, FourLanes& db) noexcept
{
    FourLanes log2;
    if (! log2Four (max (x, FourLanes::broadcast (levelFloor)), log2))
        return false;
    db = FourLanes::broadcast (dbPerLog2) * log2;
    return true;
}

/** fastExp2 of four floats at once, bit for bit. */
inline QUOR_ALWAYS_INLINE FourLanes exp2Four (FourLanes x) noexcept
{
    using namespace native;
    x = max (x, FourLanes::broadcast (-126.0f));
    Ints whole = truncateToInt (x.v);
    // One less where the truncation went up: the mask is -1 there.
    whole = addInt (whole, bitsOf (greater (toFloat (whole), x.v)));
    const FourLanes fraction = x - FourLanes (toFloat (whole));
    const FourLanes scale (floatsOf (shiftLeft<23> (addInt (whole, fillInt (127)))));
    return padeExp (fraction * FourLanes::broadcast (lnTwo)) * scale;
}

/** fastDbToGain of four floats at once, bit for bit. */
inline QUOR_ALWAYS_INLINE FourLanes dbToGainFour (FourLanes db) noexcept
{
    return exp2Four (db * FourLanes::broadcast (log2TenOver20));
}
} // namespace quor::simd
