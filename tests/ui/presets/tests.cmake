# The editor's preset browser and its save and delete flows.
quor_add_test(quor_editor_presets_tests ${CMAKE_CURRENT_LIST_DIR}/PresetBrowserTests.cpp LIBS quor_editor)

quor_add_window_test(quor_editor_presets_window_tests
    ${CMAKE_CURRENT_LIST_DIR}/PresetBrowserWindowTests.cpp
    LIBS quor_editor)
