quor_add_test(quor_ui_dialogs_tests
    ${CMAKE_CURRENT_LIST_DIR}/DialogHostTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogContentTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PresetCalloutTests.cpp
    LIBS quor_ui)

quor_add_window_test(quor_ui_dialogs_window_tests ${CMAKE_CURRENT_LIST_DIR}/DialogWindowTests.cpp LIBS quor_ui)

# Pictures of the dialogs and the preset callout, for looking at (not a test).
add_executable(quor_dialog_pictures ${CMAKE_CURRENT_LIST_DIR}/DialogPictures.cpp)
target_include_directories(quor_dialog_pictures PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(quor_dialog_pictures PRIVATE quor_ui)

quor_add_test(quor_ui_commands_tests
    ${CMAKE_CURRENT_LIST_DIR}/InfoKeyListenerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZavStateMenuTests.cpp
    LIBS quor_ui)

quor_add_window_test(quor_ui_commands_window_tests
    ${CMAKE_CURRENT_LIST_DIR}/KeyRoutingWindowTests.cpp
    LIBS quor_ui)
