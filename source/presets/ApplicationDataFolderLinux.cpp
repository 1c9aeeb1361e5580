/*
 * Finds the preset base folder on Linux from the environment: an absolute XDG_CONFIG_HOME as it
 * is, else an absolute HOME with .config appended, else an empty file.
 */
#include "presets/ApplicationDataFolder.h"

#include <cstdlib>

namespace quor
{
juce::File roamingApplicationDataFolder()
{
    auto absoluteFromEnvironment = [] (const char* name) -> juce::String
    {
        const char* value = std::getenv (name);
        const auto text = value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
        // Only '/' counts: the framework would also take "~..." as absolute.
        return text.startsWithChar ('/') ? text : juce::String();
    };

    const auto configHome = absoluteFromEnvironment ("XDG_CONFIG_HOME");
    if (configHome.isNotEmpty())
        return juce::File (configHome);

    const auto home = absoluteFromEnvironment ("HOME");
    if (home.isNotEmpty())
        return juce::File (home).getChildFile (".config");

    // An empty file here leaves the preset manager with no folders at all.
    return {};
}
} // namespace quor
