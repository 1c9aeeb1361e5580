# The Windows build's tests, run under Wine (tests/windows/run-under-wine.sh): each program whole,
# one at a time, since they share the Wine user's application-data folder.
if(NOT WIN32)
    return()
endif()

# quor_add_wine_test(<target> [arguments...])
function(quor_add_wine_test name)
    add_test(NAME ${name}
        COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run-under-wine.sh ${QUOR_WINE_PREFIX} $<TARGET_FILE:${name}> ${ARGN})
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine-appdata TIMEOUT 900)
endfunction()

add_executable(quor_windows_tests
    ${CMAKE_CURRENT_LIST_DIR}/WindowsPresetTests.cpp)
target_link_libraries(quor_windows_tests PRIVATE quor_test_support)
quor_add_wine_test(quor_windows_tests)

# The module through JUCE's VST3 hosting and the host tool, as on Linux; Wine reads the build's
# paths through its Z: drive.
if(TARGET quor_host_core AND TARGET Quor_VST3)
    get_target_property(quor_host_test_bundle Quor_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
    add_executable(quor_host_tests
        ${CMAKE_CURRENT_LIST_DIR}/../host/HostedQuorTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../host/HostStateRoundTripTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../host/CommandLineTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../host/FactoryPresetRenderTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostedEditorTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../support/TestMain.cpp)
    target_include_directories(quor_host_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../host ${CMAKE_CURRENT_LIST_DIR}/..)
    target_link_libraries(quor_host_tests PRIVATE quor_host_core GTest::gtest GTest::gmock)
    target_compile_definitions(quor_host_tests PRIVATE QUOR_TEST_VST3_BUNDLE="Z:${quor_host_test_bundle}")
    add_dependencies(quor_host_tests Quor_VST3)
    quor_add_wine_test(quor_host_tests --gtest_filter=-HostedQuorEditor.*)

    # The editor needs a display: Wine's display code fails without one.
    add_test(NAME quor_host_editor_window
        COMMAND xvfb-run -a ${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh ${QUOR_WINE_PREFIX}
                $<TARGET_FILE:quor_host_tests> --gtest_filter=HostedQuorEditor.*)
    # A filter that matches nothing would pass: the one test must have run.
    set_tests_properties(quor_host_editor_window PROPERTIES
        RESOURCE_LOCK "wine-appdata;display" TIMEOUT 600 PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test")
endif()

# The Windows module against the Linux one: the same parameters and texts, the same levels.
set(QUOR_LINUX_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/release" CACHE PATH "The Linux release build to compare with")
if(TARGET quor-host AND TARGET Quor_VST3)
    add_test(NAME quor_windows_matches_linux
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/compare-with-linux.sh ${QUOR_WINE_PREFIX} $<TARGET_FILE:quor-host>
                ${quor_host_test_bundle}
                ${QUOR_LINUX_BUILD_DIR}/tools/quor-host/quor-host_artefacts/Release/quor-host
                ${QUOR_LINUX_BUILD_DIR}/Quor_artefacts/Release/VST3/Quor.vst3)
    set_tests_properties(quor_windows_matches_linux PROPERTIES RESOURCE_LOCK wine-appdata TIMEOUT 600)
endif()
