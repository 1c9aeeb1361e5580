set(QUOR_PROCESSOR_SOURCES
    processor/PluginProcessor.cpp)
