quor_add_test(quor_presets_tests
    ${CMAKE_CURRENT_LIST_DIR}/SafeXmlTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FactoryPresetTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PresetNamesTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PresetFileTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PresetFolderScanTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FactoryInstallTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FactoryRenderTests.cpp)
