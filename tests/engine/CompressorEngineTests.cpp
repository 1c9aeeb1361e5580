/*
 * Exercises CompressorEngine as a whole through EngineFixture, which ties it to a processor's
 * parameter tree: set changes a parameter, prepare and process reach the engine, and run feeds a
 * buffer through in blocks of a given size and returns the output. Tests cover preparation and
 * rejected rates, empty and oversized blocks, meter behaviour, which changes start the reset fade,
 * sanitising of non-finite and huge samples, bypass, stereo linking, smoothers and how parameter
 * values are read. Many compare two fixtures fed the same input, so any difference in their state
 * shows up as a sample difference.
 */
#include "EngineFixture.h"
#include "TestSeed.h"
#include "parameters/ParameterTable.h"

#include <gtest/gtest.h>

namespace ids = quor::ParamIds;

using namespace quor;
using namespace quor::test;

// Before prepare, the engine must pass audio through untouched and never update its meters.
TEST (CompressorEngine, ProcessBeforePrepareLeavesTheBufferUntouched)
{
    EngineFixture f;
    auto buffer = makeSine (2, 512, 1000.0, 0.9f, 48000.0);
    const auto original = buffer;
    f.process (buffer);
    EXPECT_TRUE (sameSamples (buffer, original));
    EXPECT_EQ (f.engine.getMeters().updateCount(), 0);

    // A sample rate of 0 or less is ignored, so the engine stays unprepared.
    f.engine.prepare (0.0, 512);
    f.engine.prepare (-44100.0, 512);
    f.process (buffer);
    EXPECT_TRUE (sameSamples (buffer, original));
    // A max block size of 0 is how the unprepared state shows.
    EXPECT_EQ (f.engine.getMaxBlockSize(), 0);
}

TEST (CompressorEngine, RejectedRateKeepsThePreviousPreparation)
{
    EngineFixture f;
    // The requested 512 does not set the limit: the engine reports 8192 both here and after the
    // rejected call.
    f.prepare (96000.0, 512);
    // A negative rate with a different block size must change neither the rate nor the block
    // limit.
    f.engine.prepare (-1.0, 64);
    EXPECT_EQ (f.engine.getSampleRate(), 96000.0);
    EXPECT_EQ (f.engine.getMaxBlockSize(), 8192);
}

TEST (CompressorEngine, BufferWithoutChannelsIsLeftAlone)
{
    EngineFixture f;
    f.prepare();
    // Zero channels with 512 samples: nothing is processed and no meter update is counted.
    juce::AudioBuffer<float> empty (0, 512);
    f.process (empty);
    EXPECT_EQ (f.engine.getMeters().updateCount(), 0);
}

// Hosts flush parameters with blocks of no samples: no meter moves, no state changes.
TEST (CompressorEngine, EmptyBlockChangesNoMeterAndNoState)
{
    // Twin fixtures run the same first block; a then takes a mode change and an empty block, while
    // b takes neither.
    EngineFixture a, b;
    a.prepare();
    b.prepare();
    auto first = makeSine (2, 512, 200.0, 0.9f, 48000.0);
    a.run (first, 512);
    b.run (first, 512);
    const float level = a.engine.getMeters().outputLevelDb (0);
    const float reduction = a.engine.getMeters().gainReductionDb (0);
    const int count = a.engine.getMeters().updateCount();

    a.set (ids::mode, 2.0f); // a change that would start the reset fade if the block were taken in
    juce::AudioBuffer<float> none (2, 0);
    a.process (none);
    EXPECT_EQ (a.engine.getMeters().outputLevelDb (0), level);
    EXPECT_EQ (a.engine.getMeters().gainReductionDb (0), reduction);
    EXPECT_EQ (a.engine.getMeters().updateCount(), count);
    EXPECT_EQ (a.engine.output.resetFadeState, 0);

    // Restoring the mode before the next real block means a never took the change in, so both
    // fixtures must produce identical samples.
    a.set (ids::mode, 0.0f);
    const auto next = makeSine (2, 512, 200.0, 0.9f, 48000.0);
    EXPECT_TRUE (sameSamples (a.run (next, 512), b.run (next, 512)));
}

