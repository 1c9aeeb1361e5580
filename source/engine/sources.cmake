set(QUOR_ENGINE_SOURCES
    processor/ParameterLayout.cpp
    engine/AnalogDrift.cpp
    engine/CompressorEngine.cpp
    engine/DetectorAndGainComputer.cpp)
