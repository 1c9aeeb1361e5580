// The SIMD layer against the float operations it stands for: every lane must give exactly the bits
// that the scalar form gives, since the fast paths are only allowed where the samples stay the same.
#include "engine/simd/ChainedFilters.h"
#include "engine/simd/LaneMath.h"

#include "TestSeed.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

using namespace quor;
using simd::FourLanes;

namespace
{
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

// Stores all four lanes into an array so that each lane can be read and compared on its own.
std::array<float, 4> lanesOf (FourLanes x)
{
    std::array<float, 4> lanes;
    simd::storeLanes (lanes.data(), x);
    return lanes;
}

// Loads all four floats of the array into lanes in order, element 0 into lane 0.
FourLanes fourOf (const std::array<float, 4>& x) { return simd::loadLanes (x.data()); }

// Random floats of any size and sign, with the values where the operations differ most: signed
// zeros, infinities, NaN, subnormals and equal pairs.
std::vector<float> testValues (std::mt19937& rng, int count)
{
    // The fixed values come first so that every run holds them whatever the seed: 1.0e-40f lies
    // below the smallest normal float and so is subnormal, and 3.0f appears twice so the list
    // holds an equal pair.
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values {
        0.0f,     -0.0f,     1.0f,    -1.0f,    inf,  -inf, std::numeric_limits<float>::quiet_NaN(),
        1.0e-40f, -1.0e-40f, 1.0e-8f, -1.0e-8f, 3.0f, 3.0f
    };
    // Magnitudes are 2 raised to a real exponent in [-40, 40], so they run from about 9.1e-13 to
    // 1.1e12, all normal, with either sign at even odds.
    std::uniform_real_distribution<float> exponent (-40.0f, 40.0f);
    std::bernoulli_distribution negative (0.5);
    // If count is not above the 13 fixed values, nothing is added and all 13 are still returned.
    while ((int) values.size() < count)
        values.push_back ((negative (rng) ? -1.0f : 1.0f) * std::pow (2.0f, exponent (rng)));
    // Shuffling with the same generator spreads the fixed values over different positions, and so
    // over different lanes and partners, while one seed still gives one order.
    std::shuffle (values.begin(), values.end(), rng);
    return values;
}

// Operands a (the first four floats) and b (the last four) for operations of two: first the values
// where a choice between equal or unordered operands shows, in the same lanes of both, then
// testValues.
std::vector<std::array<float, 8>> operandRows (std::mt19937& rng)
{
    constexpr float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Row 0 puts the signed zeros against each other in both orders and NaN in each operand's
    // place. Row 1 pairs inf with inf, -inf with inf, 3 with 3 and a subnormal with its negative.
    // Row 2 holds equal lanes (-1, -0 and NaN with NaN) and 2 against -2.
    std::vector<std::array<float, 8>> rows {
        { 0.0f, -0.0f, nan, 1.0f, -0.0f, 0.0f, 1.0f, nan },
        { inf, -inf, 3.0f, 1.0e-40f, inf, inf, 3.0f, -1.0e-40f },
        { -1.0f, 2.0f, -0.0f, nan, -1.0f, -2.0f, -0.0f, nan },
    };
    // Windows of eight taken every four values overlap, so each block of four serves as b in one
    // row and as a in the next: i runs 0, 4, ..., 392, giving 99 rows after the 3 fixed ones.
    const auto values = testValues (rng, 400);
    for (size_t i = 0; i + 8 <= values.size(); i += 4)
    {
        // A new row is appended first and then filled, so rows.back() is the row being written.
        rows.emplace_back();
        std::copy (values.begin() + (std::ptrdiff_t) i, values.begin() + (std::ptrdiff_t) i + 8, rows.back().begin());
    }
    return rows;
}
} // namespace