TEST (CompressorEngine, LongHostBlockIsProcessedInChunksOfTheBlockLimit)
{
    const auto seed = testSeed();
    const auto input = makeNoise (2, 20000, 0.8f, seed);
    EngineFixture whole, pieces;
    whole.prepare (48000.0, 512);
    pieces.prepare (48000.0, 512);
    // 8192 is the per-call limit, so 20000 samples split into 8192 + 8192 + 3616.
    EXPECT_EQ (whole.engine.getMaxBlockSize(), 8192);

    const int before = whole.engine.getMeters().updateCount();
    auto one = input;
    whole.process (one);
    // The meters update once per chunk, three times for the whole buffer.
    EXPECT_EQ (whole.engine.getMeters().updateCount(), before + 3);

    juce::AudioBuffer<float> three (input);
    int start = 0;
    for (int n : { 8192, 8192, 3616 })
    {
        // Each view points into three's channels at the running offset, so processing writes
        // straight back into three.
        juce::AudioBuffer<float> view (three.getArrayOfWritePointers(), 2, start, n);
        pieces.process (view);
        start += n;
    }
    // Splitting by hand must give the same samples and final meter reading as the engine's own
    // chunking.
    EXPECT_TRUE (sameSamples (one, three));
    EXPECT_EQ (whole.engine.getMeters().outputLevelDb (1), pieces.engine.getMeters().outputLevelDb (1));
}

TEST (CompressorEngine, MonoBlockMetersCopyLeftToRight)
{
    EngineFixture f;
    f.prepare();
    auto mono = makeSine (1, 4800, 300.0, 0.9f, 48000.0);
    f.process (mono);
    EXPECT_GT (f.engine.getMeters().outputLevelDb (0), -6.0f);
    // With one channel, the right meters copy the left exactly.
    EXPECT_EQ (f.engine.getMeters().outputLevelDb (1), f.engine.getMeters().outputLevelDb (0));
    EXPECT_LT (f.engine.getMeters().gainReductionDb (0), -3.0f);
    EXPECT_EQ (f.engine.getMeters().gainReductionDb (1), f.engine.getMeters().gainReductionDb (0));
}

TEST (CompressorEngine, SilentBlockAfterLongSilenceReadsFloorAndNoReduction)
{
    EngineFixture f;
    f.prepare();
    f.run (makeSine (2, 4800, 300.0, 0.9f, 48000.0), 512);
    // Three seconds of silence after a loud sine must bring the level meters to their -100 dB
    // floor and the reduction meters back to exactly 0.
    juce::AudioBuffer<float> silence (2, 48000 * 3);
    silence.clear();
    f.run (silence, 512);
    EXPECT_EQ (f.engine.getMeters().outputLevelDb (0), -100.0f);
    EXPECT_EQ (f.engine.getMeters().outputLevelDb (1), -100.0f);
    EXPECT_EQ (f.engine.getMeters().gainReductionDb (0), 0.0f);
    EXPECT_EQ (f.engine.getMeters().gainReductionDb (1), 0.0f);
}

TEST (CompressorEngine, ChannelsBeyondTheSecondAreCleared)
{
    EngineFixture f;
    f.prepare();
    auto four = makeSine (4, 256, 300.0, 0.5f, 48000.0);
    f.process (four);
    // Channels 2 and 3 must come back all zero, while the right channel still carries sound.
    for (int ch : { 2, 3 })
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (four.getSample (ch, i), 0.0f);
    EXPECT_NE (four.getSample (1, 100), 0.0f);
}

