quor_add_test(quor_engine_stage_tests
    ${CMAKE_CURRENT_LIST_DIR}/EngineMathTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimdLayerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GainComputerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LevelDetectorTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DetectorAndGainComputerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DetailStageTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ToneEqualiserTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ModeEqualiserTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CompressionPathTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ColourTablesTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OutputStageTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FastPathTests.cpp)

quor_add_test(quor_engine_tests
    ${CMAKE_CURRENT_LIST_DIR}/CompressorEngineTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineSweepTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineAllocationTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineOracleTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnalogDriftTests.cpp)

quor_add_test(quor_engine_threading_tests
    ${CMAKE_CURRENT_LIST_DIR}/EngineThreadingTests.cpp
    LABELS threading)

quor_add_test(quor_engine_auto_tests
    ${CMAKE_CURRENT_LIST_DIR}/AutoReleaseTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AutoGainTests.cpp)

# The engine compiles against juce_core and juce_audio_basics only: a source compiled as the
# engine is compiled cannot include another JUCE module.
add_library(quor_engine_juce_probe OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/OtherJuceModuleProbe.cpp)
quor_use_engine_juce(quor_engine_juce_probe)
add_test(NAME engine_juce_modules_only
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target quor_engine_juce_probe)
set_tests_properties(engine_juce_modules_only PROPERTIES
    PASS_REGULAR_EXPRESSION "juce_audio_processors.h.*(No such file|not found)")