// Each case runs one operation on four lanes and the matching float expression on each lane alone.
// For min the float side is std::min, which returns a unless b < a, so min(0, -0) must give +0 and
// min(NaN, 1) must give NaN; the lane form must pick the same operand.
TEST (SimdLanes, EveryOperationGivesTheFloatOperationsBitsInEveryLane)
{
    // The seed is traced so that a failing run names it and can be repeated with it.
    const auto seed = test::testSeed();
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    std::mt19937 rng (seed);
    const auto operands = operandRows (rng);

    using LaneOp = std::function<FourLanes (FourLanes, FourLanes)>;
    using FloatOp = std::function<float (float, float)>;
    // A plain ternary: every comparison involving NaN is false except !=, so for a NaN lane the
    // float side picks b, or a for !=.
    const auto chosen = [] (bool c, float a, float b) { return c ? a : b; };
    // The lane form and the float form of one operation, under a name that the trace prints;
    // one-operand cases ignore b in both forms.
    struct Case
    {
        const char* name;
        LaneOp lanes;
        FloatOp plain;
    };
    // The last two cases combine lane masks with || and &&, and selectOrZero must give +0, not -0,
    // in lanes where the mask is off, as the float side's 0.0f does.
    const Case cases[] {
        { "a + b", [] (FourLanes a, FourLanes b) { return a + b; }, [] (float a, float b) { return a + b; } },
        { "a - b", [] (FourLanes a, FourLanes b) { return a - b; }, [] (float a, float b) { return a - b; } },
        { "a * b", [] (FourLanes a, FourLanes b) { return a * b; }, [] (float a, float b) { return a * b; } },
        { "a / b", [] (FourLanes a, FourLanes b) { return a / b; }, [] (float a, float b) { return a / b; } },
        { "-a", [] (FourLanes a, FourLanes) { return -a; }, [] (float a, float) { return -a; } },
        { "min", [] (FourLanes a, FourLanes b) { return min (a, b); },
          [] (float a, float b) { return std::min (a, b); } },
        { "max", [] (FourLanes a, FourLanes b) { return max (a, b); },
          [] (float a, float b) { return std::max (a, b); } },
        { "abs", [] (FourLanes a, FourLanes) { return abs (a); }, [] (float a, float) { return std::abs (a); } },
        { "sqrt |a|", [] (FourLanes a, FourLanes) { return sqrt (abs (a)); },
          [] (float a, float) { return std::sqrt (std::abs (a)); } },
        { "a < b ? a : b", [] (FourLanes a, FourLanes b) { return select (a < b, a, b); },
          [chosen] (float a, float b) { return chosen (a < b, a, b); } },
        { "a > b ? a : b", [] (FourLanes a, FourLanes b) { return select (a > b, a, b); },
          [chosen] (float a, float b) { return chosen (a > b, a, b); } },
        { "a <= b ? a : b", [] (FourLanes a, FourLanes b) { return select (a <= b, a, b); },
          [chosen] (float a, float b) { return chosen (a <= b, a, b); } },
        { "a >= b ? a : b", [] (FourLanes a, FourLanes b) { return select (a >= b, a, b); },
          [chosen] (float a, float b) { return chosen (a >= b, a, b); } },
        { "a == b ? a : b", [] (FourLanes a, FourLanes b) { return select (a == b, a, b); },
          [chosen] (float a, float b) { return chosen (a == b, a, b); } },
        { "a != b ? a : b", [] (FourLanes a, FourLanes b) { return select (a != b, a, b); },
          [chosen] (float a, float b) { return chosen (a != b, a, b); } },
        { "a < b || a > 1 ? a : +0",
          [] (FourLanes a, FourLanes b) { return selectOrZero (a < b || a > FourLanes::broadcast (1.0f), a); },
          [chosen] (float a, float b) { return chosen (a < b || a > 1.0f, a, 0.0f); } },
        { "a < b && a > 1 ? a : +0",
          [] (FourLanes a, FourLanes b) { return selectOrZero (a < b && a > FourLanes::broadcast (1.0f), a); },
          [chosen] (float a, float b) { return chosen (a < b && a > 1.0f, a, 0.0f); } },
    };

    // ASSERT_EQ ends the test at the first lane that differs, with the case name and both operands
    // in the message.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const auto& row : operands)
        {
            const std::array<float, 4> a { row[0], row[1], row[2], row[3] };
            const std::array<float, 4> b { row[4], row[5], row[6], row[7] };
            // Both operand arrays go through the same loadLanes, and the result comes back through
            // storeLanes, so only the operation itself is under test.
            const auto out = lanesOf (c.lanes (fourOf (a), fourOf (b)));
            for (size_t k = 0; k < 4; ++k)
                ASSERT_EQ (bitsOf (out[k]), bitsOf (c.plain (a[k], b[k]))) << "a " << a[k] << ", b " << b[k];
        }
    }
}

