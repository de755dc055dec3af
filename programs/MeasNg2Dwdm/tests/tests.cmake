set(_dwdm_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# The program as a process with the simulated kernel drivers and the system stand-in.
instr_add_test(tst_ng2dwdmprocess SOURCES ${_dwdm_tests}/tst_ng2dwdmprocess.cpp
               LIBS measprocessfixture kvx410helpers platform::kerneldrvsim platform::mcupeer standinclient
                    instr::testsupport TIMEOUT 240
               INCLUDES ${PROJECT_SOURCE_DIR}/programs/MeasNg2Meter/tests)
instr_test_definitions(tst_ng2dwdmprocess XGPONHEAD_SCRIPT="${PROJECT_SOURCE_DIR}/programs/MeasNg2Meter/sim/xgponhead.py")
instr_test_dependencies(tst_ng2dwdmprocess MeasNg2Dwdm systemstandin)

instr_add_test(tst_thrssetversion SOURCES ${_dwdm_tests}/tst_thrssetversion.cpp LIBS ng2dwdm_version NO_BUS)
