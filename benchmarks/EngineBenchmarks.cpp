// Cost of the engine and of its stages per sample frame at 48 kHz stereo, blocks of 512, with a
// fixed-seed input.
#include "parameters/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace ids = quor::ParamIds;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 64; // the input cycles through this many distinct blocks

juce::AudioBuffer<float> makeInput()
{
    std::mt19937 rng (20240611u);
    std::normal_distribution<float> noise (0.0f, 0.2f);
    juce::AudioBuffer<float> input (2, blockSize * numBlocks);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            // A 110 Hz tone with noise, swelling and falling so the detector attacks and releases.
            const double t = i / sampleRate;
            const double swell = 0.5 + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1.5 * t);
            const auto tone =
                static_cast<float> (0.6 * swell * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t));
            input.setSample (ch, i, tone + noise (rng) * static_cast<float> (swell));
        }
    return input;
}

// Wall time of the timed loop, for the per-frame counters.
struct LoopClock
{
    int framesPerIteration = blockSize;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    void report (benchmark::State& state) const
    {
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        const double frames = static_cast<double> (state.iterations()) * framesPerIteration;
        state.counters["ns_per_frame"] = seconds * 1.0e9 / frames;
        state.counters["x_realtime"] = frames / sampleRate / seconds;
    }
};

void activateEveryStage (QuorAudioProcessor& p)
{
    const auto set = [&p] (const char* id, float v) { p.apvts.getRawParameterValue (id)->store (v); };
    set (ids::drive, 0.6f);
    set (ids::trafoOn, 1.0f);
    set (ids::detail, 5.0f);
    // The sidechain filter and the tone.
    set (ids::scHpf, 90.0f);
    set (ids::tilt, 3.0f);
    set (ids::clarity, 2.0f);
    // Depth and the output filters.
    set (ids::depth, -4.0f);
    set (ids::outputHpf, 40.0f);
    set (ids::outputLpf, 16000.0f);
    // The limiter and the automatic stages.
    set (ids::safeMode, 1.0f);
    set (ids::autoRelease, 1.0f);
    set (ids::autoGainOn, 1.0f);
    // The input gain.
    set (ids::inputGain, 3.0f); // the input compensation glides as the reduction moves
    p.setV3Enabled (true);
}

// The settings of the every-stage row of benchmarks/peer/compare.sh: the "2A" type, whose gain feeds
// the detector, without the colour.
void activateTheCompareRow (QuorAudioProcessor& p)
{
    const auto set = [&p] (const char* id, float v) { p.apvts.getRawParameterValue (id)->store (v); };
    set (ids::autoRelease, 1.0f);
    set (ids::autoGainOn, 1.0f);
    // Half dry, with the output filters.
    set (ids::mix, 0.5f);
    set (ids::outputHpf, 40.0f);
    set (ids::outputLpf, 16000.0f);
    // The type, the aggressive limiter and the sidechain filter.
    set (ids::mode, 1.0f);
    set (ids::safeMode, 2.0f);
    set (ids::scHpf, 90.0f);
    // The tone.
    set (ids::tilt, 3.0f);
    set (ids::clarity, 2.0f);
    set (ids::depth, -4.0f);
    // Drive, detail and a soft knee.
    set (ids::drive, 0.6f);
    set (ids::detail, 5.0f);
    set (ids::kneeHard, 0.0f);
}

enum class Path
{
    engineAtDefaults,
    callbackAtDefaults,
    callbackWithEveryStage,
    callbackLikeTheCompareRow
};

// With every stage on, blocks go through the processor's callback, so the drive-driven drift feeds
// the engine as in use; at the defaults the engine also runs alone.
void runBlocks (benchmark::State& state, Path path, int numChannels = 2, int frames = blockSize)
{
    QuorAudioProcessor processor;
    if (path == Path::callbackWithEveryStage)
        activateEveryStage (processor);
    if (path == Path::callbackLikeTheCompareRow)
        activateTheCompareRow (processor);
    if (numChannels == 1)
    {
        const auto mono = juce::AudioChannelSet::mono();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (mono);
        layout.outputBuses.add (mono);
        if (! processor.setBusesLayout (layout))
        {
            state.SkipWithError ("the processor refused the mono layout");
            return;
        }
    }
    processor.getDriftForTesting().setSeedForTesting (20240611);
    processor.prepareToPlay (sampleRate, frames);
    auto& engine = *processor.engine;

    const auto input = makeInput();
    juce::AudioBuffer<float> block (numChannels, frames);
    juce::MidiBuffer midi;
    int next = 0;
    const int blocksInInput = input.getNumSamples() / frames;
    const LoopClock clock { frames };
    for (auto _ : state)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            block.copyFrom (ch, 0, input, ch, next * frames, frames);
        if (path == Path::engineAtDefaults)
            engine.process (block, midi);
        else
            processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        next = (next + 1) % blocksInInput;
    }
    clock.report (state);
}

