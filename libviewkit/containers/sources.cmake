# The classic binding of a GUI: setup, result and action containers.
target_sources(viewkit PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/actioncontainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultcontainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setupcontainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setupcontainer_models.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setupcontainer_reports.cpp
    ${CMAKE_CURRENT_LIST_DIR}/listelements.cpp)
target_include_directories(viewkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/containers_tests)

# The classic QML components and their two style tables, at the root of the library's resources.
qt5_add_resources(VIEWKIT_CLASSIC_QRC ${CMAKE_CURRENT_LIST_DIR}/classic.qrc)
target_sources(viewkit PRIVATE ${VIEWKIT_CLASSIC_QRC})
