/*
 * Tests the automatic gain stage on three levels: its curve functions, its behaviour inside the
 * engine, and the range of the factor it applies. autoGainMakeupDb, autoGainInputCompDb and
 * autoGainCharacter are checked against rows worked by hand. The engine tests drive an
 * EngineFixture with sine blocks and read the stage's gain, target, input compensation and
 * fast-smoothing countdown. A change of any setting in the stage's signature restarts that
 * countdown, during which the glides use faster time constants. Switched off, the gain glides to
 * exactly 1 and then leaves samples untouched. SeededAutoGain forces arbitrary internal state to
 * test the total factor's limits.
 */
#include "EngineFixture.h"
#include "TestSeed.h"

#include "engine/AutoGain.h"
#include "parameters/ParameterTable.h"

#include <gtest/gtest.h>

#include <random>

namespace ids = quor::ParamIds;

using namespace quor;
using namespace quor::test;

namespace
{
// Linear bounds of the total factor: 10^(-18/20) ≈ 0.126 and 10^(24/20) ≈ 15.85.
const float totalMin = std::pow (10.0f, -0.9f);
const float totalMax = std::pow (10.0f, 1.2f);

void runBlocks (EngineFixture& f, int blocks, int blockSize = 64, float amplitude = 0.3f)
{
    for (int b = 0; b < blocks; ++b)
    {
        // A new sine buffer is built for every block and processed in place by the fixture.
        auto buffer = makeSine (2, blockSize, 220.0, amplitude, 48000.0);
        f.process (buffer);
    }
}
} // namespace

TEST (AutoGainCurve, MakeupFollowsTheThresholdAndTheCharacter)
{
    const struct
    {
        float thresholdDb, character, expectedDb;
    } rows[] = {
        { -40.0f, 1.0f, 9.642f }, // 12 x (40/48)^1.2
        { -40.0f, 0.7f, 6.749f }, { -48.0f, 1.0f, 12.0f },
        { -70.0f, 1.25f, 15.0f }, // the threshold counts down to -48 dB only
        { -18.0f, 1.0f, 3.698f }, { -4.0f, 1.0f, 0.4932f }, // under 0.75 dB the soft start scales it by 4/3 of itself
        { 0.0f, 1.0f, 0.0f },     { 6.0f, 1.2f, 0.0f },
    };
    // Worked rows: -40 dB at character 0.7 gives 9.642 × 0.7 = 6.749. -70 dB counts as -48, so 12
    // × 1.25 = 15. At -4 dB the plain curve is about 0.608 dB, which is under 0.75, so it becomes
    // 4/3 × 0.608 × 0.608 ≈ 0.493.
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << r.thresholdDb << " dB, character " << r.character);
        EXPECT_NEAR (autoGainMakeupDb (r.thresholdDb, r.character), r.expectedDb, 1.0e-3f);
    }
}

TEST (AutoGainCurve, InputCompensation)
{
    const struct
    {
        const char* name;
        float inputDb, curveDb, reductionDb, expectedDb;
    } rows[] = {
        { "cut given back in full", -12.0f, 5.0f, 0.0f, 12.0f },
        { "cut beyond the limit", -30.0f, 5.0f, 0.0f, 30.0f },
        { "no input gain", 0.0f, 5.0f, 20.0f, 0.0f },
        { "boost, light compression", 12.0f, 5.0f, 3.0f, -12.0f },
        { "boost, compression at the curve", 12.0f, 5.0f, 5.0f, -12.0f },
        { "boost, 4 dB beyond the curve", 12.0f, 5.0f, 9.0f, -8.0f },
        { "boost, far beyond the curve", 12.0f, 5.0f, 30.0f, -4.2f },
        { "boost, just at the 35 % floor", 12.0f, 5.0f, 12.8f, -4.2f },
    };
    // Cuts are given back in full. Boosts are taken back in full while the reduction is at or
    // under the curve; each dB of reduction past the curve gives one dB back, down to a floor of
    // 35 % of the boost (12 × 0.35 = 4.2). For example, 9 dB of reduction is 4 dB past a 5 dB
    // curve, so -12 + 4 = -8.
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        EXPECT_NEAR (autoGainInputCompDb (r.inputDb, r.curveDb, r.reductionDb), r.expectedDb, 1.0e-4f);
    }
}

