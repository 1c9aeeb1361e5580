quor_add_test(quor_parameters_tests
    ${CMAKE_CURRENT_LIST_DIR}/ParameterLayoutTests.cpp)
target_compile_definitions(quor_parameters_tests PRIVATE
    QUOR_PARAMETERS_FIXTURES_DIR="${CMAKE_CURRENT_LIST_DIR}/fixtures")
