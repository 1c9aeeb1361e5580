#pragma once

#include "engine/simd/Native.h"

#include <type_traits>

namespace quor::simd
{
/** Floats computed side by side: four lanes, of which a StereoPair uses the first two (left and
    right). Every operation gives per lane exactly what the same float operation gives on its own;
    min and max choose as std::min and std::max do, so code written with lanes produces the same
    samples as code written per sample. */
template <int numLanes>
class Lanes
{
    static_assert (numLanes == 2 || numLanes == 4);

    template <int n>
    using OnlyFor = std::enable_if_t<n == numLanes, int>;

public:
    native::Floats v;

    Lanes() noexcept
        : v (native::zero())
    {
    }
    explicit Lanes (native::Floats value) noexcept
        : v (value)
    {
    }
    template <int n = 2, OnlyFor<n> = 0>
    Lanes (float left, float right) noexcept
        : v (native::lanes (left, right, 0.0f, 0.0f))
    {
    }
    template <int n = 4, OnlyFor<n> = 0>
    Lanes (float a, float b, float c, float d) noexcept
        : v (native::lanes (a, b, c, d))
    {
    }

    /** x in every lane. */
    static Lanes broadcast (float x) noexcept { return Lanes (native::fill (x)); }
    template <int n = 2, OnlyFor<n> = 0>
    static Lanes both (float x) noexcept
    {
        return broadcast (x);
    }

    float first() const noexcept { return native::first (v); }
    template <int n = 2, OnlyFor<n> = 0>
    float left() const noexcept
    {
        return native::first (v);
    }
    template <int n = 2, OnlyFor<n> = 0>
    float right() const noexcept
    {
        return native::second (v);
    }

    friend Lanes operator+ (Lanes a, Lanes b) noexcept { return Lanes (native::add (a.v, b.v)); }
    friend Lanes operator- (Lanes a, Lanes b) noexcept { return Lanes (native::sub (a.v, b.v)); }
    friend Lanes operator* (Lanes a, Lanes b) noexcept { return Lanes (native::mul (a.v, b.v)); }
    friend Lanes operator/ (Lanes a, Lanes b) noexcept { return Lanes (native::div (a.v, b.v)); }
    /** The sign flipped, as unary minus on a float. */
    friend Lanes operator- (Lanes a) noexcept { return Lanes (native::bitXor (a.v, native::fill (-0.0f))); }

    /** std::min (a, b) per lane: (b < a) ? b : a. */
    friend Lanes min (Lanes a, Lanes b) noexcept { return Lanes (native::min (b.v, a.v)); }
    /** std::max (a, b) per lane: (a < b) ? b : a. */
    friend Lanes max (Lanes a, Lanes b) noexcept { return Lanes (native::max (b.v, a.v)); }
    friend Lanes abs (Lanes a) noexcept { return Lanes (native::bitAndNot (native::fill (-0.0f), a.v)); }
    friend Lanes sqrt (Lanes a) noexcept { return Lanes (native::sqrt (a.v)); }

    /** Per lane true or false, from one of the comparisons below. */
    struct Mask
    {
        native::Floats m;

        friend Mask operator|| (Mask a, Mask b) noexcept { return { native::bitOr (a.m, b.m) }; }
        friend Mask operator&& (Mask a, Mask b) noexcept { return { native::bitAnd (a.m, b.m) }; }
    };
    friend Mask operator<(Lanes a, Lanes b) noexcept { return { native::less (a.v, b.v) }; }
    friend Mask operator> (Lanes a, Lanes b) noexcept { return { native::greater (a.v, b.v) }; }
    friend Mask operator<= (Lanes a, Lanes b) noexcept { return { native::lessOrEqual (a.v, b.v) }; }
    friend Mask operator>= (Lanes a, Lanes b) noexcept { return { native::greaterOrEqual (a.v, b.v) }; }
    friend Mask operator== (Lanes a, Lanes b) noexcept { return { native::equal (a.v, b.v) }; }
    /** True where a != b, NaN included, as != on floats. */
    friend Mask operator!= (Lanes a, Lanes b) noexcept { return { native::notEqual (a.v, b.v) }; }

    /** Per lane: condition ? a : b. */
    friend Lanes select (Mask c, Lanes a, Lanes b) noexcept
    {
        return Lanes (native::bitOr (native::bitAnd (c.m, a.v), native::bitAndNot (c.m, b.v)));
    }
    /** Per lane: condition ? a : +0. */
    friend Lanes selectOrZero (Mask c, Lanes a) noexcept { return Lanes (native::bitAnd (c.m, a.v)); }

