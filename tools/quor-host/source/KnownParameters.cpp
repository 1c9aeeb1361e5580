/*
 * Gives the host tool Quor's own parameter objects, so that it can map plain values through the
 * module's real ranges and recover text ids from the wrapper's numeric ids. The constructor builds
 * them only when the loaded module names itself Quor by Zavrin: a LayoutProcessor held in a Holder
 * owns a tree made from the product's createParameterLayout, and each ranged parameter is indexed
 * by the VST3 id derived from its text id. The Holder keeps those parameters alive, so the raw
 * pointers in byVst3Id stay valid as long as this object lives.
 */
#include "KnownParameters.h"

#include "parameters/ParameterLayout.h"

namespace quor::host
{
namespace
{
    // Owns a parameter tree built from the layout; never prepared, never processes audio.
    class LayoutProcessor final : public juce::AudioProcessor
    {
    public:
        // The value-tree state adds each layout parameter to this processor, which is how the
        // constructor's getParameters loop finds them; no undo manager is attached.
        LayoutProcessor()
            : apvts (*this, nullptr, parameterStateType, createParameterLayout())
        {
        }

        const juce::String getName() const override { return "layout"; }
        void prepareToPlay (double, int) override { }
        void releaseResources() override { }
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { }
        using juce::AudioProcessor::processBlock;
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override { }
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override { }
        void getStateInformation (juce::MemoryBlock&) override { }
        void setStateInformation (const void*, int) override { }

        juce::AudioProcessorValueTreeState apvts;
    };
} // namespace

// Keeps LayoutProcessor out of the header; the defaulted destructor is defined below, where Holder
// is complete, so the unique_ptr can delete it.
struct KnownParameters::Holder
{
    LayoutProcessor processor;
};

juce::uint32 vst3IdForParameterId (const juce::String& parameterId) noexcept
{
    // JUCE's wrapper hashes the id and clears the top bit for hosts that dislike negative ids.
    return static_cast<juce::uint32> (parameterId.hashCode()) & 0x7fffffffu;
}

KnownParameters::KnownParameters (const juce::String& pluginName, const juce::String& manufacturer)
{
    // Both names must match exactly; for any other module the holder stays null and the map stays
    // empty, so isEmpty is true and every find returns null.
    if (pluginName != "Quor" || manufacturer != "Zavrin")
        return;

    holder = std::make_unique<Holder>();
    // Parameters that are not ranged are skipped; if two ids hashed alike, the later one would
    // overwrite the earlier in the map.
    for (auto* parameter : holder->processor.getParameters())
        if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            byVst3Id[vst3IdForParameterId (ranged->getParameterID())] = ranged;
}

KnownParameters::~KnownParameters() = default;

const juce::RangedAudioParameter* KnownParameters::find (juce::uint32 vst3Id) const
{
    const auto it = byVst3Id.find (vst3Id);
    return it != byVst3Id.end() ? it->second : nullptr;
}
} // namespace quor::host
