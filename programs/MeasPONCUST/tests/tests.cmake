set(_pon_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)
set(_ponhead_script ${CMAKE_CURRENT_SOURCE_DIR}/sim/ponhead.py)

instr_add_test(tst_ponhead SOURCES ${_pon_tests}/tst_ponhead.cpp
               LIBS ponmeter_common instr::testsupport platform::kerneldrvsim)
target_compile_definitions(tst_ponhead PRIVATE PONHEAD_SCRIPT="${_ponhead_script}")

instr_add_test(tst_ponformulas SOURCES ${_pon_tests}/tst_ponformulas.cpp LIBS ponmeter_common NO_BUS)
