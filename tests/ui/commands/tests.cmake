quor_add_test(quor_ui_commands_tests
    ${CMAKE_CURRENT_LIST_DIR}/InfoKeyListenerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZavStateMenuTests.cpp
    LIBS quor_ui)

quor_add_window_test(quor_ui_commands_window_tests
    ${CMAKE_CURRENT_LIST_DIR}/KeyRoutingWindowTests.cpp
    LIBS quor_ui)

# The editor's state menu, clicks and keyboard commands, without a window.
quor_add_test(quor_editor_commands_tests
    ${CMAKE_CURRENT_LIST_DIR}/EditorCommandsTests.cpp
    LIBS quor_editor)

quor_add_window_test(quor_editor_commands_window_tests
    ${CMAKE_CURRENT_LIST_DIR}/EditorKeysWindowTests.cpp
    LIBS quor_editor)