// StereoPair holds left and right in its first two lanes; storePair and the mask tests show what
// its upper lanes may and may not affect.
TEST (SimdLanes, PairsAreTheFirstTwoLanesAndMasksCountOnlyTheirOwnLanes)
{
    const StereoPair p (1.5f, -2.5f);
    EXPECT_EQ (p.left(), 1.5f);
    EXPECT_EQ (p.right(), -2.5f);
    float stored[3] { 0.0f, 0.0f, 7.0f };
    // both (2.0f) puts 2 in both lanes, so the product is 3 and -5, and the third float, set to 7,
    // must survive the two-float store.
    storePair (stored, p * StereoPair::both (2.0f));
    EXPECT_EQ (stored[0], 3.0f);
    EXPECT_EQ (stored[1], -5.0f);
    EXPECT_EQ (stored[2], 7.0f) << "a pair store writes two floats";
    EXPECT_EQ (pairOf (4.0f, 5.0f).right(), 5.0f);

    // A pair's upper lanes hold whatever they hold; its masks must not look at them.
    const auto upperLanesOn = simd::lowerPair (FourLanes (0.0f, 0.0f, 1.0f, 1.0f));
    // lowerPair of (0, 0, 1, 1) compared against a zero pair: if any looked at the upper lanes, 1
    // > 0 there would make it true, and if all did, 1 == 0 there would make it false.
    EXPECT_FALSE (any (upperLanesOn > StereoPair()));
    EXPECT_TRUE (all (upperLanesOn == StereoPair()));
    // On four lanes every lane counts: a zero in lane 3 fails all, and a one in lane 3 alone
    // passes any.
    EXPECT_TRUE (all (FourLanes (1.0f, 1.0f, 1.0f, 1.0f) > FourLanes()));
    EXPECT_FALSE (all (FourLanes (1.0f, 1.0f, 1.0f, 0.0f) > FourLanes()));
    EXPECT_TRUE (any (FourLanes (0.0f, 0.0f, 0.0f, 1.0f) > FourLanes()));
}

// memory is 16-byte aligned, so at = memory + offset + 1 lands 4, 8, 12 and 16 bytes past that
// boundary for offsets 0 to 3, covering each float alignment; the last pair read is memory[4] and
// memory[5], inside the eight floats.
TEST (SimdLanes, PairsLoadAndStoreAtAnyFloatAlignment)
{
    // A pair of floats in a stage's state is only 4-byte aligned; the pair moves must not assume
    // more (the sanitizer build reports a misaligned 8-byte access).
    alignas (16) float memory[8] { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f };
    for (int offset = 0; offset < 4; ++offset)
    {
        SCOPED_TRACE (offset);
        float* at = memory + offset + 1;
        const auto pair = loadPair (at);
        EXPECT_EQ (pair.left(), at[0]);
        EXPECT_EQ (pair.right(), at[1]);

        float out[5] { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
        // offset & 1 alternates the store between out and out + 1, so the two starts are four
        // bytes apart; the highest float written, index (offset & 1) + 3, stays inside out's five.
        storePair (out + (offset & 1), pair);
        EXPECT_EQ (out[offset & 1], at[0]);
        EXPECT_EQ (out[(offset & 1) + 1], at[1]);

        // storeUpperPair writes lanes 2 and 3, so at[0] and at[1] are placed there and the two
        // lower lanes hold zeros that must not appear.
        storeUpperPair (out + (offset & 1) + 2, FourLanes (0.0f, 0.0f, at[0], at[1]));
        EXPECT_EQ (out[(offset & 1) + 2], at[0]);
        EXPECT_EQ (out[(offset & 1) + 3], at[1]);
    }
}

TEST (SimdLanes, LoadsStoresAndShufflesPutEachValueWhereTheirNamesSay)
{
    const float in[8] { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f };
    // Counts run from 0 to 4; at 0 the load must give four zeros and the store must write nothing.
    for (int count = 0; count <= 4; ++count)
    {
        SCOPED_TRACE (testing::Message() << count << " floats");
        // A partial load takes the first count floats and leaves the other lanes at 0.0f, as the
        // check below expects.
        const auto loaded = lanesOf (simd::loadLanes (in, count));
        // Every float starts at -1 so that any float the partial store should not reach shows up
        // unchanged or changed.
        float out[5] { -1.0f, -1.0f, -1.0f, -1.0f, -1.0f };
        simd::storeLanes (out, FourLanes (9.0f, 9.0f, 9.0f, 9.0f), count);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (loaded[(size_t) k], k < count ? in[k] : 0.0f) << "lane " << k;
            EXPECT_EQ (out[k], k < count ? 9.0f : -1.0f) << "float " << k;
        }
        // out[4] lies past the four floats any store may write, even at a count of 4.
        EXPECT_EQ (out[4], -1.0f);
    }

    const auto left = simd::loadLanes (in), right = simd::loadLanes (in + 4);
    // With left = 1, 2, 3, 4 and right = 5, 6, 7, 8, the lower interleave alternates their first
    // two lanes (1, 5, 2, 6) and the upper one their last two (3, 7, 4, 8).
    const auto low = simd::interleaveLower (left, right), high = simd::interleaveUpper (left, right);
    EXPECT_EQ (lanesOf (low), (std::array<float, 4> { 1.0f, 5.0f, 2.0f, 6.0f }));
    EXPECT_EQ (lanesOf (high), (std::array<float, 4> { 3.0f, 7.0f, 4.0f, 8.0f }));
    // evenLanes takes lanes 0 and 2 of each argument, which from 1, 5, 2, 6 and 3, 7, 4, 8 gives
    // 1, 2, 3, 4 again; oddLanes gives 5, 6, 7, 8, so the two undo the interleave.
    EXPECT_EQ (lanesOf (simd::evenLanes (low, high)), lanesOf (left));
    EXPECT_EQ (lanesOf (simd::oddLanes (low, high)), lanesOf (right));

    // joinPairs puts its first pair in lanes 0 and 1 and its second in lanes 2 and 3; upperPair
    // and lowerPair take them back out.
    const auto joined = simd::joinPairs (StereoPair (1.0f, 2.0f), StereoPair (3.0f, 4.0f));
    EXPECT_EQ (lanesOf (joined), (std::array<float, 4> { 1.0f, 2.0f, 3.0f, 4.0f }));
    EXPECT_EQ (simd::upperPair (joined).left(), 3.0f);
    EXPECT_EQ (simd::upperPair (joined).right(), 4.0f);
    EXPECT_EQ (simd::lowerPair (joined).right(), 2.0f);
    // pairsOf repeats each value in two neighbouring lanes: 1, 1, 2, 2.
    EXPECT_EQ (lanesOf (simd::pairsOf (1.0f, 2.0f)), (std::array<float, 4> { 1.0f, 1.0f, 2.0f, 2.0f }));
    float upper[2] {};
    storeUpperPair (upper, joined);
    EXPECT_EQ (upper[0], 3.0f);
    EXPECT_EQ (upper[1], 4.0f);
}

