#include "engine/Limiter.h"
#include "engine/OutputStage.h"
#include "engine/simd/ChainedFilters.h"

namespace quor
{
// The steady loop of `run` split into passes: the filters (both in one register, the low-pass one
// sample behind), then mix, gain and the limiter's target gain two frames per instruction, the
// limiter's release alone per frame, and clip, blends and peak two frames per instruction again.
// Every lane does the same float operations in the same order as `run`, so the samples are the same.
template <int numChannels>
void OutputStage::runSteadyInPasses (float* const* channels, const float* const* dry, int numSamples, bool colourOn,
                                     float peaks[2]) noexcept
{
    // Four lanes hold two frames of both channels, or one frame of each filter.
    using L = simd::FourLanes;
    using P = StereoPair;
    constexpr bool stereo = numChannels > 1;
    const float* const dryL = dry[0];
    const float* const dryR = stereo ? dry[1] : dry[0];

    const bool limiterActive = limiterEngaged (limiterOnSmoothed);
    if (! limiterActive)
        limiterGain[0] = limiterGain[1] = 1.0f;
    // A mono block leaves the right gain alone; its right lane just follows the left one here.
    const float rightGainBefore = limiterGain[1];
    P previousGain = stereo ? loadPair (limiterGain) : P::both (limiterGain[0]);

    const auto k = [] (float x) { return L::broadcast (x); };
    const float wetShare = resetFadeSmoothed.getCurrentValue() * mixSmoothed.getCurrentValue();
    const L dryWeight = k (1.0f - wetShare), wetWeight = k (wetShare), gain = k (blockGain);
    const float bypass = bypassMixSmoothed.getCurrentValue();
    const L bypassDry = k (1.0f - bypass), bypassWet = k (bypass);
    const float limiterOn = limiterOnSmoothed.getCurrentValue();
    const L limiterKeep = k (1.0f - limiterOn), limiterTake = k (limiterOn);
    const LimiterSteps<L> limiter (limiterCeiling, limiterClip);
    const P release = P::both (limiterReleaseSmoothed.getCurrentValue());
    const P hpOn = P::both (outHpfOnSmoothed.getCurrentValue());
    const P lpOn = P::both (outLpfOnSmoothed.getCurrentValue());
    // Lanes 0-1 the high-pass at frame i, lanes 2-3 the low-pass at frame i - 1.
    const L filtersOn = simd::pairsOf (outHpfOnSmoothed.getCurrentValue(), outLpfOnSmoothed.getCurrentValue());
    jassert (outputHpf.isHighPass() && ! outputLpf.isHighPass());

    const auto wetFrame = [&] (int i) noexcept
    {
        float l = channels[0][i];
        float r = stereo ? channels[1][i] : l;
        if (colourOn)
        {
            float x[2] { l, r };
            colourFrame (x, numChannels);
            l = x[0];
            r = stereo ? x[1] : x[0];
        }
        return pairOf (l, r);
    };
    const auto mixed = [&] (L d, L x) noexcept { return (d * dryWeight + x * wetWeight) * gain; };
    const auto finished = [&] (L d, L o, L g) noexcept
    {
        if (limiterActive)
            o = limiter.limited (o, g, limiterKeep, limiterTake);
        return d * bypassDry + o * bypassWet;
    };

    L peak;
    const P one = P::both (1.0f);
    const L ones = k (1.0f);
    const auto releaseStep = [&] (float* gains, int i) noexcept
    {
        previousGain = LimiterSteps<P>::released (previousGain, loadPair (gains + 2 * i), release);
        storePair (gains + 2 * i, previousGain);
    };
    // On its own the release chain is the whole cost, so frames it would not change are passed over:
    // a gain resting at 1 under targets of exactly 1 stays exactly 1.
    const auto releaseAlone = [&] (float* gains, int from, int n) noexcept
    {
        const auto atOne = [&] { return all (previousGain == one); };
        int i = from;
        for (; i < n && (i & 3) != 0; ++i)
            releaseStep (gains, i);
        const int whole = n & ~3;
        bool resting = atOne();
        for (; i < whole; i += 4)
        {
            if (resting
                && all ((simd::loadAlignedLanes (gains + 2 * i) == ones)
                        && (simd::loadAlignedLanes (gains + 2 * i + 4) == ones)))
                continue;
            releaseStep (gains, i);
            releaseStep (gains, i + 1);
            releaseStep (gains, i + 2);
            releaseStep (gains, i + 3);
            resting = atOne();
        }
        for (; i < n; ++i)
            releaseStep (gains, i);
    };

    // Clip, blends, peak, and back to the channels.
    const auto finishChunk = [&] (int buffer, int start, int n) noexcept
    {
        const float* const dryIn = dryPairs[buffer];
        const float* const mixedIn = mixedPairs[buffer];
        const float* const gains = gainPairs[buffer];
        const int whole = n & ~3;
        for (int i = 0; i < whole; i += 4)
        {
            L g0, g1;
            if (limiterActive)
            {
                g0 = simd::loadAlignedLanes (gains + 2 * i);
                g1 = simd::loadAlignedLanes (gains + 2 * i + 4);
            }
            const L out0 =
                finished (simd::loadAlignedLanes (dryIn + 2 * i), simd::loadAlignedLanes (mixedIn + 2 * i), g0);
            const L out1 =
                finished (simd::loadAlignedLanes (dryIn + 2 * i + 4), simd::loadAlignedLanes (mixedIn + 2 * i + 4), g1);
            peak = max (peak, abs (out0));
            peak = max (peak, abs (out1));
            simd::storeLanes (channels[0] + start + i, simd::evenLanes (out0, out1));
            if (stereo)
                simd::storeLanes (channels[1] + start + i, simd::oddLanes (out0, out1));
        }
        for (int i = whole; i < n; ++i)
        {
            const L g = limiterActive ? simd::widen (loadPair (gains + 2 * i)) : L();
            const L out =
                finished (simd::widen (loadPair (dryIn + 2 * i)), simd::widen (loadPair (mixedIn + 2 * i)), g);
            peak = max (peak, abs (out));
            channels[0][start + i] = out.first();
            if (stereo)
                channels[1][start + i] = simd::lowerPair (out).right();
        }
    };

    // A chunk's release recursion runs inside the filter loop of the chunk after it, so that the two
    // loop-carried chains are in flight together; only the last chunk's release runs on its own.
    int pendingStart = 0, pendingFrames = 0, pendingBuffer = 0;
    for (int start = 0, buffer = 0; start < numSamples; start += passFrames, buffer ^= 1)
    {
        const int n = std::min (passFrames, numSamples - start);

        // Filters. The first frame's high-pass and the last frame's low-pass run on their own.
        P x = wetFrame (start);
        P highPassed = x + (outputHpf.process (x) - x) * hpOn;
        simd::ChainedStateVariableFilters filters (outputHpf, outputLpf);
        const auto filterStep = [&] (int i) noexcept
        {
            const L v = simd::joinPairs (wetFrame (start + i), highPassed);
            const auto y = filters.process (v);
            // Two blends rather than one of a lane-wise choice: what feeds the next frame then waits
            // on the high-pass alone, not on the low-pass lanes too.
            highPassed = simd::lowerPair (v + (y.highPass - v) * filtersOn);
            const L lowPassed = v + (y.lowPass - v) * filtersOn;
            storeUpperPair (filteredPairs + 2 * (i - 1), lowPassed);
        };
        float* const pendingGains = gainPairs[pendingBuffer];
        const int fused = limiterActive ? std::min (n - 1, pendingFrames) : 0;
        int i = 1;
        for (; i <= fused; ++i)
        {
            filterStep (i);
            releaseStep (pendingGains, i - 1);
        }
        for (; i < n; ++i)
            filterStep (i);
        filters.store();
        const P last = simd::lowerPair (simd::joinPairs (highPassed, P()));
        storePair (filteredPairs + 2 * (n - 1), last + (outputLpf.process (last) - last) * lpOn);

        if (pendingFrames > 0)
        {
            if (limiterActive)
                releaseAlone (pendingGains, fused, pendingFrames);
            finishChunk (pendingBuffer, pendingStart, pendingFrames);
        }

        // Mix, gain and the limiter's target, four frames at a time.
        float* const dryOut = dryPairs[buffer];
        float* const mixedOut = mixedPairs[buffer];
        float* const gainOut = gainPairs[buffer];
        const int whole = n & ~3;
        for (int j = 0; j < whole; j += 4)
        {
            const L l = simd::loadLanes (dryL + start + j), r = simd::loadLanes (dryR + start + j);
            const L d0 = simd::interleaveLower (l, r), d1 = simd::interleaveUpper (l, r);
            const L o0 = mixed (d0, simd::loadAlignedLanes (filteredPairs + 2 * j));
            const L o1 = mixed (d1, simd::loadAlignedLanes (filteredPairs + 2 * j + 4));
            simd::storeAlignedLanes (dryOut + 2 * j, d0);
            simd::storeAlignedLanes (dryOut + 2 * j + 4, d1);
            simd::storeAlignedLanes (mixedOut + 2 * j, o0);
            simd::storeAlignedLanes (mixedOut + 2 * j + 4, o1);
            if (limiterActive)
            {
                simd::storeAlignedLanes (gainOut + 2 * j, limiter.targetGain (o0));
                simd::storeAlignedLanes (gainOut + 2 * j + 4, limiter.targetGain (o1));
            }
        }
        for (int j = whole; j < n; ++j)
        {
            const L d = simd::widen (pairOf (dryL[start + j], dryR[start + j]));
            const L o = mixed (d, simd::widen (loadPair (filteredPairs + 2 * j)));
            storePair (dryOut + 2 * j, simd::lowerPair (d));
            storePair (mixedOut + 2 * j, simd::lowerPair (o));
            if (limiterActive)
                storePair (gainOut + 2 * j, simd::lowerPair (limiter.targetGain (o)));
        }
        pendingStart = start;
        pendingFrames = n;
        pendingBuffer = buffer;
    }
    if (pendingFrames > 0)
    {
        if (limiterActive)
            releaseAlone (gainPairs[pendingBuffer], 0, pendingFrames);
        finishChunk (pendingBuffer, pendingStart, pendingFrames);
    }
    // Lanes 2-3 hold the peaks of the odd frames; of non-negative values the order of max is free.
    peak = max (peak, simd::widen (simd::upperPair (peak)));
    peaks[0] = peak.first();
    if (stereo)
        peaks[1] = simd::lowerPair (peak).right();

    if (limiterActive)
    {
        limiterGain[0] = previousGain.left();
        limiterGain[1] = stereo ? previousGain.right() : rightGainBefore;
    }
}

template void OutputStage::runSteadyInPasses<1> (float* const*, const float* const*, int, bool, float[2]) noexcept;
template void OutputStage::runSteadyInPasses<2> (float* const*, const float* const*, int, bool, float[2]) noexcept;
} // namespace quor
