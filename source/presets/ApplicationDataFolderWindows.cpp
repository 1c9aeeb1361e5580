#include "presets/ApplicationDataFolder.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <shlobj.h>
#include <windows.h>

namespace quor
{
juce::File roamingApplicationDataFolder()
{
    // No owner window, and no creation: a missing folder is not made here.
    WCHAR buffer[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW (nullptr, buffer, CSIDL_APPDATA, FALSE))
        return juce::File (juce::String (buffer));
    return {};
}
} // namespace quor
