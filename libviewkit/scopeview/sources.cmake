# The microscope's display classes that the measurement programs compile in as well (no GUI
# code): the live-image segment and the pass/fail result reader. libviewkit carries them for the image provider.
set(SCOPEVIEW_CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/liveimagesegment.cpp ${CMAKE_CURRENT_LIST_DIR}/pfrxmlreader.cpp)
add_library(scopeview_core STATIC ${SCOPEVIEW_CORE_SOURCES})
set_target_properties(scopeview_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(scopeview_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
find_package(Qt5 COMPONENTS Xml REQUIRED)
target_link_libraries(scopeview_core PUBLIC Qt5::Core Qt5::Xml instr::root)
target_sources(viewkit PRIVATE ${SCOPEVIEW_CORE_SOURCES})
target_include_directories(viewkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(viewkit PUBLIC Qt5::Xml)
# The GUI side: the image provider of the microscope's views and reports and its overlay composer.
target_sources(viewkit PRIVATE ${CMAKE_CURRENT_LIST_DIR}/razeduimageprovider.cpp ${CMAKE_CURRENT_LIST_DIR}/overlayintegrator.cpp)
target_link_libraries(viewkit PRIVATE ZLIB::ZLIB)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/scopeview_tests)
