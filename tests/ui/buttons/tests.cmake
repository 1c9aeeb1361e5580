quor_add_test(quor_ui_buttons_tests
    ${CMAKE_CURRENT_LIST_DIR}/TextMeasureTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EphemeralOverlayTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageFadeOverlayTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PanelTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BarButtonTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StyledButtonTests.cpp
    LIBS quor_ui)

quor_add_window_test(quor_ui_buttons_window_tests
    ${CMAKE_CURRENT_LIST_DIR}/BarButtonWindowTests.cpp
    LIBS quor_ui)

# Contact sheets of every state for a look by eye; not a test.
add_executable(quor_ui_buttons_snapshots ${CMAKE_CURRENT_LIST_DIR}/RenderSnapshots.cpp)
target_link_libraries(quor_ui_buttons_snapshots PRIVATE quor_ui)
target_compile_definitions(quor_ui_buttons_snapshots PRIVATE QUOR_SNAPSHOT_DIR="${CMAKE_BINARY_DIR}/snapshots/buttons")
