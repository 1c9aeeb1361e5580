set(QUOR_PRESETS_SOURCES
    presets/SafeXml.cpp
    presets/PresetManager.cpp)
