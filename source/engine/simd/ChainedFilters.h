#pragma once

#include "engine/Biquad.h"
#include "engine/StateVariableFilter.h"
#include "engine/simd/FilterSteps.h"

namespace quor::simd
{
/** Two stereo biquads in series, the second one sample behind the first, in one register: lanes
    0-1 run the first filter on sample i while lanes 2-3 run the second on sample i - 1. Each lane
    computes exactly what StereoBiquad::process computes. The filters' memories are taken in on
    construction and handed back by `store`. */
class ChainedBiquads
{
public:
    ChainedBiquads (StereoBiquad& firstFilter, StereoBiquad& secondFilter) noexcept
        : first (firstFilter)
        , second (secondFilter)
    {
        for (int k = 0; k < 5; ++k)
            c[k] = joinPairs (first.c[k], second.c[k]);
        v1 = joinPairs (loadPair (first.v1), loadPair (second.v1));
        v2 = joinPairs (loadPair (first.v2), loadPair (second.v2));
    }

    /** `x` holds the first filter's input in lanes 0-1 and the second's in lanes 2-3. */
    FourLanes process (FourLanes x) noexcept { return biquadStep (c, x, v1, v2); }

    void store() noexcept
    {
        storePair (first.v1, lowerPair (v1));
        storePair (second.v1, upperPair (v1));
        storePair (first.v2, lowerPair (v2));
        storePair (second.v2, upperPair (v2));
    }

private:
    StereoBiquad& first;
    StereoBiquad& second;
    FourLanes c[5];
    FourLanes v1, v2;
};

/** Two stereo state-variable filters in series, the second one sample behind the first, in one
    register, as ChainedBiquads: lanes 0-1 the first filter, lanes 2-3 the second. Each step gives
    both kinds of output on all four lanes; each filter's own kind is on its own lanes. The states
    are taken in on construction and handed back by `store`. */
class ChainedStateVariableFilters
{
public:
    ChainedStateVariableFilters (StereoStateVariableFilter& firstFilter,
                                 StereoStateVariableFilter& secondFilter) noexcept
        : first (firstFilter)
        , second (secondFilter)
        , k { pairsOf (first.getG(), second.getG()), pairsOf (first.getH(), second.getH()),
              pairsOf (first.getGPlusR2(), second.getGPlusR2()) }
        , s1 (joinPairs (first.getS1(), second.getS1()))
        , s2 (joinPairs (first.getS2(), second.getS2()))
    {
    }

    /** `x` holds the first filter's input in lanes 0-1 and the second's in lanes 2-3. */
    QUOR_ALWAYS_INLINE SvfOutputs<FourLanes> process (FourLanes x) noexcept { return svfStep (x, k, s1, s2); }

    void store() noexcept
    {
        first.setState (lowerPair (s1), lowerPair (s2));
        second.setState (upperPair (s1), upperPair (s2));
    }

private:
    StereoStateVariableFilter& first;
    StereoStateVariableFilter& second;
    SvfCoefficients<FourLanes> k;
    FourLanes s1, s2;
};
} // namespace quor::simd
