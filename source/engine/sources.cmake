set(QUOR_ENGINE_SOURCES
    processor/ParameterLayout.cpp
    engine/CompressorEngine.cpp
    engine/AnalogDrift.cpp)
