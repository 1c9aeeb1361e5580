#pragma once

#include <juce_core/juce_core.h>

namespace quor
{
/** The user's roaming application-data folder, the base of the preset folders; an empty file
    when the platform gives none. Each platform has its own implementation file, and only that
    one is compiled there: on Windows the shell's roaming application-data folder, never
    created; on Linux $XDG_CONFIG_HOME when set and absolute, else $HOME/.config when $HOME is
    set and absolute. */
juce::File roamingApplicationDataFolder();
} // namespace quor
