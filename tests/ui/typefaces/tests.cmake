quor_add_test(quor_ui_lookandfeel_tests
    ${CMAKE_CURRENT_LIST_DIR}/TypefaceTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlobalLookAndFeelTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LookAndFeelDrawingTests.cpp
    LIBS quor_ui)

# A failed typeface load is remembered for the life of the process: its own program.
quor_add_test(quor_ui_typeface_failure_tests
    ${CMAKE_CURRENT_LIST_DIR}/TypefaceFailureTests.cpp
    LIBS quor_ui)

quor_add_window_test(quor_ui_lookandfeel_window_tests
    ${CMAKE_CURRENT_LIST_DIR}/DialogFieldFocusWindowTests.cpp
    LIBS quor_ui)
