#include "engine/OutputStage.h"

namespace quor
{
#if QUOR_STEREO_PAIR_SSE
// The steady loop of `run` split into passes: the filters (both in one register, the low-pass one
// sample behind), then mix, gain and the limiter's target gain two frames per instruction, the
// limiter's release alone per frame, and clip, blends and peak two frames per instruction again.
// Every lane does the same float operations in the same order as `run`, so the samples are the same.
template <int numChannels>
void OutputStage::runSteadyInPasses (float* const* channels, const float* const* dry, int numSamples, bool colourOn,
                                     float peaks[2]) noexcept
{
    using V = StereoPair; // all four lanes are used here
    constexpr bool stereo = numChannels > 1;
    const float* const dryL = dry[0];
    const float* const dryR = stereo ? dry[1] : dry[0];

    const bool limiterActive =
        limiterOnSmoothed.getCurrentValue() > 1.0e-6f || limiterOnSmoothed.getTargetValue() > 1.0e-6f;
    if (! limiterActive)
        limiterGain[0] = limiterGain[1] = 1.0f;
    // A mono block leaves the right gain alone; its right lane just follows the left one here.
    const float rightGainBefore = limiterGain[1];
    V previousGain = stereo ? loadPair (limiterGain) : V::both (limiterGain[0]);

    const float wetShare = resetFadeSmoothed.getCurrentValue() * mixSmoothed.getCurrentValue();
    const V dryWeight = V::both (1.0f - wetShare), wetWeight = V::both (wetShare), gain = V::both (blockGain);
    const float bypass = bypassMixSmoothed.getCurrentValue();
    const V bypassDry = V::both (1.0f - bypass), bypassWet = V::both (bypass);
    const float limiterOn = limiterOnSmoothed.getCurrentValue();
    const V limiterKeep = V::both (1.0f - limiterOn), limiterTake = V::both (limiterOn);
    const V ceiling = V::both (limiterCeiling), clip = V::both (limiterClip), negativeClip = V() - clip;
    const V release = V::both (limiterReleaseSmoothed.getCurrentValue());
    const V hpOn = V::both (outHpfOnSmoothed.getCurrentValue());
    const V lpOn = V::both (outLpfOnSmoothed.getCurrentValue());

    // Lanes 0-1 the high-pass at frame i, lanes 2-3 the low-pass at frame i - 1.
    const auto lanes = [] (float a, float b) { return _mm_setr_ps (a, a, b, b); };
    const __m128 fG = lanes (outputHpf.getG(), outputLpf.getG());
    const __m128 fH = lanes (outputHpf.getH(), outputLpf.getH());
    const __m128 fGR2 = lanes (outputHpf.getGPlusR2(), outputLpf.getGPlusR2());
    const __m128 fOn = _mm_movelh_ps (hpOn.v, lpOn.v);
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
        return V (_mm_unpacklo_ps (_mm_set_ss (l), _mm_set_ss (r)));
    };
    const auto dryFrame = [&] (int i) noexcept
    { return V (_mm_unpacklo_ps (_mm_set_ss (dryL[i]), _mm_set_ss (dryR[i]))); };
    const auto mixed = [&] (V d, V x) noexcept { return (d * dryWeight + x * wetWeight) * gain; };
    const auto targetGain = [&] (V o) noexcept { return ceiling / max (abs (o), ceiling); };
    const auto finished = [&] (V d, V o, V g) noexcept
    {
        if (limiterActive)
        {
            const V y = min (max (g * o, negativeClip), clip);
            o = o * limiterKeep + y * limiterTake;
        }
        return d * bypassDry + o * bypassWet;
    };

    V peak;
    const __m128 one = _mm_set1_ps (1.0f);
    const auto releaseStep = [&] (float* gains, int i) noexcept
    {
        const V r = loadPair (gains + 2 * i);
        previousGain = select (previousGain > r, r, r + (previousGain - r) * release);
        storePair (gains + 2 * i, previousGain);
    };
    // On its own the release chain is the whole cost, so frames it would not change are passed over:
    // a gain resting at 1 under targets of exactly 1 stays exactly 1.
    const auto releaseAlone = [&] (float* gains, int from, int n) noexcept
    {
        const auto atOne = [&] { return (_mm_movemask_ps (_mm_cmpeq_ps (previousGain.v, one)) & 3) == 3; };
        int i = from;
        for (; i < n && (i & 3) != 0; ++i)
            releaseStep (gains, i);
        const int whole = n & ~3;
        bool resting = atOne();
        for (; i < whole; i += 4)
        {
            if (resting)
            {
                const __m128 a = _mm_cmpeq_ps (_mm_load_ps (gains + 2 * i), one);
                const __m128 b = _mm_cmpeq_ps (_mm_load_ps (gains + 2 * i + 4), one);
                if (_mm_movemask_ps (_mm_and_ps (a, b)) == 15)
                    continue;
            }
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
            V g0, g1;
            if (limiterActive)
            {
                g0 = V (_mm_load_ps (gains + 2 * i));
                g1 = V (_mm_load_ps (gains + 2 * i + 4));
            }
            const V out0 = finished (V (_mm_load_ps (dryIn + 2 * i)), V (_mm_load_ps (mixedIn + 2 * i)), g0);
            const V out1 = finished (V (_mm_load_ps (dryIn + 2 * i + 4)), V (_mm_load_ps (mixedIn + 2 * i + 4)), g1);
            peak = max (peak, abs (out0));
            peak = max (peak, abs (out1));
            _mm_storeu_ps (channels[0] + start + i, _mm_shuffle_ps (out0.v, out1.v, _MM_SHUFFLE (2, 0, 2, 0)));
            if (stereo)
                _mm_storeu_ps (channels[1] + start + i, _mm_shuffle_ps (out0.v, out1.v, _MM_SHUFFLE (3, 1, 3, 1)));
        }
        for (int i = whole; i < n; ++i)
        {
            const V g = limiterActive ? loadPair (gains + 2 * i) : V();
            const V out = finished (loadPair (dryIn + 2 * i), loadPair (mixedIn + 2 * i), g);
            peak = max (peak, abs (out));
            channels[0][start + i] = out.left();
            if (stereo)
                channels[1][start + i] = out.right();
        }
    };

