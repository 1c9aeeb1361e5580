#include "processor/PluginProcessor.h"
#include "ui/editor/PluginEditor.h"

// The module's entry point, where the processor meets its editor: the processor's library and the
// editor's know nothing of this file, so they link one way.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuorAudioProcessor ([] (QuorAudioProcessor& processor) -> juce::AudioProcessorEditor*
                                   { return new QuorAudioProcessorEditor (processor); });
}
