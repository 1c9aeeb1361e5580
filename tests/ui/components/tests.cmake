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

quor_add_test(quor_ui_controls_tests
    ${CMAKE_CURRENT_LIST_DIR}/TypedNumberTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LedMeterTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InteractiveSliderTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScHpfControlTests.cpp
    LIBS quor_ui)
target_compile_definitions(quor_ui_controls_tests PRIVATE QUOR_RENDER_DIR="${CMAKE_BINARY_DIR}/renders/controls")

quor_add_window_test(quor_ui_controls_window_tests ${CMAKE_CURRENT_LIST_DIR}/ControlsWindowTests.cpp LIBS quor_ui)
target_compile_definitions(quor_ui_controls_window_tests PRIVATE QUOR_RENDER_DIR="${CMAKE_BINARY_DIR}/renders/controls")

quor_add_test(quor_ui_panels_tests
    ${CMAKE_CURRENT_LIST_DIR}/StackBlurTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShadowedPanelTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PanelStyleTests.cpp
    LIBS quor_ui)
target_compile_definitions(quor_ui_panels_tests PRIVATE QUOR_RENDER_DIR="${CMAKE_BINARY_DIR}/ui-renders")

quor_add_test(quor_ui_lookandfeel_tests
    ${CMAKE_CURRENT_LIST_DIR}/TypefaceTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlobalLookAndFeelTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LookAndFeelDrawingTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScreenRefreshTests.cpp
    LIBS quor_ui)

# The call-out boxes' launch with its fade, and their close from any thread: the ThreadSanitizer
# run covers the latter.
quor_add_test(quor_ui_callout_tests
    ${CMAKE_CURRENT_LIST_DIR}/FadingCalloutTests.cpp
    LABELS threading
    LIBS quor_ui)

# The pictures kept for the process, decoded on worker threads: the ThreadSanitizer run covers it.
quor_add_test(quor_ui_pictures_tests
    ${CMAKE_CURRENT_LIST_DIR}/EmbeddedPicturesTests.cpp
    LABELS threading
    LIBS quor_ui)

# A failed typeface load is remembered for the life of the process: its own program.
quor_add_test(quor_ui_typeface_failure_tests
    ${CMAKE_CURRENT_LIST_DIR}/TypefaceFailureTests.cpp
    LIBS quor_ui)

quor_add_window_test(quor_ui_lookandfeel_window_tests
    ${CMAKE_CURRENT_LIST_DIR}/DialogFieldFocusWindowTests.cpp
    LIBS quor_ui)
