#pragma once

#include "parameters/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace quor
{
namespace trackingDetail
{
    constexpr auto makeTrackedIdList() noexcept
    {
        std::array<const char*, numTrackedParameters> ids {};
        for (std::size_t i = 0; i < ids.size(); ++i)
            ids[i] = parameterTable[trackedParameterOrder[i]].id;
        return ids;
    }
} // namespace trackingDetail

/** The parameters whose changes make a slot dirty, in signature order (all but the bypass). */
inline constexpr auto trackedParameterIds = trackingDetail::makeTrackedIdList();

/** Index of an id in the tracked list, or -1. */
int trackedParameterIndex (const juce::String& id) noexcept;

/** value / step rounded (halves away from zero) times step; the value itself when either is unusable. */
double roundToStep (double value, double step) noexcept;

/** A normalised value moved to the nearest value the user could have set for that parameter. */
float snapNormalisedValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float normalised);

/** The text by which two values of a parameter are compared. */
juce::String parameterDisplayText (juce::AudioProcessorValueTreeState& tree, const juce::String& id, double value);

/** True when two normalised values of a parameter show the same comparison text. */
bool parameterValuesEquivalent (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float a, float b);

/** The comparison text formatted into a fixed buffer: the audio thread compares with it, so it
    must not touch the heap. Holds exactly what parameterDisplayText returns. */
struct ComparisonText
{
    std::array<char, 64> chars {};
    int length = 0;

    bool operator== (const ComparisonText& other) const noexcept;
    bool operator!= (const ComparisonText& other) const noexcept { return ! operator== (other); }
    juce::String toString() const { return juce::String (chars.data(), (size_t) length); }
};

/** Comparison text of a tracked parameter (index into trackedParameterIds; -1 for any other
    id) for a real value, given that parameter's range. */
ComparisonText makeComparisonText (int trackedIndex, const juce::NormalisableRange<float>* range,
                                   double value) noexcept;

/** snapNormalisedValue for a tracked index and its parameter, without a lookup by id. */
float snapTrackedValue (int trackedIndex, const juce::RangedAudioParameter* parameter, float normalised) noexcept;
} // namespace quor