// The default settings compress: threshold -18 dB, "3A", transformer and "Safe" limiter.
TEST (CompressorEngine, DefaultsCompressALoudSignalAudibly)
{
    EngineFixture f;
    f.prepare();
    const auto input = makeSine (2, 48000, 440.0, 0.9f, 48000.0);
    const auto output = f.run (input, 512);
    // Both signals are measured over the second half, from sample 24000, after the attack has
    // passed.
    const double change = rmsDb (output, 0, 24000, 24000) - rmsDb (input, 0, 24000, 24000);
    EXPECT_LT (change, -6.0);
    EXPECT_LT (f.engine.getMeters().gainReductionDb (0), -6.0f);

    // A quiet signal below the threshold passes at about its own level.
    EngineFixture quiet;
    quiet.prepare();
    const auto soft = makeSine (2, 48000, 440.0, 0.02f, 48000.0);
    const auto softOut = quiet.run (soft, 512);
    // The 0.02 sine must come out 0.2 to 1.2 dB louder than it went in, not reduced.
    EXPECT_NEAR (rmsDb (softOut, 0, 24000, 24000) - rmsDb (soft, 0, 24000, 24000), 0.7, 0.5);
}

TEST (CompressorEngine, ResetFadeStartsForTypeLimiterAndReleaseModeChangesOnly)
{
    const struct
    {
        const char* name;
        const char* id;
        float value;
        bool fades;
    } rows[] = {
        { "compressor type", ids::mode, 2.0f, true },
        { "limiter mode", ids::safeMode, 0.0f, true },
        { "auto release", ids::autoRelease, 1.0f, true },
        // No other switch or setting fades...
        { "dual mono", ids::dualMono, 1.0f, false },
        { "bypass", ids::bypassOn, 1.0f, false },
        { ids::threshold, ids::threshold, -30.0f, false },
        // ...however far it moves...
        { "release", ids::releaseMs, 400.0f, false },
        { ids::tilt, ids::tilt, 6.0f, false },
        { "output low-pass", ids::outputLpf, 2000.0f, false },
        // ...or whatever it switches.
        { "detector", ids::detectorPeak, 0.0f, false },
        { "knee", ids::kneeHard, 1.0f, false },
        { ids::mix, ids::mix, 0.3f, false },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        EngineFixture f;
        f.prepare();
        // A settled first block, and the assert checks the state is 0 before the change, so a 1
        // afterwards can only come from that change.
        f.run (makeSine (2, 4800, 300.0, 0.5f, 48000.0), 256);
        ASSERT_EQ (f.engine.output.resetFadeState, 0);
        f.set (r.id, r.value);
        f.run (makeSine (2, 64, 300.0, 0.5f, 48000.0), 64);
        // One 64-sample block after the change must set the state to 1 for the fading rows and
        // leave it 0 for the rest.
        EXPECT_EQ (f.engine.output.resetFadeState == 1, r.fades);
    }
}

TEST (CompressorEngine, DebugTextAfterPrepare)
{
    EngineFixture f;
    f.prepare();
    // The text after prepare shows unity gains and targets, 0 dB input compensation and fast 0,
    // and is compared character for character.
    EXPECT_EQ (f.engine.getAutoGainDebugText(),
               "AG dbg\ngain L/R 1.000 / 1.000\ntarget L/R 1.000 / 1.000\ninput comp L/R 0.00 / 0.00 dB\nfast 0");
}

