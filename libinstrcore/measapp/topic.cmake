# The measurement application base: MeasApp, the remote-command parser and the common
# commands, result storage, the stored-results map, the file transfer block and the demo
# generator.
target_sources(instrcore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/measapp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/remotecommandparser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fileserializer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filebuilder.cpp)
target_include_directories(instrcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})

instr_add_test(tst_remotecommandparser
               SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_remotecommandparser.cpp
               LIBS instr::core instr::testsupport NO_BUS)
set_target_properties(tst_remotecommandparser PROPERTIES ENABLE_EXPORTS ON)
instr_add_test(tst_filetransfer SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_filetransfer.cpp
               LIBS instr::core instr::testsupport NO_BUS)
