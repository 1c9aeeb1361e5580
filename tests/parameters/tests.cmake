quor_add_test(quor_parameters_tests
    ${CMAKE_CURRENT_LIST_DIR}/ParameterLayoutTests.cpp)
