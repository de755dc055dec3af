set(_pon_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)
set(_ponhead_script ${CMAKE_CURRENT_SOURCE_DIR}/sim/ponhead.py)

instr_add_test(tst_ponhead SOURCES ${_pon_tests}/tst_ponhead.cpp
               LIBS ponmeter_common ponmeter_rules instr::testsupport platform::kerneldrvsim)
instr_test_definitions(tst_ponhead PONHEAD_SCRIPT="${_ponhead_script}")

instr_add_test(tst_ponformulas SOURCES ${_pon_tests}/tst_ponformulas.cpp LIBS ponmeter_common ponmeter_rules NO_BUS)

# Both programs as processes with the simulated kernel drivers and the real system process.
instr_add_test(tst_ponprocesses SOURCES ${_pon_tests}/tst_ponprocesses.cpp
               LIBS instr::core instr::testsupport platform::kerneldrvsim TIMEOUT 240)
instr_test_definitions(tst_ponprocesses PONHEAD_SCRIPT="${_ponhead_script}"
    MEASSYSTEM_PROGRAM="$<TARGET_FILE:MeasSYSTEM>" PMGNTSIM_PROGRAM="$<TARGET_FILE:pmgntsim>"
    SYSTEMTOOLS_DIR="${INSTR_SYSTEMTOOLS_DIR}")
instr_test_dependencies(tst_ponprocesses MeasPonCustom MeasPonWatt MeasSYSTEM pmgntsim)

# Both programs with the real system process: the hand-over of the head through its settings and
# the stored-result index it keeps.
instr_add_test(tst_ponsystem SOURCES ${_pon_tests}/tst_ponsystem.cpp
               LIBS instr::testsupport platform::kerneldrvsim Qt5::DBus TIMEOUT 240)
instr_test_definitions(tst_ponsystem PONHEAD_SCRIPT="${_ponhead_script}"
    MEASSYSTEM_PROGRAM="$<TARGET_FILE:MeasSYSTEM>" PMGNTSIM_PROGRAM="$<TARGET_FILE:pmgntsim>"
    MEASPONCUST_PROGRAM="$<TARGET_FILE:MeasPonCustom>" MEASPONWATT_PROGRAM="$<TARGET_FILE:MeasPonWatt>"
    SYSTEMTOOLS_DIR="${INSTR_SYSTEMTOOLS_DIR}")
instr_test_dependencies(tst_ponsystem MeasPonCustom MeasPonWatt MeasSYSTEM pmgntsim kerneldrvsim)

instr_add_test(tst_meterhandover SOURCES ${_pon_tests}/tst_meterhandover.cpp
               LIBS ponmeter_common ponmeter_rules instr::testsupport NO_BUS)
