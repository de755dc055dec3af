# The object runtime: object model, class registry, smart pointers, containers, strings,
# streams, persistence, property bags, configuration lookup, XML reader and platform shims.
target_sources(Ferrulix PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ids.cpp
    ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
)
target_include_directories(Ferrulix PUBLIC ${CMAKE_CURRENT_LIST_DIR})

set(ferrulix_tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
instr_add_test(tst_comobject SOURCES ${ferrulix_tests}/tst_comobject.cpp ${ferrulix_tests}/testobjects.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_interfaceptr SOURCES ${ferrulix_tests}/tst_interfaceptr.cpp ${ferrulix_tests}/testobjects.cpp
               LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_vectorfast SOURCES ${ferrulix_tests}/tst_vectorfast.cpp LIBS instr::ferrulix NO_BUS)