void engineAtDefaults (benchmark::State& state) { runBlocks (state, Path::engineAtDefaults); }
void engineWithEveryStage (benchmark::State& state) { runBlocks (state, Path::callbackWithEveryStage); }
void engineLikeTheCompareRow (benchmark::State& state) { runBlocks (state, Path::callbackLikeTheCompareRow); }
// Mono: the detector's chain from sample to sample is as long as in stereo, with half the frame.
void engineAtDefaultsMono (benchmark::State& state) { runBlocks (state, Path::engineAtDefaults, 1); }
void engineLikeTheCompareRowMono (benchmark::State& state) { runBlocks (state, Path::callbackLikeTheCompareRow, 1); }
// The processor's whole audio callback: drift model and engine.
void processBlockAtDefaults (benchmark::State& state) { runBlocks (state, Path::callbackAtDefaults); }
// Blocks of 32: what each call costs besides its samples weighs 16 times as much.
void processBlockAtDefaultsBlock32 (benchmark::State& state) { runBlocks (state, Path::callbackAtDefaults, 2, 32); }
void engineLikeTheCompareRowBlock32 (benchmark::State& state)
{
    runBlocks (state, Path::callbackLikeTheCompareRow, 2, 32);
}

// A loud second, then silence for good: every state decays towards zero. Flushed denormals keep
// this at the cost of engineWithEveryStage; without the flush the filter and envelope tails would
// turn subnormal and cost many times more.
void engineDecayingTail (benchmark::State& state)
{
    QuorAudioProcessor processor;
    activateEveryStage (processor);
    processor.getDriftForTesting().setSeedForTesting (20240611);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto input = makeInput();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, b * blockSize, blockSize);
        processor.processBlock (block, midi);
    }
    const LoopClock clock;
    for (auto _ : state)
    {
        block.clear();
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    clock.report (state);
}

// One stage at a time, on the engine of a processor that has run a second of signal so that every
// smoother has arrived. The compression and output passes see the block as the engine hands it on.
enum class Stage
{
    compression,
    autoGain,
    output
};

void runStage (benchmark::State& state, Stage stage, bool everyStage)
{
    QuorAudioProcessor processor;
    if (everyStage)
        activateEveryStage (processor);
    processor.getDriftForTesting().setSeedForTesting (20240611);
    processor.prepareToPlay (sampleRate, blockSize);
    auto& engine = *processor.engine;

    const auto input = makeInput();
    juce::AudioBuffer<float> block (2, blockSize), dry (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks * 2; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, (b % numBlocks) * blockSize, blockSize);
        processor.processBlock (block, midi);
    }

    quor::CompressorEngine::BlockContext context;
    context.numSamples = blockSize;
    context.stereo = true;
    context.type = engine.modeIndex;
    context.autoReleaseOn = engine.autoRelease;
    context.autoGainSwitch = engine.readParameters().autoGainOn;
    const auto modeIndex = engine.modeIndex;
    const bool colourOn = engine.isV3Enabled();

    int next = 0;
    const LoopClock clock;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            block.copyFrom (ch, 0, input, ch, next * blockSize, blockSize);
            if (stage == Stage::output)
                dry.copyFrom (ch, 0, input, ch, next * blockSize, blockSize);
        }
        float* channels[2] { block.getWritePointer (0), block.getWritePointer (1) };
        if (stage == Stage::compression)
        {
            engine.compression.prepareBlock (blockSize, modeIndex, engine.autoRelease);
            benchmark::DoNotOptimize (
                engine.compression.process (channels[0], channels[1], blockSize, engine.getDrift()));
        }
        else if (stage == Stage::autoGain)
        {
            engine.applyAutoGain (channels, context);
        }
        else
        {
            const float* dryRead[2] { dry.getReadPointer (0), dry.getReadPointer (1) };
            float peaks[2];
            engine.output.prepareGainRamp (blockSize);
            engine.output.process (channels, dryRead, 2, blockSize, colourOn, peaks);
            benchmark::DoNotOptimize (peaks[0]);
        }
        benchmark::DoNotOptimize (block.getReadPointer (0));
        next = (next + 1) % numBlocks;
    }
    clock.report (state);
}

void compressionPathAtDefaults (benchmark::State& state) { runStage (state, Stage::compression, false); }
void compressionPathWithEveryStage (benchmark::State& state) { runStage (state, Stage::compression, true); }
void autoGainOn (benchmark::State& state) { runStage (state, Stage::autoGain, true); }
void outputStageAtDefaults (benchmark::State& state) { runStage (state, Stage::output, false); }
void outputStageWithEveryStage (benchmark::State& state) { runStage (state, Stage::output, true); }

// Yardstick: copying the block and a plain gain over it, the floor any engine sits on.
void yardstickGain (benchmark::State& state)
{
    const auto input = makeInput();
    juce::AudioBuffer<float> block (2, blockSize);
    int next = 0;
    const LoopClock clock;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, next * blockSize, blockSize);
        block.applyGain (0.5f);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        next = (next + 1) % numBlocks;
    }
    clock.report (state);
}
} // namespace

BENCHMARK (yardstickGain);
BENCHMARK (engineAtDefaults);
BENCHMARK (engineWithEveryStage);
BENCHMARK (engineLikeTheCompareRow);
BENCHMARK (engineAtDefaultsMono);
BENCHMARK (engineLikeTheCompareRowMono);
BENCHMARK (processBlockAtDefaults);
BENCHMARK (processBlockAtDefaultsBlock32);
BENCHMARK (engineLikeTheCompareRowBlock32);
BENCHMARK (engineDecayingTail);
BENCHMARK (compressionPathAtDefaults);
BENCHMARK (compressionPathWithEveryStage);
BENCHMARK (autoGainOn);
BENCHMARK (outputStageAtDefaults);
BENCHMARK (outputStageWithEveryStage);

BENCHMARK_MAIN();
