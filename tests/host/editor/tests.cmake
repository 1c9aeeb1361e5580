# The module's editor in a real window, hosted through JUCE's VST3 hosting with audio running.
if(TARGET quor_host_core AND TARGET Quor_VST3)
    get_target_property(quor_hosted_editor_bundle Quor_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
    add_executable(quor_hosted_editor_tests
        ${CMAKE_CURRENT_LIST_DIR}/HostedEditorTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../../support/TestMain.cpp)
    target_include_directories(quor_hosted_editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/.. ${CMAKE_CURRENT_LIST_DIR}/../..)
    target_link_libraries(quor_hosted_editor_tests PRIVATE quor_host_core GTest::gtest GTest::gmock)
    target_compile_definitions(quor_hosted_editor_tests PRIVATE QUOR_TEST_VST3_BUNDLE="${quor_hosted_editor_bundle}")
    add_dependencies(quor_hosted_editor_tests Quor_VST3)
    add_test(NAME quor_hosted_editor_tests
        COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run-in-display.sh $<TARGET_FILE:quor_hosted_editor_tests>)
    set_tests_properties(quor_hosted_editor_tests PROPERTIES RESOURCE_LOCK display LABELS window TIMEOUT 600)
endif()
