# The home screen's list-model builders (projects, label lists, test profiles, workflow list),
# a static library so that the program and the tests share them.
add_library(guilobby_models STATIC ${CMAKE_CURRENT_LIST_DIR}/lobbymodels.cpp ${CMAKE_CURRENT_LIST_DIR}/lobbymodels.h)
set_target_properties(guilobby_models PROPERTIES AUTOMOC ON POSITION_INDEPENDENT_CODE ON)
target_include_directories(guilobby_models PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(guilobby_models PUBLIC instr::viewkit instr::busclient platform::zelarch Qt5::DBus Qt5::Qml)

instr_add_test(tst_lobbymodels SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/tst_lobbymodels.cpp
               LIBS guilobby_models NO_BUS)

# The management and workflow pages in the home window against the real system process.
instr_add_test(tst_lobbypages SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/tst_lobbypages.cpp
               ${CMAKE_CURRENT_LIST_DIR}/guilobby.qrc $<TARGET_OBJECTS:guilobby_icons>
               LIBS guilobby_core instr::testsupport platform::zelarch Qt5::Quick TIMEOUT 300)
instr_test_include_directories(tst_lobbypages ${PROJECT_SOURCE_DIR}/libviewkit/qml/tests)
instr_test_dependencies(tst_lobbypages MeasSYSTEM)
instr_test_definitions(tst_lobbypages
    MEASSYSTEM_PROGRAM="$<TARGET_FILE:MeasSYSTEM>" SYSTEMTOOLS_DIR="${INSTR_SYSTEMTOOLS_DIR}")
