set(QUOR_PROCESSOR_SOURCES
    processor/PluginProcessor.cpp
    processor/ProcessorState.cpp
    processor/SlotBank.cpp
    processor/SlotState.cpp
    processor/DirtyTracking.cpp
    processor/ChangeTracker.cpp)
