# The editor's opening and idle painting, without a window.
if(NOT WIN32)
    add_executable(quor_editor_benchmarks ${CMAKE_CURRENT_LIST_DIR}/EditorBenchmarks.cpp)
    target_link_libraries(quor_editor_benchmarks PRIVATE quor_editor benchmark::benchmark)
endif()
