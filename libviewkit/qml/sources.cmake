# The QML component library: theme, item types, painted items, and the QML components with their
# modules under the resource folder /V2Ui.
qt5_add_resources(VIEWKIT_COMPONENTS_QRC ${CMAKE_CURRENT_LIST_DIR}/viewkit_components.qrc)
target_sources(viewkit PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/style.cpp
    ${CMAKE_CURRENT_LIST_DIR}/barsegment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/segmentedbar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transparentcolor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/circularpowerindicator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialindicator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/abstractuiitem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/abstractbutton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/abstractdialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/abstractmenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/abstractpage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/applicationwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sequenceindicator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qmltypes.cpp
    ${VIEWKIT_COMPONENTS_QRC})
target_include_directories(viewkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# The icons: drawn at build time by a small program of our own, one folder per colour.
add_executable(viewkit_icongen ${CMAKE_CURRENT_LIST_DIR}/icons/icongen.cpp)
target_link_libraries(viewkit_icongen PRIVATE instr::root)
target_link_libraries(viewkit_icongen PRIVATE Qt5::Gui)
set(VIEWKIT_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${VIEWKIT_ICON_DIR}/viewkit_icons.qrc
                   COMMAND viewkit_icongen ${VIEWKIT_ICON_DIR}
                   DEPENDS viewkit_icongen
                   COMMENT "Drawing the framework icons")
qt5_add_resources(VIEWKIT_ICONS_QRC ${VIEWKIT_ICON_DIR}/viewkit_icons.qrc)
# Compiled apart from the library, whose code generators would otherwise wait on the icons.
add_library(viewkit_icons OBJECT ${VIEWKIT_ICONS_QRC})
set_target_properties(viewkit_icons PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
target_link_libraries(viewkit_icons PRIVATE Qt5::Core)
target_sources(viewkit PRIVATE $<TARGET_OBJECTS:viewkit_icons>)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/qml_tests)
