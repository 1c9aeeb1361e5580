quor_add_test(quor_ui_controls_tests
    ${CMAKE_CURRENT_LIST_DIR}/TypedNumberTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LedMeterTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InteractiveSliderTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScHpfControlTests.cpp
    LIBS quor_ui)
target_compile_definitions(quor_ui_controls_tests PRIVATE QUOR_RENDER_DIR="${CMAKE_BINARY_DIR}/renders/controls")

quor_add_window_test(quor_ui_controls_window_tests ${CMAKE_CURRENT_LIST_DIR}/ControlsWindowTests.cpp LIBS quor_ui)
target_compile_definitions(quor_ui_controls_window_tests PRIVATE QUOR_RENDER_DIR="${CMAKE_BINARY_DIR}/renders/controls")
