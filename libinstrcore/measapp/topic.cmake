# The measurement application base: MeasApp, the remote-command parser and the common
# commands, result storage, the stored-results map, the file transfer block and the demo
# generator.
target_sources(instrcore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/measapp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/measappstorage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/storeroom.cpp
    ${CMAKE_CURRENT_LIST_DIR}/measappjournal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/measappindex.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultsetjournal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/storedresultindex.cpp
    ${CMAKE_CURRENT_LIST_DIR}/measappresultfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultreply.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commoncmdexec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/remotecommandparser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/storageelemsmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/storageelemsmapadaptor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/demogenerator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fileserializer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filebuilder.cpp)
target_include_directories(instrcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# MeasApp keeps proxies to the objects of the system process.
target_link_libraries(instrcore PUBLIC instr::busclient)

set(measapp_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)

instr_add_test(tst_remotecommandparser SOURCES ${measapp_tests}/tst_remotecommandparser.cpp
               LIBS instr::core instr::testsupport NO_BUS)
instr_add_test(tst_filetransfer SOURCES ${measapp_tests}/tst_filetransfer.cpp
               LIBS instr::core instr::testsupport NO_BUS)
instr_add_test(tst_storageelemsmap SOURCES ${measapp_tests}/tst_storageelemsmap.cpp
               LIBS instr::core instr::testsupport)
instr_add_test(tst_demogenerator SOURCES ${measapp_tests}/tst_demogenerator.cpp
               LIBS instr::core instr::testsupport)

# Stand-in for the system process and the example measurement program (test-only).
add_executable(systemstandin ${measapp_tests}/standin/systemstandin.cpp ${measapp_tests}/standin/main.cpp)
set_target_properties(systemstandin PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(systemstandin PRIVATE Qt5::Core Qt5::DBus instr::busclient)
add_library(standinclient STATIC ${measapp_tests}/standin/standinclient.cpp)
target_include_directories(standinclient PUBLIC ${measapp_tests}/standin ${CMAKE_SOURCE_DIR}/testsupport)
target_link_libraries(standinclient PUBLIC Qt5::Core Qt5::DBus)

add_executable(examplemeas ${measapp_tests}/examplemeas/main.cpp ${measapp_tests}/examplemeas/exampleapp.cpp)
set_target_properties(examplemeas PROPERTIES AUTOMOC ON
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(examplemeas PRIVATE instr::core)

instr_add_test(tst_measapp SOURCES ${measapp_tests}/tst_measapp.cpp ${measapp_tests}/testapp.cpp
               LIBS instr::core instr::testsupport standinclient)
instr_add_test(tst_measappstorage SOURCES ${measapp_tests}/tst_measappstorage.cpp ${measapp_tests}/testapp.cpp
               LIBS instr::core instr::testsupport standinclient)
instr_add_test(tst_measprocess SOURCES ${measapp_tests}/tst_measprocess.cpp
               LIBS instr::core instr::testsupport standinclient)
instr_test_dependencies(tst_measapp systemstandin)
instr_test_dependencies(tst_measappstorage systemstandin)
instr_test_dependencies(tst_measprocess systemstandin examplemeas)
