quor_add_test(quor_engine_stage_tests
    ${CMAKE_CURRENT_LIST_DIR}/EngineMathTests.cpp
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
