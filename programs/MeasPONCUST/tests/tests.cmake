set(_pon_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)
set(_ponhead_script ${CMAKE_CURRENT_SOURCE_DIR}/sim/ponhead.py)

instr_add_test(tst_ponhead SOURCES ${_pon_tests}/tst_ponhead.cpp
               LIBS ponmeter_common ponmeter_rules instr::testsupport platform::kerneldrvsim)
instr_test_definitions(tst_ponhead PONHEAD_SCRIPT="${_ponhead_script}")

instr_add_test(tst_ponformulas SOURCES ${_pon_tests}/tst_ponformulas.cpp LIBS ponmeter_common ponmeter_rules NO_BUS)

# Both programs as processes with the simulated kernel drivers and the system stand-in.
instr_add_test(tst_ponprocesses SOURCES ${_pon_tests}/tst_ponprocesses.cpp
               LIBS instr::core instr::testsupport platform::kerneldrvsim standinclient TIMEOUT 240)
instr_test_definitions(tst_ponprocesses PONHEAD_SCRIPT="${_ponhead_script}")
instr_test_dependencies(tst_ponprocesses MeasPonCustom MeasPonWatt systemstandin)

instr_add_test(tst_meterhandover SOURCES ${_pon_tests}/tst_meterhandover.cpp
               LIBS ponmeter_common ponmeter_rules instr::testsupport NO_BUS)
