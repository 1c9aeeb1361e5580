#pragma once

#include "presets/PresetManager.h"
#include "processor/ParameterLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace quor::test
{
/** A bare processor holding the product's parameter tree, so that preset tests need neither the
    engine nor the processor's own preset library. */
class ParameterHost : public juce::AudioProcessor
{
public:
    ParameterHost()
        : apvts (*this, nullptr, parameterStateType, createParameterLayout())
    {
        apvts.state.setProperty (filterOffSentinelsVersionProperty, 1, nullptr);
    }

    float raw (const char* id) const { return apvts.getRawParameterValue (id)->load(); }

    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override { }
    void releaseResources() override { }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { }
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

/** Points XDG_CONFIG_HOME at a fresh folder for the life of the object. */
class ScopedConfigHome
{
public:
    ScopedConfigHome()
        : folder (juce::File::createTempFile ("quor-presets"))
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedConfigHome()
    {
        if (previous)
            setenv ("XDG_CONFIG_HOME", previous->c_str(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    juce::File presetRoot() const { return folder.getChildFile ("Zavrin/Quor/Presets"); }

    const juce::File folder;

private:
    std::optional<std::string> previous;
};

/** The 20 factory presets in the order of the embedded name table. */
inline const std::vector<const char*>& factoryPresetNames()
{
    static const std::vector<const char*> names {
        "808 Texture",
        "Acoustic Guitar Juice",
        "Crunchy Mess",
        "Default",
        "Exciting Mix Bus",
        "Huge Drum Rooms",
        "I Like It Hot",
        "Kick Attack",
        "Loop Destroyer",
        "Loop Enhancer 1",
        "Loop Enhancer 2",
        "Master Touch",
        "Overheads Smoother",
        "Perfect Voice Leveler",
        "RockNRoll Vox",
        "Smooth",
        "Snare Top",
        "Sticky",
        "The One",
        "Vocal Push",
    };
    return names;
}

/** The exact text of a factory preset, built from the published value table. */
std::string expectedFactoryPresetText (const std::string& name);

inline bool runningAsRoot() { return geteuid() == 0; }
} // namespace quor::test