    /** Whether the condition holds in every used lane, or in any. */
    friend bool all (Mask c) noexcept { return (native::laneBits (c.m) & usedBits) == usedBits; }
    friend bool any (Mask c) noexcept { return (native::laneBits (c.m) & usedBits) != 0; }

private:
    static constexpr int usedBits = (1 << numLanes) - 1;
};

using FourLanes = Lanes<4>;

/** The choices of Lanes for one float, so that one formula can serve both. */
inline float select (bool c, float a, float b) noexcept { return c ? a : b; }
inline float selectOrZero (bool c, float a) noexcept { return c ? a : 0.0f; }

/** `x` in every lane of the lane type T, or `x` itself for a float: lets one formula serve both. */
template <typename T>
inline T fill (float x) noexcept
{
    return T::broadcast (x);
}
template <>
inline float fill<float> (float x) noexcept
{
    return x;
}

/** Four floats in a row, unaligned. */
inline FourLanes loadLanes (const float* p) noexcept { return FourLanes (native::load (p)); }
inline void storeLanes (float* p, FourLanes x) noexcept { native::store (p, x.v); }
/** The same, at a 16-byte aligned address. */
inline FourLanes loadAlignedLanes (const float* p) noexcept { return FourLanes (native::loadAligned (p)); }
inline void storeAlignedLanes (float* p, FourLanes x) noexcept { native::storeAligned (p, x.v); }

/** Up to four floats in a row; missing ones read as 0 and are not written. */
inline FourLanes loadLanes (const float* p, int count) noexcept
{
    if (count >= 4)
        return loadLanes (p);
    alignas (16) float lanes[4] { 0.0f, 0.0f, 0.0f, 0.0f };
    for (int k = 0; k < count; ++k)
        lanes[k] = p[k];
    return loadAlignedLanes (lanes);
}
inline void storeLanes (float* p, FourLanes x, int count) noexcept
{
    if (count >= 4)
    {
        storeLanes (p, x);
        return;
    }
    alignas (16) float lanes[4];
    storeAlignedLanes (lanes, x);
    for (int k = 0; k < count; ++k)
        p[k] = lanes[k];
}

/** The halves of four lanes as pairs, and two pairs as four lanes. */
inline Lanes<2> lowerPair (FourLanes x) noexcept { return Lanes<2> (x.v); }
inline Lanes<2> upperPair (FourLanes x) noexcept { return Lanes<2> (native::upperHalfDown (x.v)); }
inline FourLanes joinPairs (Lanes<2> lower, Lanes<2> upper) noexcept
{
    return FourLanes (native::lowHalves (lower.v, upper.v));
}
/** A pair as four lanes, the upper two as they happen to be. */
inline FourLanes widen (Lanes<2> x) noexcept { return FourLanes (x.v); }
/** { a, a, b, b }: one value for each pair. */
inline FourLanes pairsOf (float a, float b) noexcept { return FourLanes (native::lanes (a, a, b, b)); }

/** Frames of two channels: { l0, r0, l1, r1 } and { l2, r2, l3, r3 } from four of each. */
inline FourLanes interleaveLower (FourLanes left, FourLanes right) noexcept
{
    return FourLanes (native::interleaveLow (left.v, right.v));
}
inline FourLanes interleaveUpper (FourLanes left, FourLanes right) noexcept
{
    return FourLanes (native::interleaveHigh (left.v, right.v));
}
/** Back from two such frames to four of one channel: lanes 0 and 2 of each, or lanes 1 and 3. */
inline FourLanes evenLanes (FourLanes a, FourLanes b) noexcept { return FourLanes (native::evenLanes (a.v, b.v)); }
inline FourLanes oddLanes (FourLanes a, FourLanes b) noexcept { return FourLanes (native::oddLanes (a.v, b.v)); }
} // namespace quor::simd

namespace quor
{
/** The left and the right sample of one moment, computed together: the first two lanes of four. */
using StereoPair = simd::Lanes<2>;

/** Two adjacent floats as a pair, and back. */
inline StereoPair loadPair (const float* p) noexcept { return StereoPair (simd::native::loadTwo (p)); }
inline void storePair (float* p, StereoPair x) noexcept { simd::native::storeTwo (p, x.v); }
/** A pair built from two loose floats in two instructions; the same lanes as StereoPair (l, r). */
inline StereoPair pairOf (float left, float right) noexcept
{
    return StereoPair (simd::native::twoLanes (left, right));
}
/** Lanes 2 and 3 of four to two adjacent floats. */
inline void storeUpperPair (float* p, simd::FourLanes x) noexcept { simd::native::storeUpperTwo (p, x.v); }
} // namespace quor
