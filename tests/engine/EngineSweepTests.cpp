#include "EngineFixture.h"
#include "TestSeed.h"
#include "parameters/ParameterTable.h"

#include <gtest/gtest.h>

namespace ids = quor::ParamIds;

using namespace quor;
using namespace quor::test;

namespace
{
struct HostCase
{
    double rate;
    int blockSize;
    int channels;
};

std::string caseName (const testing::TestParamInfo<HostCase>& info)
{
    return std::to_string (static_cast<int> (info.param.rate)) + "Hz_block" + std::to_string (info.param.blockSize)
           + (info.param.channels == 1 ? "_mono" : "_stereo");
}

std::vector<HostCase> allCases()
{
    std::vector<HostCase> cases;
    for (double rate : { 8000.0, 11025.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
        for (int block : { 1, 17, 512, 8192, 20000 })
            for (int channels : { 1, 2 })
                cases.push_back ({ rate, block, channels });
    return cases;
}

// Output filter settings at their extremes, including the high-pass left at 20 kHz and switched off.
struct FilterSetting
{
    float hp, lp;
};
constexpr FilterSetting filterSettings[] { { 20000.0f, 10.0f },
                                           { 10.0f, 20000.0f },
                                           { 0.0f, 20001.0f },
                                           { 20000.0f, 20001.0f } };
} // namespace

class EngineSweep : public testing::TestWithParam<HostCase>
{
};

// Every compressor type and limiter mode, in turn, with the filters at their extremes and the
// other stages switched on and off, auto release, automatic gain and the drift included, through
// the processor's audio callback: the output is always finite.
TEST_P (EngineSweep, OutputStaysFinite)
{
    const auto& c = GetParam();
    static const unsigned seed = testSeed();
    EngineFixture f;
    f.set (ids::inputGain, 20.0f);
    f.processor.getDriftForTesting().setSeedForTesting (seed);
    f.processor.prepareToPlay (c.rate, c.blockSize);

    // Short signals keep the sweep fast: at least one host block, at most 2048 samples per setting.
    const int samples = std::max (c.blockSize, std::min (2048, c.blockSize * 64));
    int step = 0;
    for (int type = 0; type < 4; ++type)
        for (int limiter = 0; limiter < 3; ++limiter)
        {
            SCOPED_TRACE (testing::Message() << "type " << type << " limiter " << limiter);
            const auto& filters = filterSettings[step % 4];
            f.set (ids::mode, static_cast<float> (type));
            f.set (ids::safeMode, static_cast<float> (limiter));
            // The output filters.
            f.set (ids::outputHpf, filters.hp);
            f.set (ids::outputLpf, filters.lp);
            const bool busy = (step % 2) == 1;
            f.set (ids::drive, busy ? 1.0f : 0.0f);
            f.set (ids::detail, busy ? 10.0f : 0.0f);
            // The sidechain filter and the tone at their ends.
            f.set (ids::scHpf, busy ? 241.0f : 0.0f);
            f.set (ids::tilt, busy ? 12.0f : -12.0f);
            f.set (ids::depth, busy ? 24.0f : -24.0f);
            // Clarity, the channel link, the automatic release...
            f.set (ids::clarity, busy ? 12.0f : -12.0f);
            f.set (ids::dualMono, (step % 3) == 0 ? 1.0f : 0.0f);
            f.set (ids::autoRelease, (step % 4) != 3 ? 1.0f : 0.0f);
            // ...and the automatic gain against a large or small input.
            f.set (ids::autoGainOn, (step % 3) != 2 ? 1.0f : 0.0f);
            f.set (ids::inputGain, busy ? 20.0f : -30.0f);
            f.processor.setV3Enabled (busy);
            ++step;

            const auto& limiterOn = f.engine.output.limiterOnSmoothed;
            const bool limiterFullyOn = limiter > 0 && limiterOn.getCurrentValue() == 1.0f && ! limiterOn.isSmoothing();
            const auto output =
                f.runThroughProcessor (makeNoise (c.channels, samples, 1.0f, seed + (unsigned) step), c.blockSize);
            ASSERT_TRUE (allFinite (output));
            for (int ch = 0; ch < 2; ++ch)
            {
                ASSERT_TRUE (std::isfinite (f.engine.getMeters().outputLevelDb (ch)));
                ASSERT_TRUE (std::isfinite (f.engine.getMeters().gainReductionDb (ch)));
            }
            if (limiterFullyOn)
                ASSERT_LE (f.engine.getMeters().outputLevelDb (0), 0.0f);
        }
}

INSTANTIATE_TEST_SUITE_P (HostConditions, EngineSweep, testing::ValuesIn (allCases()), caseName);