// One inf, one NaN or one absurdly large sample used to turn the detector into NaN until the next
// prepare; neither bypass nor mix 0 recovered.
TEST (CompressorEngine, NonFiniteOrAbsurdInputIsSanitisedAndTheSoundRecovers)
{
    const struct
    {
        const char* name;
        float bad;
        float standIn;
    } rows[] = {
        { "inf", std::numeric_limits<float>::infinity(), 0.0f },
        { "-inf", -std::numeric_limits<float>::infinity(), 0.0f },
        { "NaN", std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { "1e20", 1.0e20f, 1.0e6f },
        { "-1e20", -1.0e20f, -1.0e6f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        EngineFixture hit, reference;
        for (auto* f : { &hit, &reference })
        {
            // Input gain 45 dB, full drive and detail 10 push even a 0.3 sine hard, with the drive
            // and detail stages engaged.
            f->set (ids::inputGain, 45.0f);
            f->set (ids::drive, 1.0f);
            f->set (ids::detail, 10.0f);
            f->prepare();
        }
        auto input = makeSine (2, 9600, 440.0, 0.3f, 48000.0);
        auto standIn = input;
        // Only sample 2000 of the left channel is bad. The reference instead gets 0 for inf and
        // NaN and ±1e6 for ±1e20, and the two outputs must match sample for sample.
        input.setSample (0, 2000, r.bad);
        standIn.setSample (0, 2000, r.standIn);
        const auto out = hit.run (input, 512);
        const auto expected = reference.run (standIn, 512);
        EXPECT_TRUE (allFinite (out));
        EXPECT_TRUE (sameSamples (out, expected));
        // Besides the audio, the detector envelope and the output meter must stay finite.
        EXPECT_TRUE (std::isfinite (hit.engine.compression.detector.envelopeOf (0)));
        EXPECT_TRUE (std::isfinite (hit.engine.getMeters().outputLevelDb (0)));
    }
}

// Samples are checked in groups of four: outliers in every lane of a group, several in one group, in
// the samples left over after the last whole group, and the limit itself, which passes unchanged.
TEST (CompressorEngine, SanitisingFindsOutliersAnywhereInTheBlock)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Samples 0 to 3 fill one whole group with one outlier per lane, and 5 and 6 put two in one
    // group. Samples 36 and 73 are the leftover sample of the first and second 37-sample blocks.
    // Samples 40 and 41 hold exactly ±1e6 and must pass unchanged. Meanwhile -1e7 and 3e6 clamp to
    // ±1e6, and every inf or NaN, -nan included, becomes 0.
    const struct
    {
        int channel, sample;
        float bad, standIn;
    } hits[] = {
        { 0, 0, nan, 0.0f },       { 0, 1, 1.0e20f, 1.0e6f },   { 0, 2, -inf, 0.0f },      { 0, 3, -1.0e7f, -1.0e6f },
        { 1, 5, inf, 0.0f },       { 1, 6, nan, 0.0f },         { 0, 36, 3.0e6f, 1.0e6f }, { 1, 36, -nan, 0.0f },
        { 0, 40, 1.0e6f, 1.0e6f }, { 1, 41, -1.0e6f, -1.0e6f }, { 1, 73, -inf, 0.0f },
    };
    EngineFixture hit, reference;
    for (auto* f : { &hit, &reference })
        f->prepare();
    // 148 samples make four blocks of 37.
    auto input = makeSine (2, 37 * 4, 440.0, 0.3f, 48000.0);
    auto standIn = input;
    for (const auto& h : hits)
    {
        input.setSample (h.channel, h.sample, h.bad);
        standIn.setSample (h.channel, h.sample, h.standIn);
    }
    // Blocks of 37: nine whole groups and one sample left over.
    const auto out = hit.run (input, 37);
    EXPECT_TRUE (allFinite (out));
    EXPECT_TRUE (sameSamples (out, reference.run (standIn, 37)));
}

TEST (CompressorEngine, BypassGivesTheDrySignalExactlyAfterItsRamp)
{
    const auto seed = testSeed();
    EngineFixture f;
    // Every stage active and +12 dB of output gain make the processed signal clearly differ from
    // the dry one.
    activateEveryStage (f);
    f.set (ids::outputGain, 12.0f);
    f.prepare();
    f.run (makeNoise (2, 4800, 0.5f, seed), 256);
    f.set (ids::bypassOn, 1.0f);
    const auto input = makeNoise (2, 4800, 0.9f, seed + 1);
    const auto out = f.run (input, 256);
    // Sample 100 is still inside the bypass ramp and must differ from the input.
    EXPECT_NE (out.getSample (0, 100), input.getSample (0, 100));
    // From sample 960, 20 ms in, the output must equal the input exactly in both channels.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 960; i < 4800; ++i)
            ASSERT_EQ (out.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

TEST (CompressorEngine, LinkedStereoReducesBothChannelsAndDualMonoEachOnItsOwn)
{
    const auto loudLeftQuietRight = []
    {
        auto b = makeSine (2, 24000, 300.0, 0.9f, 48000.0);
        // The right channel is scaled to 0.05, far below the left's 0.9.
        b.applyGain (1, 0, b.getNumSamples(), 0.05f);
        return b;
    };
    EngineFixture linked, dual;
    dual.set (ids::dualMono, 1.0f);
    linked.prepare();
    dual.prepare();
    const auto input = loudLeftQuietRight();
    const auto l = linked.run (input, 512);
    const auto d = dual.run (input, 512);
    // Both changes are measured over the second half of the 24000 samples.
    const double linkedRight = rmsDb (l, 1, 12000, 12000) - rmsDb (input, 1, 12000, 12000);
    const double dualRight = rmsDb (d, 1, 12000, 12000) - rmsDb (input, 1, 12000, 12000);
    // Linked, the loud left pulls the right down by more than 6 dB; in dual mono the right stays
    // within 1 dB of its input.
    EXPECT_LT (linkedRight, -6.0);
    EXPECT_GT (dualRight, -1.0);
    // Linked, both reduction meters read the same; in dual mono the right's reads 0.
    EXPECT_EQ (linked.engine.getMeters().gainReductionDb (1), linked.engine.getMeters().gainReductionDb (0));
    EXPECT_EQ (dual.engine.getMeters().gainReductionDb (1), 0.0f);
}

TEST (CompressorEngine, DualMonoSwitchWaitsTenMilliseconds)
{
    EngineFixture f;
    f.prepare();
    // Blocks of 48 samples are 1 ms each at 48 kHz.
    f.run (makeSine (2, 4800, 300.0, 0.5f, 48000.0), 48);
    f.set (ids::dualMono, 1.0f);
    // After nine blocks (9 ms) the switch is still not applied; the tenth block applies it and
    // clears the pending state.
    for (int block = 0; block < 9; ++block)
    {
        f.run (makeSine (2, 48, 300.0, 0.5f, 48000.0), 48);
        EXPECT_FALSE (f.engine.compression.detector.isDualMonoApplied()) << "after " << (block + 1) << " ms";
    }
    f.run (makeSine (2, 48, 300.0, 0.5f, 48000.0), 48);
    EXPECT_TRUE (f.engine.compression.detector.isDualMonoApplied());
    EXPECT_FALSE (f.engine.compression.detector.isDualMonoPending());
}

// The tone smoothers had targets but were never advanced, so the automatic gain never saw a change.
TEST (CompressorEngine, ToneSmoothersFollowKnobChanges)
{
    EngineFixture f;
    f.prepare();
    f.set (ids::tilt, 6.0f);
    f.set (ids::depth, -12.0f);
    f.set (ids::clarity, 3.0f);
    // 600 samples in, tilt and depth sit halfway to their targets (3 of 6, -6 of -12). After 1200
    // samples all three reach them exactly.
    f.run (makeSine (2, 600, 300.0, 0.5f, 48000.0), 600);
    EXPECT_NEAR (f.engine.tiltSmoothed.getCurrentValue(), 3.0f, 0.01f);
    EXPECT_NEAR (f.engine.depthSmoothed.getCurrentValue(), -6.0f, 0.02f);
    f.run (makeSine (2, 600, 300.0, 0.5f, 48000.0), 600);
    EXPECT_EQ (f.engine.tiltSmoothed.getCurrentValue(), 6.0f);
    EXPECT_EQ (f.engine.depthSmoothed.getCurrentValue(), -12.0f);
    EXPECT_EQ (f.engine.claritySmoothed.getCurrentValue(), 3.0f);
}

// The input and output gains are worked out from their settings only when a setting moves; every
// move, back to an earlier value too, reaches the smoothers' targets.
TEST (CompressorEngine, GainSmoothersTakeEveryNewGainSetting)
{
    EngineFixture f;
    f.prepare();
    // The third row repeats the second, and later rows return one gain or both to earlier values.
    const struct
    {
        float inputDb, outputDb;
    } steps[] { { 0.0f, 0.0f }, { 6.0f, -3.0f }, { 6.0f, -3.0f }, { -12.0f, 9.0f }, { 6.0f, 9.0f }, { 0.0f, 0.0f } };
    for (const auto& s : steps)
    {
        f.set (ids::inputGain, s.inputDb);
        f.set (ids::outputGain, s.outputDb);
        f.run (makeSine (2, 64, 300.0, 0.1f, 48000.0), 64);
        SCOPED_TRACE (testing::Message() << s.inputDb << " dB in, " << s.outputDb << " dB out");
        // Targets are compared exactly with dbToGainFloor of the set dB, so the engine must use
        // the same conversion.
        EXPECT_EQ (f.engine.compression.inputGainSmoothed.getTargetValue(), dbToGainFloor (s.inputDb));
        EXPECT_EQ (f.engine.output.outputGainSmoothed.getTargetValue(), dbToGainFloor (s.outputDb));
    }
}

TEST (CompressorEngine, OutputFilterSwitchedOffKeepsItsCutoff)
{
    EngineFixture f;
    f.prepare();
    f.set (ids::outputLpf, 1000.0f);
    f.run (makeSine (2, 4800, 300.0, 0.5f, 48000.0), 480);
    EXPECT_EQ (f.engine.output.outLpfHzSmoothed.getCurrentValue(), 1000.0f);
    EXPECT_EQ (f.engine.output.outLpfOnSmoothed.getCurrentValue(), 1.0f);

    // 20001 Hz is the off setting: the on smoother drops to 0 while the cutoff target keeps 1000.
    f.set (ids::outputLpf, 20001.0f);
    f.run (makeSine (2, 4800, 300.0, 0.5f, 48000.0), 480);
    EXPECT_EQ (f.engine.output.outLpfHzSmoothed.getTargetValue(), 1000.0f);
    EXPECT_EQ (f.engine.output.outLpfOnSmoothed.getCurrentValue(), 0.0f);

    // Switching back on at 3000 Hz glides from the kept 1000 Hz, so after 480 samples the cutoff
    // lies between the two.
    f.set (ids::outputLpf, 3000.0f);
    f.run (makeSine (2, 480, 300.0, 0.5f, 48000.0), 480);
    EXPECT_GT (f.engine.output.outLpfHzSmoothed.getCurrentValue(), 1000.0f);
    EXPECT_LT (f.engine.output.outLpfHzSmoothed.getCurrentValue(), 3000.0f);
}

TEST (CompressorEngine, ApplyParametersNowSnapsEverythingWithoutRamps)
{
    EngineFixture f;
    f.prepare();
    f.run (makeSine (2, 4800, 300.0, 0.5f, 48000.0), 512);
    f.set (ids::threshold, -30.0f);
    f.set (ids::inputGain, 6.0f);
    f.set (ids::outputHpf, 200.0f);
    // Switches and choices.
    f.set (ids::safeMode, 0.0f);
    f.set (ids::mode, 3.0f);
    f.set (ids::dualMono, 1.0f);
    // Called with no block in between, so the values below, including the type, limiter and dual
    // mono choices, are taken in here.
    f.engine.applyParametersNow();

    auto& c = f.engine.compression;
    EXPECT_FALSE (c.thresholdSmoothed.isSmoothing());
    EXPECT_EQ (c.thresholdSmoothed.getCurrentValue(), -30.0f);
    // 6 dB as a linear gain is 10^(6/20), about 1.995.
    EXPECT_NEAR (c.inputGainSmoothed.getCurrentValue(), std::pow (10.0f, 6.0f / 20.0f), 1.0e-6f);
    EXPECT_EQ (f.engine.output.outHpfHzSmoothed.getCurrentValue(), 200.0f);
    // Setting a high-pass cutoff also switches its on smoother to 1.
    EXPECT_EQ (f.engine.output.outHpfOnSmoothed.getCurrentValue(), 1.0f);
    EXPECT_EQ (f.engine.output.limiterOnSmoothed.getCurrentValue(), 0.0f);
    EXPECT_EQ (f.engine.limiterModeIndex, 0);
    EXPECT_EQ (f.engine.modeIndex, 3);
    EXPECT_TRUE (c.detector.isDualMonoApplied());

    // The next block finds nothing to change: no reset fade for the type or limiter change.
    f.run (makeSine (2, 64, 300.0, 0.5f, 48000.0), 64);
    EXPECT_EQ (f.engine.output.resetFadeState, 0);
}

// The processor hands the engine each parameter's value at its own place in the table: a value
// set on one parameter shows in that parameter's setting, not in another's.
TEST (CompressorEngine, EveryParameterReachesItsOwnSetting)
{
    using Snapshot = CompressorEngine::ParameterSnapshot;
    const struct
    {
        const char* id;
        float raw;
        float expected;
        float (*setting) (const Snapshot&);
    } rows[] = {
        { ids::bypassOn, 1.0f, 1.0f, [] (const Snapshot& p) { return p.bypassOn ? 1.0f : 0.0f; } },
        { ids::inputGain, 6.0f, 6.0f, [] (const Snapshot& p) { return p.inputGainDb; } },
        { ids::outputGain, -3.0f, -3.0f, [] (const Snapshot& p) { return p.outputGainDb; } },
        { ids::releaseMs, 250.0f, 250.0f, [] (const Snapshot& p) { return p.releaseMs; } },
        { ids::threshold, -30.0f, -30.0f, [] (const Snapshot& p) { return p.thresholdDb; } },
        { ids::kneeHard, 1.0f, 1.0f, [] (const Snapshot& p) { return p.kneeHard ? 1.0f : 0.0f; } },
        { ids::detectorPeak, 0.0f, 0.0f, [] (const Snapshot& p) { return p.detectorPeak ? 1.0f : 0.0f; } },
        { ids::autoRelease, 1.0f, 1.0f, [] (const Snapshot& p) { return p.autoRelease ? 1.0f : 0.0f; } },
        { ids::autoGainOn, 1.0f, 1.0f, [] (const Snapshot& p) { return p.autoGainOn ? 1.0f : 0.0f; } },
        { ids::dualMono, 1.0f, 1.0f, [] (const Snapshot& p) { return p.dualMono ? 1.0f : 0.0f; } },
        { ids::mix, 0.4f, 0.4f, [] (const Snapshot& p) { return p.mix; } },
        { ids::outputHpf, 80.0f, 80.0f, [] (const Snapshot& p) { return p.outputHpf; } },
        { ids::outputLpf, 9000.0f, 9000.0f, [] (const Snapshot& p) { return p.outputLpf; } },
        { ids::mode, 2.0f, 2.0f, [] (const Snapshot& p) { return static_cast<float> (p.mode); } },
        { ids::safeMode, 0.0f, 0.0f, [] (const Snapshot& p) { return static_cast<float> (p.safeMode); } },
        { ids::scHpf, 50.0f, 50.0f, [] (const Snapshot& p) { return static_cast<float> (p.scHpfIndex); } },
        { ids::depth, 3.0f, 3.0f, [] (const Snapshot& p) { return p.depth; } },
        { ids::tilt, 1.5f, 1.5f, [] (const Snapshot& p) { return p.tilt; } },
        { ids::clarity, -2.0f, -2.0f, [] (const Snapshot& p) { return p.clarity; } },
        { ids::drive, 0.3f, 0.3f, [] (const Snapshot& p) { return p.drive; } },
        { ids::detail, 2.0f, 2.0f, [] (const Snapshot& p) { return p.detail; } },
        { ids::trafoOn, 0.0f, 0.0f, [] (const Snapshot& p) { return p.trafoOn ? 1.0f : 0.0f; } },
    };
    // Requires one row per parameter, so adding a parameter without a row fails to compile.
    static_assert (std::size (rows) == numParameters);

    EngineFixture f;
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.id);
        // The raw value must differ from what the engine reads before the change; otherwise the
        // check below could pass without the value arriving.
        ASSERT_NE (r.setting (f.engine.readParameters()), r.expected) << "the row must move its setting";
        const float before = f.processor.apvts.getRawParameterValue (r.id)->load();
        f.set (r.id, r.raw);
        EXPECT_EQ (r.setting (f.engine.readParameters()), r.expected);
        // The old raw value is restored so that every row starts from the same state.
        f.set (r.id, before);
    }
}

// The engine keeps where the values live, not what they were: an engine on values of its own,
// with no parameter tree anywhere, follows a later change.
TEST (CompressorEngine, ReadsTheHandedValuesAfreshEveryBlock)
{
    std::atomic<float> thresholdDb { 0.0f };
    // Only the threshold slot points at a value; every other slot stays empty.
    CompressorEngine::RawParameterValues values {};
    values[Param::threshold] = &thresholdDb;
    CompressorEngine engine (values);
    engine.prepare (48000.0, 512);
    juce::MidiBuffer midi;

    const auto reductionAfterASecond = [&]
    {
        // 94 blocks of 512 are 48128 samples, about one second at 48 kHz.
        for (int block = 0; block < 94; ++block)
        {
            auto buffer = makeSine (2, 512, 440.0, 0.5f, 48000.0);
            engine.process (buffer, midi);
        }
        return engine.getMeters().gainReductionDb (0);
    };
    const float atZero = reductionAfterASecond();
    // Storing into the atomic, with no call to the engine, must show in the next read and deepen
    // the reduction by more than 6 dB.
    thresholdDb.store (-30.0f);
    EXPECT_EQ (engine.readParameters().thresholdDb, -30.0f);
    EXPECT_LT (reductionAfterASecond(), atZero - 6.0f);
}

TEST (CompressorEngine, MissingParametersFallBackToTheirDefaults)
{
    EngineFixture f;
    f.set (ids::threshold, -30.0f);
    const auto p = f.engine.readParameters();
    EXPECT_EQ (p.thresholdDb, -30.0f);
    // Parameters not set keep their defaults: safe limiter, transformer on, peak detector and the
    // low-pass at 20001 Hz, its off setting.
    EXPECT_EQ (p.safeMode, 1);
    EXPECT_TRUE (p.trafoOn);
    EXPECT_TRUE (p.detectorPeak);
    EXPECT_EQ (p.outputLpf, 20001.0f);

    // An engine handed none of our parameters reads the defaults everywhere.
    CompressorEngine engine (CompressorEngine::RawParameterValues {});
    // With every slot empty, readParameters gives the defaults, and the engine still compresses a
    // 0.9 sine by more than 3 dB at 44.1 kHz with finite output.
    const auto d = engine.readParameters();
    EXPECT_EQ (d.thresholdDb, -18.0f);
    EXPECT_EQ (d.releaseMs, 100.0f);
    EXPECT_EQ (d.mix, 1.0f);
    EXPECT_EQ (d.mode, 0);
    engine.prepare (44100.0, 256);
    auto buffer = makeSine (2, 2048, 440.0, 0.9f, 44100.0);
    juce::MidiBuffer midi;
    engine.process (buffer, midi);
    EXPECT_TRUE (allFinite (buffer));
    EXPECT_LT (engine.getMeters().gainReductionDb (0), -3.0f);
}
