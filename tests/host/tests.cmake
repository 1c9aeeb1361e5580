# End-to-end tests of quor-host against the built Quor.vst3. Builds without the plug-in or the host
# tool (the sanitizer presets) have nothing to run here.
if(TARGET quor_host_core AND TARGET Quor_VST3)
    get_target_property(quor_host_test_bundle Quor_VST3 JUCE_PLUGIN_ARTEFACT_FILE)

    # Links the host's own JUCE build, so it stays apart from quor_test_support and the product's.
    add_executable(quor_host_tests
        ${CMAKE_CURRENT_LIST_DIR}/HostedQuorTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostStateRoundTripTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CommandLineTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PresetFileTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FactoryPresetRenderTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../support/TestMain.cpp)
    target_include_directories(quor_host_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/..)
    target_link_libraries(quor_host_tests PRIVATE quor_host_core GTest::gtest GTest::gmock)
    target_compile_definitions(quor_host_tests PRIVATE QUOR_TEST_VST3_BUNDLE="${quor_host_test_bundle}")
    add_dependencies(quor_host_tests Quor_VST3)
    gtest_discover_tests(quor_host_tests DISCOVERY_TIMEOUT 60)

    # The tool as a user runs it, with its own temporary home folder.
    add_test(NAME quor_host_tool.list
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-with-temp-home.sh 0 $<TARGET_FILE:quor-host> list ${quor_host_test_bundle})
    set_tests_properties(quor_host_tool.list PROPERTIES
        PASS_REGULAR_EXPRESSION "stereo -> stereo +accepted.*threshold +[0-9]+ +Threshold +-18 +-18 +-18\\.00.*exit code 0 as expected")
    add_test(NAME quor_host_tool.render
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-with-temp-home.sh 0 $<TARGET_FILE:quor-host> render ${quor_host_test_bundle}
                --seconds 1 --time --set threshold=-30 --out @TEMP@/render.wav)
    set_tests_properties(quor_host_tool.render PROPERTIES
        PASS_REGULAR_EXPRESSION "set threshold = -30\\.00.*input +peak -1\\.00 dBFS.*ns per sample frame.*output: .*/render\\.wav.*exit code 0 as expected")
    add_test(NAME quor_host_tool.refuses_unknown_parameter
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-with-temp-home.sh 1 $<TARGET_FILE:quor-host> render ${quor_host_test_bundle}
                --set nosuch=1 --out @TEMP@/render.wav)
    set_tests_properties(quor_host_tool.refuses_unknown_parameter PROPERTIES
        PASS_REGULAR_EXPRESSION "quor-host: error: unknown parameter id 'nosuch'.*exit code 1 as expected")
endif()
