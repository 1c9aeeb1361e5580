#include "engine/DetailStage.h"

#include "engine/simd/LaneMath.h"

namespace quor
{
namespace
{
    // Samples per pass of the block form; its scratch lives on the stack.
    constexpr int chunkSize = 64;

    // jlimit (lo, hi, v) as min (max (v, lo), hi) chooses, for a float or per lane.
    template <typename T>
    T limited (T v, float lo, float hi) noexcept
    {
        using std::max, std::min;
        return min (max (v, simd::fill<T> (lo)), simd::fill<T> (hi));
    }

    // The lift that a level below the threshold asks for, before the gain reduction takes its share.
    template <typename T>
    T liftCurveDb (T amount, T levelDb, T thresholdDb) noexcept
    {
        using simd::selectOrZero;
        const auto k = [] (float x) { return simd::fill<T> (x); };
        const T s = limited (amount / k (10.0f), 0.0f, 1.0f);
        const T liftDb = (k (1.0f) - k (0.08f) * s * s) * amount;
        const T rangeDb = k (9.0f) + k (3.0f) * s;
        const T b = limited ((thresholdDb - levelDb) / rangeDb, 0.0f, 1.0f);
        return selectOrZero (levelDb < thresholdDb, liftDb * b * b * (k (3.0f) - k (2.0f) * b));
    }

    // The detector's gain change as a reduction of 0 to 24 dB.
    template <typename T>
    T reductionDb (T gainDb) noexcept
    {
        return limited (-gainDb, 0.0f, 24.0f);
    }

    // fastDb (envelope + 1e-20) of a run, as `process` takes the level.
    void levelsOf (const float* envelopes, float* levelsDb, int n) noexcept
    {
        using simd::FourLanes;
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            FourLanes db;
            if (simd::dbFour (simd::loadLanes (envelopes + i) + FourLanes::broadcast (levelFloor), db))
                simd::storeLanes (levelsDb + i, db);
            else
                for (int k = i; k < i + 4; ++k)
                    levelsDb[k] = fastDb (envelopes[k] + levelFloor);
        }
        for (; i < n; ++i)
            levelsDb[i] = fastDb (envelopes[i] + levelFloor);
    }

    // The targets of `process` for both armed states: they depend on the sample alone, the armed state
    // is the recursion's. `gainDbRight` is the second channel of a linked pair, else null.
    void targetsOf (const float* amounts, const float* levelsDb, const float* gainDbLeft, const float* gainDbRight,
                    float thresholdDb, float* targetsArmed, float* targetsDisarmed, int n) noexcept
    {
        // The per-sample forms, four samples at a time.
        using L = simd::FourLanes;
        const L zero, threshold = L::broadcast (thresholdDb), share = L::broadcast (0.85f);
        for (int i = 0; i < n; i += 4)
        {
            const int count = std::min (4, n - i);
            L gr = reductionDb (simd::loadLanes (gainDbLeft + i, count));
            if (gainDbRight != nullptr)
                gr = max (gr, reductionDb (simd::loadLanes (gainDbRight + i, count)));
            const L reduction = share * gr;
            const L curve =
                liftCurveDb (simd::loadLanes (amounts + i, count), simd::loadLanes (levelsDb + i, count), threshold);
            simd::storeLanes (targetsArmed + i, max (zero, curve - reduction), count);
            simd::storeLanes (targetsDisarmed + i, max (zero, zero - reduction), count);
        }
    }
} // namespace

void DetailStage::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        detailBoostDb[ch] = 0.0f;
        detailArmed[ch] = true;
        detailGain[ch] = 1.0f;
    }
}

void DetailStage::prepareBlock (double sampleRate, float releaseTargetMs) noexcept
{
    // The coefficients only depend on these two; most blocks repeat them.
    if (! preparedFor.moved (sampleRate, releaseTargetMs))
        return;
    riseCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.09)));
    const double fallMs = std::max (120.0, 2.5 * static_cast<double> (releaseTargetMs));
    fallCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * fallMs / 1000.0)));
    disarmedCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.02)));
    riseLimitDb = static_cast<float> (24.0 / sampleRate);
    fallLimitArmedDb = static_cast<float> (96.0 / sampleRate);
    fallLimitDisarmedDb = static_cast<float> (600.0 / sampleRate);
}

void DetailStage::process (float amount, const float envelope[2], const float gainDb[2], float thresholdDb, bool stereo,
                           bool linked) noexcept
{
    const auto runChannel = [&] (int ch, float e, float gr)
    {
        // Hysteresis of 0.25 dB around the threshold.
        if (e <= thresholdDb - 0.25f)
            detailArmed[ch] = true;
        else if (e >= thresholdDb + 0.25f)
            detailArmed[ch] = false;

        const bool armed = detailArmed[ch];
        const float target = std::max (0.0f, (armed ? liftCurveDb (amount, e, thresholdDb) : 0.0f) - 0.85f * gr);
        const float coef = ! armed ? disarmedCoef : (target > detailBoostDb[ch] ? riseCoef : fallCoef);
        step (ch, target, coef, armed ? fallLimitArmedDb : fallLimitDisarmedDb);
        detailGain[ch] = gainOfBoost (ch);
    };

    const float eL = fastDb (envelope[0] + 1.0e-20f);
    const float grL = reductionDb (gainDb[0]);

    if (stereo && ! linked)
    {
        runChannel (0, eL, grL);
        runChannel (1, fastDb (envelope[1] + 1.0e-20f), reductionDb (gainDb[1]));
        return;
    }

    // A linked detector hands both channels the same envelope: its level is the left one's.
    if (stereo)
        runChannel (0, std::max (eL, envelope[1] == envelope[0] ? eL : fastDb (envelope[1] + 1.0e-20f)),
                    std::max (grL, reductionDb (gainDb[1])));
    else
        runChannel (0, eL, grL);

    detailGain[1] = detailGain[0];
    detailBoostDb[1] = detailBoostDb[0];
    detailArmed[1] = detailArmed[0];
}

