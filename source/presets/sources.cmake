set(QUOR_PRESETS_SOURCES
    presets/SafeXml.cpp
    presets/PresetManager.cpp
    presets/PresetFolderScan.cpp)

# The application-data folder: one implementation per platform, only that one compiled.
if(WIN32)
    list(APPEND QUOR_PRESETS_SOURCES presets/ApplicationDataFolderWindows.cpp)
else()
    list(APPEND QUOR_PRESETS_SOURCES presets/ApplicationDataFolderLinux.cpp)
endif()
