# The object runtime: object model, class registry, smart pointers, containers, strings,
# streams, persistence, property bags, configuration lookup, XML reader and platform shims.
target_sources(Ferrulix PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ids.cpp
    ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bstr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/variant.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cstring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platformshims.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ctime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filestream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/streamio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/persistendian.cpp
    ${CMAKE_CURRENT_LIST_DIR}/propertybag.cpp
    ${CMAKE_CURRENT_LIST_DIR}/configlocation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/productid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/log.cpp
)

set(ferrulix_tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
# The test classes of the runtime tests, compiled once (object libraries: their class
# registrations must reach every test that links them).
add_library(ferrulix_testobjects OBJECT ${ferrulix_tests}/testobjects.cpp)
target_link_libraries(ferrulix_testobjects PUBLIC instr::ferrulix)
add_library(ferrulix_persistobjects OBJECT ${ferrulix_tests}/persistobjects.cpp)
target_link_libraries(ferrulix_persistobjects PUBLIC instr::ferrulix)
instr_add_test(tst_comobject SOURCES ${ferrulix_tests}/tst_comobject.cpp LIBS instr::ferrulix ferrulix_testobjects NO_BUS)
instr_add_test(tst_interfaceptr SOURCES ${ferrulix_tests}/tst_interfaceptr.cpp LIBS instr::ferrulix ferrulix_testobjects NO_BUS)
instr_add_test(tst_vectorfast SOURCES ${ferrulix_tests}/tst_vectorfast.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_strings SOURCES ${ferrulix_tests}/tst_strings.cpp LIBS instr::ferrulix ferrulix_testobjects NO_BUS)
instr_add_test(tst_platformshims SOURCES ${ferrulix_tests}/tst_platformshims.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_streams SOURCES ${ferrulix_tests}/tst_streams.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_persistendian SOURCES ${ferrulix_tests}/tst_persistendian.cpp 
               LIBS instr::ferrulix ferrulix_persistobjects ferrulix_testobjects NO_BUS)
instr_add_test(tst_propertybag SOURCES ${ferrulix_tests}/tst_propertybag.cpp 
               LIBS instr::ferrulix ferrulix_persistobjects ferrulix_testobjects NO_BUS)
instr_add_test(tst_configlocation SOURCES ${ferrulix_tests}/tst_configlocation.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_expatimpl SOURCES ${ferrulix_tests}/tst_expatimpl.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_matrixandmatching SOURCES ${ferrulix_tests}/tst_matrixandmatching.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_classregistry SOURCES ${ferrulix_tests}/tst_classregistry.cpp LIBS instr::ferrulix NO_BUS)
# Every allocation of a few operations and steps made to fail in turn.
# Alone: it defines the process's malloc, calloc and realloc, which would take every test of a
# bundle past a sanitizer's allocator.
# Its own malloc replacement runs before a sanitizer's runtime is set up: not in sanitizer builds.
if(NOT INSTR_SANITIZE)
  instr_add_test(tst_allocationfailures SOURCES ${ferrulix_tests}/tst_allocationfailures.cpp LIBS instr::ferrulix NO_BUS ALONE)
endif()
