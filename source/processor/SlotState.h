#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quor
{
/** Removes the active-slot mark and the bypass: a slot never stores either. */
void normaliseSlotTree (juce::ValueTree& tree);

/** Removes every direct PARAM child with this id. */
void removeParamNode (juce::ValueTree& tree, const juce::String& id);

/** Gives the target the live tree's PARAM of this id; false when the live tree has none. */
bool keepLiveBypass (const juce::ValueTree& live, juce::ValueTree& target, const juce::String& id);

/** Appends a copy of each direct PARAM child of live whose id the target lacks. */
void addMissingParamNodes (const juce::ValueTree& live, juce::ValueTree& target);

/** Sets every PARAM value, at any depth, to its parameter's default. */
void writeParameterValuesToTree (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters);

/** The tree's XML in binary form; false (and an empty blob) when nothing could be written. */
bool stateTreeToBlob (const juce::ValueTree& tree, juce::MemoryBlock& blob);

/** Parses a slot blob through the hardened reader. PARAM values that are not finite as floats
    are dropped, so the parameter keeps its value. Invalid tree when the blob does not parse. */
juce::ValueTree blobToStateTree (const juce::MemoryBlock& blob);

/** Normalises a stored blob in place; true for an empty blob. */
bool normaliseSlotBlob (juce::MemoryBlock& blob);

enum class Base64Decode
{
    noDot, // not an encoding at all: the caller keeps what it had
    refused, // announced size impossible for the text, or beyond a sane cap
    decoded
};

/** Decodes "<size>.<base64>" only when the announced size fits the text and a sane cap, so
    that hostile host data cannot make the decoder allocate without bound or throw. */
Base64Decode decodeBase64Checked (const juce::String& text, juce::MemoryBlock& result);
} // namespace quor