void DetailStage::runChannel (int ch, const float* amounts, const float* levelsDb, const float* targetsArmed,
                              const float* targetsDisarmed, float thresholdDb, float* gains, int n) noexcept
{
    if (n <= 0)
        return;

    // The recursion alone, its boosts noted in `gains` for now.
    // Locals, as the stores to `gains` could otherwise alias the members.
    const float armAt = thresholdDb - 0.25f, disarmAt = thresholdDb + 0.25f;
    const float rise = riseCoef, fall = fallCoef, disarmed = disarmedCoef;
    const float fallArmed = fallLimitArmedDb, fallDisarmed = fallLimitDisarmedDb, riseLimit = riseLimitDb;
    float boost = detailBoostDb[ch];
    bool armed = detailArmed[ch];
    for (int i = 0; i < n; ++i)
    {
        if (amounts[i] > 0.01f)
        {
            const float e = levelsDb[i];
            if (e <= armAt)
                armed = true;
            else if (e >= disarmAt)
                armed = false;
            const float target = armed ? targetsArmed[i] : targetsDisarmed[i];
            const float coef = ! armed ? disarmed : (target > boost ? rise : fall);
            boost = nextBoost (boost, target, coef, armed ? fallArmed : fallDisarmed, riseLimit);
        }
        else
        {
            boost = nextBoost (boost, 0.0f, disarmed, fallDisarmed, riseLimit);
        }
        gains[i] = boost;
    }
    detailBoostDb[ch] = boost;
    detailArmed[ch] = armed;

    // Then the gains, off the recursion's path.
    auto memo = boostGain[ch];
    for (int i = 0; i < n; ++i)
        gains[i] = gainOf (gains[i], memo);
    boostGain[ch] = memo;
    detailGain[ch] = memo.value;
}

void DetailStage::processBlock (const float* amounts, const float* const envelopes[2], const float* const gainDb[2],
                                float thresholdDb, bool stereo, bool linked, float* const gains[2], int n) noexcept
{
    float levelsDb[chunkSize], targetsArmed[chunkSize], targetsDisarmed[chunkSize];
    const bool independent = stereo && ! linked;
    // Linked and mono: the right channel glides on its own until the first lifted sample, which
    // hands it the left channel's state; from then on both move alike.
    bool rightFollows = false;

    for (int start = 0; start < n; start += chunkSize)
    {
        const int count = std::min (chunkSize, n - start);
        const float* const amountsHere = amounts + start;

        if (independent)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                levelsOf (envelopes[ch] + start, levelsDb, count);
                targetsOf (amountsHere, levelsDb, gainDb[ch] + start, nullptr, thresholdDb, targetsArmed,
                           targetsDisarmed, count);
                runChannel (ch, amountsHere, levelsDb, targetsArmed, targetsDisarmed, thresholdDb, gains[ch] + start,
                            count);
            }
            continue;
        }

        levelsOf (envelopes[0] + start, levelsDb, count);
        if (stereo)
        {
            // A linked detector mostly hands both channels the same envelope: only others take the log.
            const float* const left = envelopes[0] + start;
            const float* const right = envelopes[1] + start;
            const auto takeRight = [&] (int k)
            {
                if (right[k] != left[k])
                    levelsDb[k] = std::max (levelsDb[k], fastDb (right[k] + 1.0e-20f));
            };
            int i = 0;
            // Four at a time past the equal ones; != holds for NaN here as on floats.
            for (; i + 4 <= count; i += 4)
                if (any (simd::loadLanes (right + i) != simd::loadLanes (left + i)))
                    for (int k = i; k < i + 4; ++k)
                        takeRight (k);
            for (; i < count; ++i)
                takeRight (i);
        }
        targetsOf (amountsHere, levelsDb, gainDb[0] + start, stereo ? gainDb[1] + start : nullptr, thresholdDb,
                   targetsArmed, targetsDisarmed, count);
        runChannel (0, amountsHere, levelsDb, targetsArmed, targetsDisarmed, thresholdDb, gains[0] + start, count);

        int own = 0;
        if (! rightFollows)
        {
            while (own < count && ! (amountsHere[own] > 0.01f))
                ++own;
            runChannel (1, amountsHere, levelsDb, targetsArmed, targetsDisarmed, thresholdDb, gains[1] + start, own);
            rightFollows = own < count;
        }
        std::copy (gains[0] + start + own, gains[0] + start + count, gains[1] + start + own);
    }

    if (rightFollows)
    {
        detailGain[1] = detailGain[0];
        detailBoostDb[1] = detailBoostDb[0];
        detailArmed[1] = detailArmed[0];
    }
}

void DetailStage::rampOut() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        step (ch, 0.0f, disarmedCoef, fallLimitDisarmedDb);
        detailGain[ch] = gainOfBoost (ch);
    }
}

void DetailStage::switchedToIndependent() noexcept
{
    detailGain[1] = detailGain[0];
    detailBoostDb[1] = detailBoostDb[0];
    detailArmed[1] = detailArmed[0];
}

void DetailStage::switchedToLinked() noexcept
{
    const float gain = std::max (detailGain[0], detailGain[1]);
    const float boost = std::max (detailBoostDb[0], detailBoostDb[1]);
    const bool armed = detailArmed[0] || detailArmed[1];
    for (int ch = 0; ch < 2; ++ch)
    {
        detailGain[ch] = gain;
        detailBoostDb[ch] = boost;
        detailArmed[ch] = armed;
    }
}
} // namespace quor
