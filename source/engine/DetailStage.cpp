#include "engine/DetailStage.h"

namespace quor
{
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
    riseCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.09)));
    const double fallMs = std::max (120.0, 2.5 * static_cast<double> (releaseTargetMs));
    fallCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * fallMs / 1000.0)));
    disarmedCoef = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.02)));
    riseLimitDb = static_cast<float> (24.0 / sampleRate);
    fallLimitArmedDb = static_cast<float> (96.0 / sampleRate);
    fallLimitDisarmedDb = static_cast<float> (600.0 / sampleRate);
}

void DetailStage::step (int channel, float target, float coef, float fallLimit) noexcept
{
    const float boost = detailBoostDb[channel];
    float y = target + (boost - target) * coef;
    const float floorDb = boost - fallLimit;
    if (y < floorDb)
        y = floorDb;
    else
        y = std::min (y, boost + riseLimitDb);
    detailBoostDb[channel] = std::max (y, 0.0f);
}

void DetailStage::process (float amount, const float envelope[2], const float gainDb[2], float thresholdDb, bool stereo,
                           bool linked) noexcept
{
    const float s = juce::jlimit (0.0f, 1.0f, amount / 10.0f);
    const float liftDb = (1.0f - 0.08f * s * s) * amount;
    const float rangeDb = 9.0f + 3.0f * s;

    const auto runChannel = [&] (int ch, float e, float gr)
    {
        // Hysteresis of 0.25 dB around the threshold.
        if (e <= thresholdDb - 0.25f)
            detailArmed[ch] = true;
        else if (e >= thresholdDb + 0.25f)
            detailArmed[ch] = false;

        float curve = 0.0f;
        if (e < thresholdDb)
        {
            const float b = juce::jlimit (0.0f, 1.0f, (thresholdDb - e) / rangeDb);
            curve = liftDb * b * b * (3.0f - 2.0f * b);
        }

        const bool armed = detailArmed[ch];
        const float target = std::max (0.0f, (armed ? curve : 0.0f) - 0.85f * gr);
        const float coef = ! armed ? disarmedCoef : (target > detailBoostDb[ch] ? riseCoef : fallCoef);
        step (ch, target, coef, armed ? fallLimitArmedDb : fallLimitDisarmedDb);
        detailGain[ch] = gainOfBoost (ch);
    };

    const float eL = fastDb (envelope[0] + 1.0e-20f);
    const float grL = juce::jlimit (0.0f, 24.0f, -gainDb[0]);

    if (stereo && ! linked)
    {
        runChannel (0, eL, grL);
        runChannel (1, fastDb (envelope[1] + 1.0e-20f), juce::jlimit (0.0f, 24.0f, -gainDb[1]));
        return;
    }

    // A linked detector hands both channels the same envelope: its level is the left one's.
    if (stereo)
        runChannel (0, std::max (eL, envelope[1] == envelope[0] ? eL : fastDb (envelope[1] + 1.0e-20f)),
                    std::max (grL, juce::jlimit (0.0f, 24.0f, -gainDb[1])));
    else
        runChannel (0, eL, grL);

    detailGain[1] = detailGain[0];
    detailBoostDb[1] = detailBoostDb[0];
    detailArmed[1] = detailArmed[0];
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
