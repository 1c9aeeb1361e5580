quor_add_test(quor_processor_tests
    ${CMAKE_CURRENT_LIST_DIR}/PluginProcessorTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DirtyTrackingTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StateSlotTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostStateTests.cpp)

quor_add_test(quor_processor_threading_tests
    ${CMAKE_CURRENT_LIST_DIR}/ProcessorThreadingTests.cpp
    LABELS threading)
