/*
 * Creates the processor's editor, bound to this processor.
 */
#include "ui/editor/PluginEditor.h"

juce::AudioProcessorEditor* QuorAudioProcessor::createEditor() { return new QuorAudioProcessorEditor (*this); }
