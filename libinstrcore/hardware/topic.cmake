# Hardware access: the driver base and the device-data files.
target_sources(instrcore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/hwdriverinterface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devdatamgr.cpp)
target_include_directories(instrcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})

instr_add_test(tst_hwdriverinterface
               SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_hwdriverinterface.cpp
               LIBS instr::core NO_BUS)
instr_add_test(tst_devdatamgr SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_devdatamgr.cpp
               LIBS instr::core instr::testsupport NO_BUS)
