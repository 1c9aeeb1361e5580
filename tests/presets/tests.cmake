quor_add_test(quor_presets_tests
    ${CMAKE_CURRENT_LIST_DIR}/SafeXmlTests.cpp)
