#pragma once

#include "parameters/ParameterLayout.h"
#include "presets/PresetManager.h"
#include "support/FactoryPresetNames.h"
#include "support/ParameterHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace quor::test
{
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

/** The exact text of a factory preset, built from the published value table. */
std::string expectedFactoryPresetText (const std::string& name);

inline bool runningAsRoot() { return geteuid() == 0; }
} // namespace quor::test
