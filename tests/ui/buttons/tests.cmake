quor_add_test(quor_ui_buttons_tests
    ${CMAKE_CURRENT_LIST_DIR}/TextMeasureTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EphemeralOverlayTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageFadeOverlayTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PanelTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BarButtonTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StyledButtonTests.cpp)
target_link_libraries(quor_ui_buttons_tests PRIVATE quor_ui)
