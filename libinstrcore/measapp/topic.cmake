# Measurement application base: the process skeleton and the remote-command parser.
target_sources(instrcore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/measapp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/remotecommandparser.cpp)
target_include_directories(instrcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})

instr_add_test(tst_remotecommandparser
               SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_remotecommandparser.cpp
               LIBS instr::core instr::testsupport NO_BUS)