TEST (AutoGainCurve, CharacterStaysInItsRange)
{
    AutoGainSettings s;
    EXPECT_NEAR (autoGainCharacter (s), 0.9447f, 1.0e-4f); // the defaults: "3A", soft knee off, peak detector
    // Each of the four types is tried with every listed setting at both extremes, and the
    // character must stay within 0.7..1.25.
    for (int type = 0; type < 4; ++type)
        for (float extreme : { 0.0f, 1.0f })
        {
            s.type = type;
            s.kneeHardness = s.detectorBlend = extreme;
            s.releaseMs = extreme > 0.5f ? 5000.0f : 1.0f;
            s.thresholdDb = extreme > 0.5f ? -60.0f : 20.0f;
            s.autoRelease = extreme > 0.5f;
            s.depth = s.clarity = s.tilt = s.detail = extreme > 0.5f ? 100.0f : 0.0f;
            const float f = autoGainCharacter (s);
            EXPECT_GE (f, 0.7f);
            EXPECT_LE (f, 1.25f);
        }
}

// Threshold 0 dB gives no makeup; with the input gain at 0 the signal is lifted by 0.5 dB.
TEST (AutoGain, ThresholdZeroLiftsByHalfADecibel)
{
    EngineFixture off, on;
    for (auto* f : { &off, &on })
    {
        f->set (ids::threshold, 0.0f);
        f->prepare();
    }
    on.set (ids::autoGainOn, 1.0f);
    const auto input = makeSine (2, 24000, 440.0, 0.1f, 48000.0);
    const auto plain = off.run (input, 512);
    const auto lifted = on.run (input, 512);
    // Target and gain both stay at 1, so the 0.5 dB lift (10^(0.5/20) ≈ 1.0592537) is not carried
    // by the makeup gain.
    EXPECT_FLOAT_EQ (on.engine.autoGain.target (0), 1.0f);
    EXPECT_FLOAT_EQ (on.engine.autoGain.gain (1), 1.0f);
    // Only the second half is compared, after settling; near-silent samples are skipped because
    // their ratio is unstable.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 12000; i < 24000; i += 7)
            if (std::abs (plain.getSample (ch, i)) > 1.0e-3f)
                ASSERT_NEAR (lifted.getSample (ch, i) / plain.getSample (ch, i), 1.0592537f, 1.0e-5f) << i;
}

TEST (AutoGain, MakeupTargetAndInputCompensationSettle)
{
    const struct
    {
        const char* name;
        float inputDb, thresholdDb, amplitude, compLow, compHigh;
    } rows[] = {
        { "cut of 12 dB", -12.0f, -18.0f, 0.5f, 11.99f, 12.01f },
        { "cut of 30 dB is limited", -30.0f, -18.0f, 0.5f, 17.99f, 18.01f },
        { "boost of 12 dB, no compression", 12.0f, 0.0f, 0.05f, -12.01f, -11.99f },
        { "boost of 12 dB, hard compression", 12.0f, -40.0f, 0.5f, -4.21f, -4.19f },
    };
    // The curve function would give back all 30 dB of a 30 dB cut, but in the engine the
    // compensation settles at 18 dB. The hard-compressed boost settles at the 35 % floor, -4.2 dB.
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        EngineFixture f;
        f.set (ids::autoGainOn, 1.0f);
        f.set (ids::inputGain, r.inputDb);
        f.set (ids::threshold, r.thresholdDb);
        f.prepare();
        runBlocks (f, 3000, 64, r.amplitude); // 4 s

        const auto& e = f.engine;
        AutoGainSettings s;
        s.inputGainDb = r.inputDb;
        s.thresholdDb = r.thresholdDb;
        // Both sides are clamped to 0..18 dB, so that the comparison holds where the curve leaves
        // the range the target can show.
        const float makeupDb = juce::jlimit (0.0f, 18.0f, 20.0f * std::log10 (e.autoGain.target (0)));
        EXPECT_NEAR (makeupDb, juce::jlimit (0.0f, 18.0f, autoGainMakeupDb (r.thresholdDb, autoGainCharacter (s))),
                     1.0e-3f);
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_GE (e.autoGain.inputCompDb (ch), r.compLow);
            EXPECT_LE (e.autoGain.inputCompDb (ch), r.compHigh);
            // After 4 s each glide has reached its target to within 1e-3.
            EXPECT_NEAR (e.autoGain.gain (ch), e.autoGain.target (ch), 1.0e-3f);
        }
    }
}

