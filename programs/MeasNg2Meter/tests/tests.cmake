set(_ng2_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)
set(_xgponhead_script ${CMAKE_CURRENT_SOURCE_DIR}/sim/xgponhead.py)

instr_add_test(tst_xgponhead SOURCES ${_ng2_tests}/tst_xgponhead.cpp
               LIBS ng2meter_core instr::testsupport platform::kerneldrvsim)
instr_test_definitions(tst_xgponhead XGPONHEAD_SCRIPT="${_xgponhead_script}")