    // A chunk's release recursion runs inside the filter loop of the chunk after it, so that the two
    // loop-carried chains are in flight together; only the last chunk's release runs on its own.
    int pendingStart = 0, pendingFrames = 0, pendingBuffer = 0;
    for (int start = 0, buffer = 0; start < numSamples; start += passFrames, buffer ^= 1)
    {
        const int n = std::min (passFrames, numSamples - start);

        // Filters. The first frame's high-pass and the last frame's low-pass run on their own.
        V x = wetFrame (start);
        V highPassed = x + (outputHpf.process (x) - x) * hpOn;
        __m128 s1 = _mm_movelh_ps (outputHpf.getS1().v, outputLpf.getS1().v);
        __m128 s2 = _mm_movelh_ps (outputHpf.getS2().v, outputLpf.getS2().v);
        const auto filterStep = [&] (int i) noexcept
        {
            const __m128 v = _mm_movelh_ps (wetFrame (start + i).v, highPassed.v);
            const __m128 yHP = _mm_mul_ps (fH, _mm_sub_ps (_mm_sub_ps (v, _mm_mul_ps (s1, fGR2)), s2));
            const __m128 gHP = _mm_mul_ps (yHP, fG);
            const __m128 yBP = _mm_add_ps (gHP, s1);
            s1 = _mm_add_ps (gHP, yBP);
            const __m128 gBP = _mm_mul_ps (yBP, fG);
            const __m128 yLP = _mm_add_ps (gBP, s2);
            s2 = _mm_add_ps (gBP, yLP);
            // Two blends rather than one of a lane-wise choice: what feeds the next frame then waits
            // on the high-pass alone, not on the low-pass lanes too.
            highPassed = V (_mm_add_ps (v, _mm_mul_ps (_mm_sub_ps (yHP, v), fOn)));
            const __m128 lowPassed = _mm_add_ps (v, _mm_mul_ps (_mm_sub_ps (yLP, v), fOn));
            _mm_storeh_pi (reinterpret_cast<__m64*> (filteredPairs + 2 * (i - 1)), lowPassed);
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
        outputHpf.setState (V (s1), V (s2));
        outputLpf.setState (V (_mm_movehl_ps (s1, s1)), V (_mm_movehl_ps (s2, s2)));
        const V last (_mm_movelh_ps (highPassed.v, _mm_setzero_ps()));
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
            const __m128 l = _mm_loadu_ps (dryL + start + j), r = _mm_loadu_ps (dryR + start + j);
            const V d0 (_mm_unpacklo_ps (l, r)), d1 (_mm_unpackhi_ps (l, r));
            const V o0 = mixed (d0, V (_mm_load_ps (filteredPairs + 2 * j)));
            const V o1 = mixed (d1, V (_mm_load_ps (filteredPairs + 2 * j + 4)));
            _mm_store_ps (dryOut + 2 * j, d0.v);
            _mm_store_ps (dryOut + 2 * j + 4, d1.v);
            _mm_store_ps (mixedOut + 2 * j, o0.v);
            _mm_store_ps (mixedOut + 2 * j + 4, o1.v);
            if (limiterActive)
            {
                _mm_store_ps (gainOut + 2 * j, targetGain (o0).v);
                _mm_store_ps (gainOut + 2 * j + 4, targetGain (o1).v);
            }
        }
        for (int j = whole; j < n; ++j)
        {
            const V d = dryFrame (start + j);
            const V o = mixed (d, loadPair (filteredPairs + 2 * j));
            storePair (dryOut + 2 * j, d);
            storePair (mixedOut + 2 * j, o);
            if (limiterActive)
                storePair (gainOut + 2 * j, targetGain (o));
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
    peak = max (peak, V (_mm_movehl_ps (peak.v, peak.v)));
    peaks[0] = peak.left();
    if (stereo)
        peaks[1] = peak.right();

    if (limiterActive)
    {
        limiterGain[0] = previousGain.left();
        limiterGain[1] = stereo ? previousGain.right() : rightGainBefore;
    }
}
#endif

#if QUOR_STEREO_PAIR_SSE
template void OutputStage::runSteadyInPasses<1> (float* const*, const float* const*, int, bool, float[2]) noexcept;
template void OutputStage::runSteadyInPasses<2> (float* const*, const float* const*, int, bool, float[2]) noexcept;
#endif
} // namespace quor
