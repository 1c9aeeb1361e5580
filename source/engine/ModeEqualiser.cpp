/*
 * Tunes the mode peak filter to the compressor type: a fixed centre, Q and gain per type, the
 * centre held under the sample rate's limit, and the filter's state cleared on each change.
 */
#include "engine/ModeEqualiser.h"

#include "engine/EngineMath.h"

namespace quor
{
ModeEqualiser::Design ModeEqualiser::designFor (int type) noexcept
{
    constexpr Design designs[4] {
        { 4500.0f, 0.8f, 2.0f }, // "3A"
        { 3000.0f, 0.7f, 1.5f }, // "2A"
        { 6500.0f, 0.6f, 1.0f }, // "1B"
        { 3800.0f, 0.7f, 1.2f }, // "0C"
    };
    return designs[juce::jlimit (0, 3, type)];
}

float ModeEqualiser::boundedCentreHz (float centreHz, double sampleRate) noexcept
{
    // At 8 kHz, the 6500 Hz centre of "1B" becomes 3920 Hz.
    return std::min (centreHz, static_cast<float> (0.49 * sampleRate));
}

void ModeEqualiser::updateModeEq (int type, double sampleRate)
{
    const auto design = designFor (type);
    const auto coefficients = juce::IIRCoefficients::makePeakFilter (
        sampleRate, boundedCentreHz (design.centreHz, sampleRate), design.q, dbToGain (design.gainDb));
    modeEq.setCoefficients (coefficients);
    modeEq.reset();
}
} // namespace quor
