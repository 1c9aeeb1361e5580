quor_add_test(quor_ui_dialogs_tests
    ${CMAKE_CURRENT_LIST_DIR}/DialogHostTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PresetCalloutTests.cpp)
target_link_libraries(quor_ui_dialogs_tests PRIVATE quor_ui)
