# Editor tests without a window: construction, layout, stacking, refresh and value entry.
quor_add_test(quor_editor_tests
    ${CMAKE_CURRENT_LIST_DIR}/EditorWindowTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorRefreshTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorValueTextTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorCostTests.cpp
    LIBS quor_editor Quor)

quor_add_test(quor_editor_threading_tests
    ${CMAKE_CURRENT_LIST_DIR}/EditorThreadingTests.cpp
    LABELS threading
    LIBS quor_editor)

# Focus, keys and the screen refresh in a real window.
quor_add_window_test(quor_editor_window_tests
    ${CMAKE_CURRENT_LIST_DIR}/EditorFocusTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorScreenRefreshWindowTests.cpp
    LIBS quor_editor)

# Pictures of the editor's views and its CPU cost in a real window (a tool, not a test):
#   tests/support/run-in-display.sh "$PWD"/build/release/tests/quor_editor_shots <folder>
#   tests/support/run-in-display.sh "$PWD"/build/release/tests/quor_editor_shots --cpu 10
add_executable(quor_editor_shots ${PROJECT_SOURCE_DIR}/tools/editor-shots/EditorShots.cpp)
target_link_libraries(quor_editor_shots PRIVATE quor_editor)

# The editor's state menu, clicks and keyboard commands, without a window.
quor_add_test(quor_editor_commands_tests
    ${CMAKE_CURRENT_LIST_DIR}/EditorCommandsTests.cpp
    LIBS quor_editor)

quor_add_window_test(quor_editor_commands_window_tests
    ${CMAKE_CURRENT_LIST_DIR}/EditorKeysWindowTests.cpp
    LIBS quor_editor)

# The editor's preset browser and its save and delete flows.
quor_add_test(quor_editor_presets_tests ${CMAKE_CURRENT_LIST_DIR}/PresetBrowserTests.cpp LIBS quor_editor)

quor_add_window_test(quor_editor_presets_window_tests
    ${CMAKE_CURRENT_LIST_DIR}/PresetBrowserWindowTests.cpp
    LIBS quor_editor)