// Any move of the settings that shows in the signature starts 25 ms of fast smoothing, switching
// the automatic gain on or off 35 ms; moves below the signature's rounding and settings outside it
// start none.
TEST (AutoGain, FastWindowsFollowTheSignatureAndTheSwitch)
{
    const struct
    {
        const char* name;
        const char* id;
        float value;
        int window;
    } rows[] = {
        { ids::threshold, ids::threshold, -18.5f, 1200 },
        { "threshold below rounding", ids::threshold, -18.02f, 0 },
        // The input gain rounds the same way.
        { "input gain", ids::inputGain, 0.1f, 1200 },
        { "input gain below rounding", ids::inputGain, 0.04f, 0 },
        // The release, and the sidechain filter by its shown steps.
        { "release", ids::releaseMs, 140.0f, 1200 },
        { "sidechain to the next step of 5", ids::scHpf, 3.0f, 1200 },
        { "sidechain within its step", ids::scHpf, 2.0f, 0 },
        // Switches in it: the type, the detector, the knee...
        { "type", ids::mode, 3.0f, 1200 },
        { "detector", ids::detectorPeak, 0.0f, 1200 },
        { "knee", ids::kneeHard, 1.0f, 1200 },
        // ...the automatic release and the channel link.
        { "auto release", ids::autoRelease, 1.0f, 1200 },
        { "dual mono", ids::dualMono, 1.0f, 1200 },
        // The tone...
        { ids::tilt, ids::tilt, 2.0f, 1200 },
        { ids::depth, ids::depth, -3.0f, 1200 },
        // ...the clarity and the detail lift.
        { ids::clarity, ids::clarity, 1.0f, 1200 },
        { ids::detail, ids::detail, 1.0f, 1200 },
        // Settings outside the signature.
        { "output gain is not in it", ids::outputGain, 6.0f, 0 },
        { "mix is not in it", ids::mix, 0.5f, 0 },
        // The switch itself.
        { "switching on", ids::autoGainOn, 1.0f, 1680 },
    };
    // Windows are counted in samples at 48 kHz: 1200 is 25 ms and 1680 is 35 ms.
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        EngineFixture f;
        f.prepare();
        runBlocks (f, 1);
        EXPECT_EQ (f.engine.autoGain.fastCountdown(), 1200 - 64); // the first block always starts one
        // Forty more blocks (2560 samples) run out the window started by the first block.
        runBlocks (f, 40);
        ASSERT_EQ (f.engine.autoGain.fastCountdown(), 0);

        f.set (r.id, r.value);
        int longest = 0;
        for (int b = 0; b < 40; ++b)
        {
            runBlocks (f, 1);
            // The countdown is read after its block has already taken 64 samples off, so adding 64
            // back gives the window's starting length. With no restart the countdown stays at 0,
            // and longest ends at 64.
            longest = std::max (longest, f.engine.autoGain.fastCountdown() + 64);
        }
        EXPECT_EQ (longest, r.window == 0 ? 64 : r.window);
    }
}

TEST (AutoGain, FastWindowGlidesWithTheFastCoefficients)
{
    EngineFixture f;
    f.set (ids::threshold, -40.0f);
    f.prepare();
    // Compression settles for 800 blocks before the switch, and the check below assumes the gain
    // is still 1 when the glide starts.
    runBlocks (f, 800);
    f.set (ids::autoGainOn, 1.0f);
    auto block = makeSine (2, 1024, 220.0, 0.3f, 48000.0);
    f.process (block);

    // Rising: a 35 ms time constant while fast, 90 ms otherwise.
    const float target = f.engine.autoGain.target (0);
    // left is the share of the step from 1 to the target still to go. For a one-pole glide over
    // 1024 samples with a 1680-sample constant it is exp(-1024/1680) ≈ 0.544; the 90 ms constant
    // (4320 samples) would leave about 0.789.
    const float left = (target - f.engine.autoGain.gain (0)) / (target - 1.0f);
    EXPECT_NEAR (left, std::exp (-1024.0f / 1680.0f), 0.01f);
}

