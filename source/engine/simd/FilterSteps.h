#pragma once

#include "engine/simd/Lanes.h"

#include <juce_core/juce_core.h>

namespace quor::simd
{
/** Below this magnitude a biquad's output counts as 0, as in JUCE's IIRFilter. */
inline constexpr float biquadSnapLimit = 1.0e-8f;

/** JUCE's snap to zero: outside +-1e-8 kept, else 0 (NaN included). */
inline QUOR_ALWAYS_INLINE float snapToZero (float x) noexcept
{
    return (x < -biquadSnapLimit || x > biquadSnapLimit) ? x : 0.0f;
}
template <int numLanes>
inline QUOR_ALWAYS_INLINE Lanes<numLanes> snapToZero (Lanes<numLanes> x) noexcept
{
    using L = Lanes<numLanes>;
    return selectOrZero (abs (x) > L::broadcast (biquadSnapLimit), x);
}

/** One step of a biquad in JUCE's transposed direct form II, snap to zero included where JUCE has
    it: exactly what IIRFilter::processSingleSampleRaw computes. For a float or per lane. */
template <typename T>
inline QUOR_ALWAYS_INLINE T biquadStep (const T (&c)[5], T x, T& v1, T& v2) noexcept
{
    T out = c[0] * x + v1;
#if JUCE_INTEL
    out = snapToZero (out);
#endif
    v1 = c[1] * x - c[3] * out + v2;
    v2 = c[2] * x - c[4] * out;
    return out;
}

/** Coefficients of a topology-preserving state-variable filter: g = tan(pi fc / fs), h and g + R2. */
template <typename T>
struct SvfCoefficients
{
    T g, h, gPlusR2;
};

template <typename T>
struct SvfOutputs
{
    T highPass, lowPass;
};

/** One step of a topology-preserving state-variable filter: exactly what JUCE's
    dsp::StateVariableTPTFilter computes per sample. For a float or per lane. */
template <typename T>
inline QUOR_ALWAYS_INLINE SvfOutputs<T> svfStep (T x, const SvfCoefficients<T>& k, T& s1, T& s2) noexcept
{
    const T highPass = k.h * (x - s1 * k.gPlusR2 - s2);
    const T gHighPass = highPass * k.g;
    const T bandPass = gHighPass + s1;
    s1 = gHighPass + bandPass;
    const T gBandPass = bandPass * k.g;
    const T lowPass = gBandPass + s2;
    s2 = gBandPass + lowPass;
    return { highPass, lowPass };
}
} // namespace quor::simd
