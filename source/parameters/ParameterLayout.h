#pragma once

#include "parameters/ParameterTable.h"
#include "parameters/ParameterValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quor
{
/** Property that marks a parameter state as using the current filter off values. */
inline constexpr const char* filterOffSentinelsVersionProperty = "filterOffSentinelsVersion";
inline constexpr const char* parameterStateType = "PARAMETERS_QUOR";

/** Builds the four parameter groups with all 22 parameters; new objects on every call. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** A range whose lower normalised half is linear and whose upper half follows `inner`. */
juce::NormalisableRange<float> makeSplitRangeRemaps (juce::NormalisableRange<float> inner);

/** The number in a typed text once an optional unit suffix is removed; 0 when not a number.
    Kept apart from the interface's typed-number parser: a host's text has '.' only and must give a value. */
float parseValueWithUnit (const juce::String& text);

juce::String scHpfValueToText (float value, int maximumLength = 0);
float scHpfTextToValue (const juce::String& text);

juce::String outputHpfValueToText (float value, int maximumLength = 0);
float outputHpfTextToValue (const juce::String& text);
float outputHpfFrom0to1 (float normalised) noexcept;
float outputHpfTo0to1 (float hz) noexcept;

juce::String outputLpfValueToText (float value, int maximumLength = 0);
float outputLpfTextToValue (const juce::String& text);
float outputLpfFrom0to1 (float normalised) noexcept;
float outputLpfTo0to1 (float hz) noexcept;

float snapOutputHpfHz (float v) noexcept;
float snapOutputLpfHz (float v) noexcept;

/** Sets old filter off values (10 Hz high-pass, 20000 Hz low-pass) to the current ones at any
    depth and marks the tree; a tree that already carries the mark is left alone. */
void migrateFilterOffSentinels (juce::ValueTree& state);
} // namespace quor
