quor_add_test(quor_ui_controls_tests
    ${CMAKE_CURRENT_LIST_DIR}/TypedNumberTests.cpp)
target_link_libraries(quor_ui_controls_tests PRIVATE quor_ui)