// In float the glide back to unity used to stall about 0.0075 dB short of it (at 48 kHz), so the
// switched-off pass never came to rest and kept scaling the signal.
TEST (AutoGain, SwitchedOffGlidesBackToUnityAndThenLeavesTheBlockUntouched)
{
    EngineFixture f;
    f.set (ids::threshold, -30.0f);
    f.set (ids::autoGainOn, 1.0f);
    f.prepare();
    runBlocks (f, 400);
    ASSERT_GT (f.engine.autoGain.gain (0), 1.5f);

    f.set (ids::autoGainOn, 0.0f);
    runBlocks (f, 10);
    EXPECT_GT (f.engine.autoGain.gain (0), 1.0f);
    // Switching off drops the target to 1 at once, while the gain is still gliding down to it.
    EXPECT_LT (f.engine.autoGain.target (0), 1.0f + 1.0e-6f);
    runBlocks (f, 6000);
    // Exact equality: the gain must land on 1 itself, not merely come near it.
    EXPECT_EQ (f.engine.autoGain.gain (0), 1.0f);
    EXPECT_EQ (f.engine.autoGain.gain (1), 1.0f);

    // At rest the pass does not touch the signal at all.
    float ones[2][64];
    // Every input sample is 1, so any factor still applied would change it.
    std::fill (&ones[0][0], &ones[0][0] + 128, 1.0f);
    float* channels[2] { ones[0], ones[1] };
    CompressorEngine::BlockContext block;
    block.numSamples = 64;
    block.stereo = true;
    f.engine.applyAutoGain (channels, block);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (ones[0][i], 1.0f);
}

// Dual mono compensates each channel by its own reduction, linked stereo both by the larger.
TEST (AutoGain, DualMonoCompensatesEachChannelByItsOwnReduction)
{
    for (bool dualMono : { false, true })
    {
        SCOPED_TRACE (dualMono ? "dual mono" : "linked");
        EngineFixture f;
        f.set (ids::autoGainOn, 1.0f);
        f.set (ids::inputGain, 12.0f);
        f.set (ids::threshold, -30.0f);

        f.set (ids::dualMono, dualMono ? 1.0f : 0.0f);
        f.prepare();
        auto loudLeft = makeSine (2, 48000 * 3, 220.0, 0.5f, 48000.0);
        // The right channel is scaled by 0.002 (about -54 dB), so only the left is compressed.
        loudLeft.applyGain (1, 0, loudLeft.getNumSamples(), 0.002f);
        f.run (loudLeft, 256);
        const auto& e = f.engine;
        if (dualMono)
        {
            // With almost no reduction on the right, its 12 dB boost is taken back in full.
            EXPECT_NEAR (e.autoGain.inputCompTargetDb (1), -12.0f, 1.0e-4f); // quiet right: taken back in full
            EXPECT_GT (e.autoGain.inputCompTargetDb (0), -11.0f);
            EXPECT_LT (e.autoGain.inputCompDb (1), e.autoGain.inputCompDb (0) - 1.0f);
        }
        else
        {
            EXPECT_EQ (e.autoGain.inputCompTargetDb (0), e.autoGain.inputCompTargetDb (1));
            EXPECT_EQ (e.autoGain.inputCompDb (0), e.autoGain.inputCompDb (1));
            EXPECT_GT (e.autoGain.inputCompTargetDb (0), -11.0f);
        }
        // The makeup target is shared by both channels in both modes.
        EXPECT_EQ (e.autoGain.target (0), e.autoGain.target (1));
    }
}

namespace
{
// An automatic gain whose glides and limits the test sets, as if some fault had put them there.
struct SeededAutoGain : AutoGain
{
    void seed (float minimum, float maximum, const float gains[2], const float compsDb[2])
    {
        // Assigns the stage's limits and glide states directly, bypassing whatever would normally
        // set them.
        autoGainMin = minimum;
        autoGainMax = maximum;
        for (int ch = 0; ch < 2; ++ch)
        {
            gainLinear[ch] = gains[ch];
            compDb[ch] = compsDb[ch];
        }
    }
};
} // namespace

