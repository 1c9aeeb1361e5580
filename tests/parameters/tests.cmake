quor_add_test(quor_parameters_tests
    ${CMAKE_CURRENT_LIST_DIR}/ParameterLayoutTests.cpp)
# The parameter list hosts know is kept with the processor's state fixtures.
target_compile_definitions(quor_parameters_tests PRIVATE
    QUOR_PROCESSOR_FIXTURES_DIR="${CMAKE_CURRENT_LIST_DIR}/../processor/fixtures")
