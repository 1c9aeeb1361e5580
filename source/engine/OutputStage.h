#pragma once

#include "engine/ColourTables.h"
#include "engine/EngineMath.h"
#include "engine/StateVariableFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace quor
{
/** Last pass over a block: "v3" colour, output high-pass and low-pass, dry/wet mix, output gain,
    limiter, crossfaded bypass and the reset fade that hides changes of the compressor's behaviour. */
class OutputStage
{
public:
    OutputStage();

    /** Ramp lengths, filter preparation and the gain ramp buffer (the only allocation). */
    void prepare (double newSampleRate, int maxBlockSize);

    /** What the stage follows from the settings: the output gain (linear), the dry/wet mix and the
        output filters' cut-offs and switches. */
    struct Settings
    {
        float gain = 1.0f;
        float mix = 1.0f;
        float highPassHz = 10.0f, lowPassHz = 20000.0f;
        bool highPassOn = false, lowPassOn = false;
    };

    /** Takes the settings at once, without a ramp. */
    void snapTo (const Settings& settings) noexcept;

    /** Ramps towards the settings. A filter being switched off keeps its last cut-off, so that
        switching it on again ramps from there. */
    void setTargets (const Settings& settings) noexcept;

    /** The crossfade to the unprocessed signal: taken at once, or over 20 ms. */
    void snapBypass (bool bypassed) noexcept;
    void setBypass (bool bypassed) noexcept;

    /** Release time, ceiling and clip level of a limiter mode (0 "Off", 1 "Safe", 2 "Aggro"). */
    void setLimiterMode (int modeIndex) noexcept;

    /** Moves to a limiter mode: at once, or switching the limiter and its release over 23 ms. */
    void snapLimiterMode (int modeIndex) noexcept;
    void rampToLimiterMode (int modeIndex) noexcept;

    /** The limiter lets go of its reduction at once. */
    void resetLimiter() noexcept;

    /** Fades the wet signal out over 10 ms and back in over the next 10 ms. */
    void startResetFade() noexcept;

    /** One step of the reset fade, given the value just taken from its smoother. */
    void advanceResetFade (float value) noexcept;

    /** Ends the reset fade at once, the wet signal at full level. */
    void endResetFade() noexcept;

    /** Retunes the output filters when a cut-off moved by more than 0.05 Hz, or always when forced. */
    void updateOutputFilters (float hpHz, float lpHz, bool force) noexcept;

    /** Clears the states of all four output filters. */
    void resetOutputFilters() noexcept;

    /** Clears the output filters and tunes them to their cut-offs' current values. */
    void restartOutputFilters() noexcept;

    /** Between the compression pass and the automatic gain: the output gain of every sample. */
    void prepareGainRamp (int numSamples) noexcept;

    /** Runs the pass in place over one or two channels; `peaks` receives the largest |output|. */
    void process (float* const* channels, const float* const* dry, int numChannels, int numSamples, bool colourOn,
                  float peaks[2]) noexcept;

    /** Biased soft saturation normalised to unit slope at zero, blended in by `mix`. */
    static float saturateNormalised (float x, float g, float b, float mix) noexcept;

    /** The "v3" colour on one frame: each of the first `numChannels` samples through
        saturateNormalised, its drive and bias moved by that channel's wavetable. */
    void colourFrame (float samples[2], int numChannels) noexcept;

    /** Advances a colour phase and returns the value of its wavetable. */
    float driftWavetableNext (std::uint32_t& phase, std::uint32_t increment, int table) const noexcept
    {
        return colourTables.next (phase, increment, table);
    }

    /** Cut-offs the filters run at: both limited below Nyquist, where the filters would diverge. */
    float boundedHighPassHz (float hpHz) const noexcept;
    float boundedLowPassHz (float lpHz) const noexcept;

    std::uint32_t colourPhase[2] { 0x0F0F1357u, 0xF0F02468u };

    juce::SmoothedValue<float> mixSmoothed { 1.0f };
    juce::SmoothedValue<float> bypassMixSmoothed { 1.0f };
    juce::SmoothedValue<float> resetFadeSmoothed { 1.0f };
    int resetFadeState = 0; // 0 idle, 1 falling, 2 rising
    int resetFadeCountdown = 0;
    float resetFadeMs = 10.0f;

    juce::SmoothedValue<float> outHpfHzSmoothed { 10.0f };
    juce::SmoothedValue<float> outLpfHzSmoothed { 20000.0f };
    juce::SmoothedValue<float> outHpfOnSmoothed { 0.0f };
    juce::SmoothedValue<float> outLpfOnSmoothed { 0.0f };
    StereoStateVariableFilter outputHpf;
    StereoStateVariableFilter outputLpf;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> outputGainSmoothed { 1.0f };
    std::vector<float> outputGainRamp;

    float limiterGain[2] { 1.0f, 1.0f };
    float limiterReleaseCoef = 0.0f;
    float limiterCeiling = 0.0f;
    float limiterClip = 0.0f;
    float limiterReleaseSeconds = 0.15f;
    juce::SmoothedValue<float> limiterOnSmoothed { 1.0f };
    juce::SmoothedValue<float> limiterReleaseSmoothed;

protected:
    /** Runs every block through the per-sample loop that the passes over steady blocks must match.
        Only a test's subclass sets it. */
    bool plainFormsForTesting = false;

private:
    template <int numChannels, bool steady>
    void run (float* const* channels, const float* const* dry, int numSamples, bool colourOn, float peaks[2]) noexcept;

    template <int numChannels>
    void runSteadyInPasses (float* const* channels, const float* const* dry, int numSamples, bool colourOn,
                            float peaks[2]) noexcept;

    // Frames of a steady block go through the passes in chunks of this many, L and R interleaved.
    // Two chunks are in flight at once, so all but the filter output have two buffers.
    static constexpr int passFrames = 64;
    alignas (16) float filteredPairs[2 * passFrames] {};
    alignas (16) float dryPairs[2][2 * passFrames] {};
    alignas (16) float mixedPairs[2][2 * passFrames] {};
    alignas (16) float gainPairs[2][2 * passFrames] {};

    // Cut-offs last given to the output filters; NaN until the first design, so that it always runs.
    float lastOutputHpfHz = std::numeric_limits<float>::quiet_NaN();
    float lastOutputLpfHz = std::numeric_limits<float>::quiet_NaN();

    const ColourTables& colourTables;
    double sampleRate = 44100.0;
    bool gainRamping = false;
    float blockGain = 1.0f;
};
} // namespace quor