// Whatever state the pass finds, the factor it applies stays within -18 dB..+24 dB.
TEST (AutoGain, TotalFactorStaysWithinItsRange)
{
    const unsigned seed = testSeed();
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto between = [&] (float lo, float hi) { return lo + (hi - lo) * unit (rng); };

    SeededAutoGain stage;
    stage.prepare (48000.0, false);
    bool reachedLow = false, reachedHigh = false;
    for (int round = 0; round < 400; ++round)
    {
        // Every fourth round pushes the limits out to 1e-6..1e6, so the -18..+24 dB range itself
        // is what gets tested.
        const bool extreme = round % 4 == 0; // limits pushed far out, as if set wrongly
        const float gains[2] { std::pow (10.0f, between (-6.0f, 6.0f)), std::pow (10.0f, between (-6.0f, 6.0f)) };
        const float compsDb[2] { between (-60.0f, 60.0f), between (-60.0f, 60.0f) };
        // Normal rounds use 10^-0.15..10^0.9, that is -3..+18 dB.
        stage.seed (extreme ? 1.0e-6f : std::pow (10.0f, -0.15f), extreme ? 1.0e6f : std::pow (10.0f, 0.9f), gains,
                    compsDb);
        AutoGainBlock block;
        block.numSamples = 128;
        block.stereo = unit (rng) < 0.5f;
        block.dualMono = unit (rng) < 0.5f;
        block.on = unit (rng) < 0.7f;
        block.settings.inputGainDb = between (-45.0f, 45.0f);
        block.settings.type = static_cast<int> (between (0.0f, 3.99f));
        for (auto& sum : block.reductionSumDb)
            sum = between (0.0f, 40.0f) * 128.0;
        block.settings.thresholdDb = between (-60.0f, 0.0f);

        float samples[2][128];
        std::fill (&samples[0][0], &samples[0][0] + 256, 1.0f);
        float* channels[2] { samples[0], samples[1] };
        stage.process (channels, block);
        for (int ch = 0; ch < (block.stereo ? 2 : 1); ++ch)
            for (int i = 0; i < 128; ++i)
            {
                // The relative slack of 1e-5 allows for float rounding at the bounds.
                ASSERT_GE (samples[ch][i], totalMin * 0.99999f) << "round " << round;
                ASSERT_LE (samples[ch][i], totalMax * 1.00001f) << "round " << round;
                // Across the 400 rounds, both bounds must actually be hit, not just respected.
                reachedLow = reachedLow || samples[ch][i] <= totalMin * 1.00001f;
                reachedHigh = reachedHigh || samples[ch][i] >= totalMax * 0.99999f;
            }
        // A mono block must leave channel 1 alone.
        if (! block.stereo)
            for (int i = 0; i < 128; ++i)
                ASSERT_EQ (samples[1][i], 1.0f); // no channel 1 to touch
    }
    EXPECT_TRUE (reachedLow);
    EXPECT_TRUE (reachedHigh);
}

TEST (AutoGain, DebugTextShowsTheLiveValues)
{
    EngineFixture f;
    f.set (ids::autoGainOn, 1.0f);
    f.set (ids::inputGain, -6.0f);
    f.set (ids::threshold, -30.0f);
    f.prepare();
    runBlocks (f, 10);

    const auto& e = f.engine;
    // The expected text shows gains and targets to three decimals, compensation to two, and then
    // the raw countdown.
    const auto expected = juce::String ("AG dbg\ngain L/R ") + juce::String (e.autoGain.gain (0), 3) + " / "
                          + juce::String (e.autoGain.gain (1), 3) + "\ntarget L/R "
                          + juce::String (e.autoGain.target (0), 3) + " / " + juce::String (e.autoGain.target (1), 3)
                          + "\ninput comp L/R " + juce::String (e.autoGain.inputCompDb (0), 2) + " / "
                          + juce::String (e.autoGain.inputCompDb (1), 2) + " dB\nfast "
                          + juce::String (e.autoGain.fastCountdown());
    EXPECT_EQ (e.getAutoGainDebugText(), expected);
    // After ten blocks of compression, the live text must differ from the text of a stage at rest.
    EXPECT_NE (e.getAutoGainDebugText(),
               "AG dbg\ngain L/R 1.000 / 1.000\ntarget L/R 1.000 / 1.000\ninput comp L/R 0.00 / 0.00 dB\nfast 0");
    EXPECT_TRUE (expected.contains ("fast 560")); // 1200 - 10 x 64
}