// The plain arrays stand in for the vector instructions on processors without them, where no build
// of ours runs: every operation of both forms, held against each other lane for lane, bit for bit.
TEST (SimdPortable, PlainArraysGiveTheVectorInstructionsBitsInEveryLane)
{
    // Without vector instructions the build has only the plain arrays, so there are no two forms
    // to hold against each other.
    if (! simd::hasVectorInstructions)
        GTEST_SKIP() << "this build has only the plain arrays";
    namespace vector = simd::native;
    namespace plain = simd::portable;
    const auto seed = test::testSeed();
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    std::mt19937 rng (seed);
    const auto operands = operandRows (rng);

    // The four bit patterns are gathered into one array so that ASSERT_EQ compares all lanes at
    // once, NaN lanes included.
    const auto bitsOfFour = [] (const float* x) {
        return std::array<std::uint32_t, 4> { bitsOf (x[0]), bitsOf (x[1]), bitsOf (x[2]), bitsOf (x[3]) };
    };

    // The forms are plain function pointers, which captureless lambdas convert to; the macro's
    // lambdas therefore capture nothing.
    struct Case
    {
        const char* name;
        vector::Floats (*vectorForm) (vector::Floats, vector::Floats);
        plain::Floats (*plainForm) (plain::Floats, plain::Floats);
    };
    // One expression, written once, compiled against each form's operations.
    // clang-format off
#define QUOR_BOTH_FORMS(name, ...)                                                                                     \
    Case {                                                                                                             \
        name,                                                                                                          \
        [] (vector::Floats a, vector::Floats b) -> vector::Floats                                                      \
        {                                                                                                              \
            using namespace vector;                                                                                    \
            static_cast<void> (a);                                                                                     \
            static_cast<void> (b);                                                                                     \
            return __VA_ARGS__;                                                                                        \
        },                                                                                                             \
        [] (plain::Floats a, plain::Floats b) -> plain::Floats                                                         \
        {                                                                                                              \
            using namespace plain;                                                                                     \
            static_cast<void> (a);                                                                                     \
            static_cast<void> (b);                                                                                     \
            return __VA_ARGS__;                                                                                        \
        }                                                                                                              \
    }
    // Each entry expands one expression into two lambdas, whose using-directives make the same
    // names resolve to the vector operations in one and the plain ones in the other; the casts to
    // void stop unused-parameter warnings where the expression uses only one operand.
    const Case cases[] {
        QUOR_BOTH_FORMS ("add", add (a, b)),
        QUOR_BOTH_FORMS ("sub", sub (a, b)),
        QUOR_BOTH_FORMS ("mul", mul (a, b)),
        QUOR_BOTH_FORMS ("div", div (a, b)),
        QUOR_BOTH_FORMS ("min", min (a, b)),
        QUOR_BOTH_FORMS ("max", max (a, b)),
        QUOR_BOTH_FORMS ("sqrt of |a|", sqrt (bitAndNot (fill (-0.0f), a))),
        QUOR_BOTH_FORMS ("bitAnd", bitAnd (a, b)),
        QUOR_BOTH_FORMS ("bitAndNot", bitAndNot (a, b)),
        QUOR_BOTH_FORMS ("bitOr", bitOr (a, b)),
        QUOR_BOTH_FORMS ("bitXor", bitXor (a, b)),
        QUOR_BOTH_FORMS ("less", less (a, b)),
        QUOR_BOTH_FORMS ("greater", greater (a, b)),
        QUOR_BOTH_FORMS ("lessOrEqual", lessOrEqual (a, b)),
        QUOR_BOTH_FORMS ("greaterOrEqual", greaterOrEqual (a, b)),
        QUOR_BOTH_FORMS ("equal", equal (a, b)),
        QUOR_BOTH_FORMS ("notEqual", notEqual (a, b)),
        QUOR_BOTH_FORMS ("laneBits", fill (static_cast<float> (laneBits (less (a, b))))),
        QUOR_BOTH_FORMS ("zero, fill", bitOr (fill (second (b)), zero())),
        QUOR_BOTH_FORMS ("lanes, first, second", lanes (first (a), second (b), second (a), first (b))),
        QUOR_BOTH_FORMS ("twoLanes", twoLanes (second (a), first (b))),
        QUOR_BOTH_FORMS ("stores and loads", [&] {
            // Six floats set to 9 receive stores that overlap one another, so the loads below read
            // floats from more than one store, and a store that writes too many or too few floats,
            // or in the wrong place, changes the result.
            alignas (16) float m[6] { 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f };
            store (m + 1, a);
            storeTwo (m, b);
            storeUpperTwo (m + 4, b);
            const auto whole = load (m + 1);
            storeAligned (m, lanes (m[0], m[3], m[4], m[5]));
            return lowHalves (loadTwo (m + 1), bitOr (loadAligned (m), whole));
        }()),
        QUOR_BOTH_FORMS ("lowHalves", lowHalves (a, b)),
        QUOR_BOTH_FORMS ("upperHalfDown", upperHalfDown (a)),
        QUOR_BOTH_FORMS ("interleaveLow", interleaveLow (a, b)),
        QUOR_BOTH_FORMS ("interleaveHigh", interleaveHigh (a, b)),
        QUOR_BOTH_FORMS ("evenLanes", evenLanes (a, b)),
        QUOR_BOTH_FORMS ("oddLanes", oddLanes (a, b)),
        // Sums and differences within int: the plain forms overflow there as int does.
        QUOR_BOTH_FORMS ("addInt", floatsOf (addInt (shiftRight<2> (bitsOf (a)), shiftRight<2> (bitsOf (b))))),
        QUOR_BOTH_FORMS ("subInt", floatsOf (subInt (shiftRight<1> (bitsOf (a)), shiftRight<1> (bitsOf (b))))),
        QUOR_BOTH_FORMS ("bitAndInt", floatsOf (bitAndInt (bitsOf (a), bitsOf (b)))),
        QUOR_BOTH_FORMS ("bitOrInt", floatsOf (bitOrInt (bitsOf (a), fillInt (0x00ff0000)))),
        QUOR_BOTH_FORMS ("equalInt", floatsOf (equalInt (bitsOf (a), bitsOf (b)))),
        QUOR_BOTH_FORMS ("shiftRight", floatsOf (shiftRight<23> (bitsOf (a)))),
        QUOR_BOTH_FORMS ("shiftLeft", floatsOf (shiftLeft<9> (bitsOf (a)))),
        // Lane masks only, as comparisons give them: the vector form reads one bit per byte.
        QUOR_BOTH_FORMS ("anyBitSet", lanes (anyBitSet (bitsOf (less (a, b))) ? 1.0f : 0.0f,
                                             anyBitSet (bitAndInt (bitsOf (a), zeroInt())) ? 1.0f : 0.0f,
                                             anyBitSet (equalInt (bitsOf (a), bitsOf (b))) ? 1.0f : 0.0f,
                                             anyBitSet (equalInt (bitsOf (a), bitsOf (a))) ? 1.0f : 0.0f)),
        QUOR_BOTH_FORMS ("toFloat", toFloat (bitsOf (a))),
        // Within the range of int: outside it the plain conversion is undefined.
        QUOR_BOTH_FORMS ("truncateToInt", floatsOf (truncateToInt (min (max (a, fill (-2.0e9f)), fill (2.0e9f))))),
    };
    // clang-format on
#undef QUOR_BOTH_FORMS

    // Every operand row goes through both forms of each case, and the test stops at the first row
    // whose results differ in any bit.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const auto& row : operands)
        {
            const float* a = row.data();
            const float* b = row.data() + 4;
            float fromVector[4], fromPlain[4];
            // Each form loads the same eight floats with its own load and writes back with its own
            // store, so the two results are compared as plain floats.
            vector::store (fromVector, c.vectorForm (vector::load (a), vector::load (b)));
            plain::store (fromPlain, c.plainForm (plain::load (a), plain::load (b)));
            ASSERT_EQ (bitsOfFour (fromVector), bitsOfFour (fromPlain))
                << "a " << a[0] << " " << a[1] << " " << a[2] << " " << a[3] << ", b " << b[0] << " " << b[1] << " "
                << b[2] << " " << b[3];
        }
    }
}
// The four-lane forms return false when they give no answer and then leave their output alone; on
// every lane they do answer, each bit must equal the scalar form's.
TEST (SimdMaths, FourLaneLog2Exp2AndDbGiveTheScalarFormsBitForBit)
{
    const auto seed = test::testSeed();
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    std::mt19937 rng (seed);
    // Exponents in [-125, 127] keep x a positive normal float; exp2 inputs in [-140, 20] reach
    // results below 2^-126, which are subnormal; dB inputs run from -800 to 60.
    std::uniform_real_distribution<float> exponent (-125.0f, 127.0f);
    std::uniform_real_distribution<float> power (-140.0f, 20.0f);
    std::uniform_real_distribution<float> db (-800.0f, 60.0f);

    // 20000 rounds of four lanes test 80000 inputs for each of the four functions.
    for (int i = 0; i < 20000; ++i)
    {
        std::array<float, 4> x, y, z;
        for (size_t k = 0; k < 4; ++k)
        {
            x[k] = std::pow (2.0f, exponent (rng));
            y[k] = power (rng);
            z[k] = db (rng);
        }
        FourLanes log2, level;
        // Every lane of x is a positive normal float, so both forms must give an answer here.
        ASSERT_TRUE (simd::log2Four (fourOf (x), log2));
        ASSERT_TRUE (simd::dbFour (fourOf (x), level));
        const auto log2Lanes = lanesOf (log2), dbLanes = lanesOf (level);
        const auto exp2Lanes = lanesOf (simd::exp2Four (fourOf (y)));
        const auto gainLanes = lanesOf (simd::dbToGainFour (fourOf (z)));
        for (size_t k = 0; k < 4; ++k)
        {
            ASSERT_EQ (bitsOf (log2Lanes[k]), bitsOf (fastLog2 (x[k]))) << "x " << x[k];
            ASSERT_EQ (bitsOf (dbLanes[k]), bitsOf (fastDb (x[k]))) << "x " << x[k];
            ASSERT_EQ (bitsOf (exp2Lanes[k]), bitsOf (fastExp2 (y[k]))) << "y " << y[k];
            ASSERT_EQ (bitsOf (gainLanes[k]), bitsOf (fastDbToGain (z[k]))) << "dB " << z[k];
        }
    }

    // Whole numbers, where the rounding down of a negative fraction must not go one too far.
    for (float whole = -126.0f; whole <= 20.0f; whole += 1.0f)
        ASSERT_EQ (bitsOf (lanesOf (simd::exp2Four (FourLanes::broadcast (whole)))[0]), bitsOf (fastExp2 (whole)))
            << whole;

    // One lane the scalar form would send to the library: no answer, and the output left alone.
    for (float special :
         { 0.0f, 1.0e-40f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
    {
        // The special value sits in lane 2 among normal lanes, so the whole call must give no
        // answer because of one lane.
        SCOPED_TRACE (testing::Message() << "special lane " << special);
        // Every lane starts at 123, and lane 0 must keep it: even the lanes that had an answer are
        // not written when the call gives none.
        FourLanes out = FourLanes::broadcast (123.0f);
        EXPECT_FALSE (simd::log2Four (FourLanes (1.0f, 2.0f, special, 4.0f), out));
        EXPECT_EQ (lanesOf (out)[0], 123.0f);
    }
    // fastDb floors at 1e-20 first, so zero has a level; NaN still has none.
    FourLanes level;
    EXPECT_TRUE (simd::dbFour (FourLanes (0.0f, 1.0f, 2.0f, 4.0f), level));
    EXPECT_EQ (bitsOf (lanesOf (level)[0]), bitsOf (fastDb (0.0f)));
    // NaN in lane 0 makes the whole four-lane call give no answer.
    EXPECT_FALSE (simd::dbFour (FourLanes (std::numeric_limits<float>::quiet_NaN(), 1.0f, 2.0f, 4.0f), level));
}

// Chained filters run the second filter one sample behind the first, in the upper lanes: fed the
// first filter's outputs, they must give both filters' outputs and leave both states as the two
// filters run one after the other would.
TEST (SimdFilters, ChainedFiltersMatchTheirTwoFiltersInSeries)
{
    const auto seed = test::testSeed();
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    constexpr double rate = 48000.0;
    // 257 samples are the first one, run through the first filter alone, then 256 chained steps,
    // with the last sample's second-filter output run alone at the end.
    constexpr int n = 257;
    std::vector<StereoPair> input;
    for (int i = 0; i < n; ++i)
        input.emplace_back (sample (rng), sample (rng));

    // Compares both channels by bits, so the chained filters must give exactly the samples of the
    // filters run one after the other.
    const auto samePair = [] (StereoPair a, StereoPair b)
    { return bitsOf (a.left()) == bitsOf (b.left()) && bitsOf (a.right()) == bitsOf (b.right()); };

    {
        SCOPED_TRACE ("biquads");
        // first and second run one after the other as the reference; chainedFirst and
        // chainedSecond start in the same state and carry the chain's state afterwards.
        StereoBiquad first, second, chainedFirst, chainedSecond;
        for (auto* f : { &first, &chainedFirst })
            f->setCoefficients (juce::IIRCoefficients::makeHighPass (rate, 120.0));
        for (auto* f : { &second, &chainedSecond })
            f->setCoefficients (juce::IIRCoefficients::makePeakFilter (rate, 3000.0, 0.7, 2.0f));

        std::vector<StereoPair> expected;
        for (const auto x : input)
            expected.push_back (second.process (first.process (x)));

        std::vector<StereoPair> out;
        // The second filter runs one sample behind, so the first filter takes input[0] alone
        // before the chain starts.
        StereoPair previous = chainedFirst.process (input[0]);
        {
            simd::ChainedBiquads chain (chainedFirst, chainedSecond);
            for (int i = 1; i < n; ++i)
            {
                // Lanes 0 and 1 take the new input for the first filter and lanes 2 and 3 take the
                // first filter's previous output for the second; the lower pair of the result is
                // the first filter's output for sample i, and the upper pair is the second
                // filter's output for sample i - 1.
                const auto y = chain.process (simd::joinPairs (input[(size_t) i], previous));
                previous = simd::lowerPair (y);
                out.push_back (simd::upperPair (y));
            }
            // store writes the chain's state back into the two filter objects; it must run before
            // they process anything on their own, as they do from the next line on.
            chain.store();
        }
        // The second filter's output for the last sample is left over from the chain and is run
        // here, making out as long as expected.
        out.push_back (chainedSecond.process (previous));
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE (samePair (out[(size_t) i], expected[(size_t) i])) << "sample " << i;
        // One more sample through each pair of filters: outputs that match to the bit show that
        // the chain left both filters where the plain ones are.
        const StereoPair probe (0.25f, -0.5f);
        EXPECT_TRUE (samePair (chainedFirst.process (probe), first.process (probe)));
        EXPECT_TRUE (samePair (chainedSecond.process (probe), second.process (probe)));
    }

    {
        SCOPED_TRACE ("state-variable filters");
        // Every filter is prepared at the same rate before its type and cutoff are set.
        StereoStateVariableFilter first, second, chainedFirst, chainedSecond;
        for (auto* f : { &first, &second, &chainedFirst, &chainedSecond })
            f->prepare (rate);
        for (auto* f : { &first, &chainedFirst })
        {
            f->setType (StereoStateVariableFilter::Type::highpass);
            f->setCutoffFrequency (80.0f);
        }
        for (auto* f : { &second, &chainedSecond })
        {
            f->setType (StereoStateVariableFilter::Type::lowpass);
            f->setCutoffFrequency (9000.0f);
        }

        std::vector<StereoPair> expected;
        for (const auto x : input)
            expected.push_back (second.process (first.process (x)));

        std::vector<StereoPair> out;
        StereoPair previous = chainedFirst.process (input[0]);
        simd::ChainedStateVariableFilters chain (chainedFirst, chainedSecond);
        for (int i = 1; i < n; ++i)
        {
            const auto y = chain.process (simd::joinPairs (input[(size_t) i], previous));
            // This chain's result gives each response of both filters: the first filter is a
            // high-pass, so its output is the lower pair of highPass, and the second is a
            // low-pass, so its output is the upper pair of lowPass.
            previous = simd::lowerPair (y.highPass);
            out.push_back (simd::upperPair (y.lowPass));
        }
        chain.store();
        out.push_back (chainedSecond.process (previous));
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE (samePair (out[(size_t) i], expected[(size_t) i])) << "sample " << i;
        // The state-variable filters expose their two states, so these are compared directly
        // instead of through a probe sample.
        EXPECT_TRUE (samePair (chainedFirst.getS1(), first.getS1()));
        EXPECT_TRUE (samePair (chainedFirst.getS2(), first.getS2()));
        EXPECT_TRUE (samePair (chainedSecond.getS1(), second.getS1()));
        EXPECT_TRUE (samePair (chainedSecond.getS2(), second.getS2()));
    }
}

// moved returns true on the first call, for NaN, and when an input lies past the tolerance from
// the inputs last taken; inputs are taken only on a call that returns true.
TEST (InputMemo, SaysMovedOnTheFirstCallPastTheToleranceAndForNaN)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float tolerance;
        std::vector<std::array<float, 2>> inputs;
        std::vector<bool> moved;
    };
    // In "within the tolerance" each input moves by 0.04, which the tolerance of 0.05 allows. In
    // "drift past it" the 100.04 is not taken, so 100.08 is measured against 100.0 and its 0.08 is
    // past it.
    const Case cases[] {
        { "first call", 0.0f, { { 1.0f, 2.0f } }, { true } },
        { "same again", 0.0f, { { 1.0f, 2.0f }, { 1.0f, 2.0f } }, { true, false } },
        { "either input", 0.0f, { { 1.0f, 2.0f }, { 1.0f, 3.0f }, { 0.0f, 3.0f } }, { true, true, true } },
        { "signed zeros are equal", 0.0f, { { 0.0f, 0.0f }, { -0.0f, 0.0f } }, { true, false } },
        { "NaN never matches", 0.0f, { { nan, 1.0f }, { nan, 1.0f } }, { true, true } },
        { "within the tolerance", 0.05f, { { 100.0f, 10.0f }, { 100.04f, 9.96f } }, { true, false } },
        // Moves are measured from the inputs last taken, so slow drifts add up.
        { "drift past it",
          0.05f,
          { { 100.0f, 10.0f }, { 100.04f, 10.0f }, { 100.08f, 10.0f } },
          { true, false, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        InputMemo<2> memo (c.tolerance);
        for (size_t i = 0; i < c.inputs.size(); ++i)
            EXPECT_EQ (memo.moved (c.inputs[i][0], c.inputs[i][1]), c.moved[i]) << "call " << i;
        // After forget, the same inputs as the last call count as moved again, as on a first call.
        memo.forget();
        EXPECT_TRUE (memo.moved (c.inputs.back()[0], c.inputs.back()[1])) << "after forget";
    }

    int made = 0;
    // of calls make only when its argument differs from the one it last saw, and otherwise returns
    // the value it kept.
    Memo<float> gain;
    const auto make = [&made] (float db)
    {
        ++made;
        return dbToGain (db);
    };
    EXPECT_EQ (gain.of (-6.0f, make), dbToGain (-6.0f));
    EXPECT_EQ (gain.of (-6.0f, make), dbToGain (-6.0f));
    EXPECT_EQ (gain.of (0.0f, make), 1.0f);
    // -6 twice makes one call and 0 makes the second; dbToGain (0) is exactly 1.
    EXPECT_EQ (made, 2);
}
