quor_add_test(quor_ui_panels_tests
    ${CMAKE_CURRENT_LIST_DIR}/StackBlurTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShadowedPanelTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PanelStyleTests.cpp
    LIBS quor_ui)
target_compile_definitions(quor_ui_panels_tests PRIVATE QUOR_RENDER_DIR="${CMAKE_BINARY_DIR}/ui-renders")
