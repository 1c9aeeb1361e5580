// Every factory preset, applied by id through quor-host and rendered: finite, limited and at a
// sane level.
#include "HostTestSupport.h"
#include "PresetFile.h"
#include "support/FactoryPresetNames.h"

using namespace quor::host;
using namespace quor::host::test;
using quor::test::factoryPresetNames;

TEST (FactoryPresets, EveryOneRendersFiniteAndAtASaneLevel)
{
    // Loading the module installs its factory presets.
    const auto warmUp = runTool ({ "list", quorBundle().getFullPathName() });
    // Runs list once so the factory presets are installed before the folder is read.
    ASSERT_EQ (warmUp.exitCode, 0) << warmUp.err;
    juce::File root;
    juce::String error;
    ASSERT_TRUE (getPresetRoot (root, error)) << error;
    // Only .zav files directly inside Factory are counted, not those in subfolders.
    const auto installed = root.getChildFile ("Factory").findChildFiles (juce::File::findFiles, false, "*.zav");
    EXPECT_EQ (installed.size(), static_cast<int> (factoryPresetNames().size()));

    const auto folder = scratchFolder();
    for (const char* name : factoryPresetNames())
    {
        SCOPED_TRACE (name);
        // A preset id such as Factory/<name> resolves to <name>.zav in the Factory folder under
        // the preset root.
        const auto id = juce::String ("Factory/") + name;
        ASSERT_TRUE (root.getChildFile (id + ".zav").existsAsFile());

        // The same output file is reused and rewritten for every preset.
        const auto out = folder.getChildFile ("render.wav");
        const auto result = runTool ({ "render", quorBundle().getFullPathName(), "--preset", id, "--seconds", "2",
                                       "--out", out.getFullPathName() });
        ASSERT_EQ (result.exitCode, 0) << result.err;
        EXPECT_NE (result.out.find ("applied preset " + id.toStdString()), std::string::npos) << result.out;
        // Each preset applies 22 values; the list command reports 23 parameters.
        EXPECT_NE (result.out.find ("22 values"), std::string::npos) << result.out;

        AudioClip rendered;
        ASSERT_TRUE (readWavFile (out, rendered, error)) << error;
        const auto& audio = rendered.samples;
        ASSERT_EQ (audio.getNumChannels(), 2);
        // Two seconds of the default stereo signal at 48 kHz is 96000 frames.
        ASSERT_EQ (audio.getNumSamples(), 96000);
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << "channel " << ch << " sample " << i;

        // Every factory preset keeps the limiter on; the built-in signal sits at about -17 dBFS RMS.
        const auto levels = measureLevels (audio);
        // The peak stays at or below 0 dBFS, and the RMS stays between -40 and -6 dBFS.
        EXPECT_LE (levels.peakDb, 0.0);
        EXPECT_GT (levels.rmsDb, -40.0);
        EXPECT_LT (levels.rmsDb, -6.0);
    }
}
