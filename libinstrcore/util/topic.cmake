# Helpers shared by the whole framework.
target_sources(instrcore PRIVATE ${CMAKE_CURRENT_LIST_DIR}/commandrunner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linereader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filenamerules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminationsignals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/systemclock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/instrumentapplications.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wifikeyfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/labelnumber.cpp)
target_include_directories(instrcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})

instr_add_test(tst_commandrunner SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_commandrunner.cpp
               LIBS instr::core instr::testsupport NO_BUS)
instr_add_test(tst_linereader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_linereader.cpp
               LIBS instr::core NO_BUS)
