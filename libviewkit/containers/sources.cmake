# The classic binding of a GUI: setup, result and action containers.
target_sources(viewkit PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/actioncontainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultcontainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thrsevalresultcontainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setupcontainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setupcontainer_models.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setupcontainer_reports.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setupcontainer_storage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setupproxies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/storedrecord.cpp
    ${CMAKE_CURRENT_LIST_DIR}/storedresultelement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/listelements.cpp)
target_include_directories(viewkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/containers_tests)

# The classic QML components and their two style tables, at the root of the library's resources.
qt5_add_resources(VIEWKIT_CLASSIC_QRC ${CMAKE_CURRENT_LIST_DIR}/classic.qrc)
target_sources(viewkit PRIVATE ${VIEWKIT_CLASSIC_QRC})

# The pictures the classic views name from the framework (verdict icons, row check marks, row
# backgrounds): drawn at build time by a small program of our own.
add_executable(viewkit_classicpictures ${CMAKE_CURRENT_LIST_DIR}/pictures/classicpictures.cpp)
target_link_libraries(viewkit_classicpictures PRIVATE instr::root)
target_link_libraries(viewkit_classicpictures PRIVATE Qt5::Gui)
set(VIEWKIT_CLASSIC_PICTURE_DIR ${CMAKE_CURRENT_BINARY_DIR}/classicpictures)
add_custom_command(OUTPUT ${VIEWKIT_CLASSIC_PICTURE_DIR}/viewkit_classicpictures.qrc
                   COMMAND viewkit_classicpictures ${VIEWKIT_CLASSIC_PICTURE_DIR}
                   DEPENDS viewkit_classicpictures
                   COMMENT "Drawing the classic views' pictures")
qt5_add_resources(VIEWKIT_CLASSIC_PICTURES_QRC ${VIEWKIT_CLASSIC_PICTURE_DIR}/viewkit_classicpictures.qrc)
add_library(viewkit_classicpictures_res OBJECT ${VIEWKIT_CLASSIC_PICTURES_QRC})
set_target_properties(viewkit_classicpictures_res PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
target_link_libraries(viewkit_classicpictures_res PRIVATE Qt5::Core)
target_sources(viewkit PRIVATE $<TARGET_OBJECTS:viewkit_classicpictures_res>)
