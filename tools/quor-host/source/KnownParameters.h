#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>

namespace quor::host
{
/** Quor's own parameter ranges, built from the product's layout. A VST3 host sees only normalised
    values (JUCE's wrapper reports plain values as normalised), so these map the plain values that
    presets and the command line use exactly as the module's ranges do, and give back the text ids
    behind the wrapper's numeric parameter ids. */
class KnownParameters
{
public:
    /** Ranges for a module that identifies itself as Quor by Zavrin; none for any other module. */
    KnownParameters (const juce::String& pluginName, const juce::String& manufacturer);
    ~KnownParameters();

    /** The parameter behind a VST3 parameter id, or null when the id is not one of Quor's. */
    [[nodiscard]] const juce::RangedAudioParameter* find (juce::uint32 vst3Id) const;

    [[nodiscard]] bool isEmpty() const noexcept { return byVst3Id.empty(); }

private:
    struct Holder;
    std::unique_ptr<Holder> holder;
    std::map<juce::uint32, const juce::RangedAudioParameter*> byVst3Id;
};

/** The VST3 parameter id JUCE's wrapper derives from a text parameter id. */
[[nodiscard]] juce::uint32 vst3IdForParameterId (const juce::String& parameterId) noexcept;
} // namespace quor::host
