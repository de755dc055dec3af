# The home screen's list-model builders (projects, label lists, test profiles, workflow list),
# a static library so that the program and the tests share them.
add_library(guilobby_models STATIC ${CMAKE_CURRENT_LIST_DIR}/lobbymodels.cpp ${CMAKE_CURRENT_LIST_DIR}/lobbymodels.h)
set_target_properties(guilobby_models PROPERTIES AUTOMOC ON POSITION_INDEPENDENT_CODE ON)
target_include_directories(guilobby_models PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(guilobby_models PUBLIC instr::viewkit instr::busclient platform::zelarch Qt5::DBus Qt5::Qml)

# The QML pages of the management tab and the workflow dashboard ("qrc:/<Page>.qml").
set(GUILOBBY_PAGES_QRC ${CMAKE_CURRENT_LIST_DIR}/qml/lobbypages.qrc)

instr_add_test(tst_lobbymodels SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/tst_lobbymodels.cpp
               LIBS guilobby_models NO_BUS)
