quor_add_test(quor_artwork_tests
    ${CMAKE_CURRENT_LIST_DIR}/ArtworkTests.cpp)
target_compile_definitions(quor_artwork_tests PRIVATE
    QUOR_IMAGES_DIR="${CMAKE_CURRENT_LIST_DIR}/../../source/resources/images")

quor_add_test(quor_resources_tests
    ${CMAKE_CURRENT_LIST_DIR}/ResourceTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../presets/FactoryPresetTable.cpp)
