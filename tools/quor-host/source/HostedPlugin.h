#pragma once

#include "KnownParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace quor::host
{
/** Whether the module accepts one proposed main-bus layout. */
struct LayoutProbe
{
    juce::String name;
    bool accepted = false;
};

/** One parameter as the host sees it, in host order. Plain values are known only for modules
    whose ranges the host knows (Quor); otherwise they equal the normalised values. */
struct ParameterRow
{
    int index = 0;
    juce::String id; // the text id where known, else the VST3 id
    juce::String vst3Id; // the numeric VST3 parameter id
    juce::String name;
    bool isHostBypass = false;
    bool hasPlainValues = false;
    float defaultNormalised = 0.0f;
    float normalised = 0.0f;
    float plainDefault = 0.0f;
    float plainValue = 0.0f;
    juce::String defaultText;
    juce::String text;
};

/** What a render measured: time spent inside the module's process call only. */
struct RenderTiming
{
    juce::int64 frames = 0;
    double processSeconds = 0.0;
    double nanosecondsPerFrame = 0.0;
    double realTimeFactor = 0.0;
};

/** One instance of a VST3 module, loaded through JUCE's VST3PluginFormat as a host loads it.
    Lives on the message thread; no editor is ever opened. */
class HostedPlugin
{
public:
    /** Loads the first plug-in class of a `.vst3` bundle; null with a reason on failure. */
    static std::unique_ptr<HostedPlugin> load (const juce::File& bundle, juce::String& error);

    /** Loads an installed LV2 plug-in by its URI, for timing other modules beside Quor. */
    static std::unique_ptr<HostedPlugin> loadLv2 (const juce::String& uri, juce::String& error);

    ~HostedPlugin();

    [[nodiscard]] const juce::PluginDescription& getDescription() const noexcept { return description; }
    [[nodiscard]] juce::AudioPluginInstance& getInstance() noexcept { return *instance; }

    /** Mono and stereo, and the refused kinds a compressor sees: mono to stereo, stereo to mono, 5.1. */
    [[nodiscard]] std::vector<LayoutProbe> probeLayouts() const;

    /** Sets the main input and output buses to `numChannels` each; false with a reason when refused. */
    bool useChannels (int numChannels, juce::String& error);
    [[nodiscard]] int getNumChannels() const;

    [[nodiscard]] std::vector<ParameterRow> getParameterRows() const;

    /** A parameter by text id (through the wrapper's id hash) or by numeric VST3 id. */
    [[nodiscard]] juce::AudioProcessorParameter* findParameter (const juce::String& key) const;

    /** Sets a parameter to a plain value: through the module's own ranges where known; otherwise
        switches by value > 0.5, choices by index, and continuous parameters through the module's
        text-to-value path. False with a reason when the id is unknown. */
    bool setPlainValue (const juce::String& key, double plainValue, juce::String& error);

    /** Sets a parameter from a text, as typed into a host's text field. */
    bool setText (const juce::String& key, const juce::String& text, juce::String& error);

    /** "threshold = -30.00": the id and the current text of a parameter. */
    [[nodiscard]] juce::String describe (const juce::String& key) const;

    [[nodiscard]] juce::MemoryBlock getState();

    /** Restores a state saved by getState; false with a reason when the data is not such a state. */
    bool setState (const juce::MemoryBlock& data, juce::String& error);

    /** Processes `audio` in place in blocks of at most `blockSize`, timing the process calls.
        The buffer must have getNumChannels() channels. */
    RenderTiming render (juce::AudioBuffer<float>& audio, double sampleRate, int blockSize);

private:
    HostedPlugin (std::unique_ptr<juce::AudioPluginInstance>, const juce::PluginDescription&);

    [[nodiscard]] static juce::uint32 vst3IdOf (const juce::AudioProcessorParameter&);
    [[nodiscard]] juce::String idOf (const juce::AudioProcessorParameter&) const;

    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    KnownParameters known;
};
} // namespace quor::host
