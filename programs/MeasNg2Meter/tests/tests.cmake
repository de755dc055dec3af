set(_ng2_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)
set(_xgponhead_script ${CMAKE_CURRENT_SOURCE_DIR}/sim/xgponhead.py)

instr_add_test(tst_xgponhead SOURCES ${_ng2_tests}/tst_xgponhead.cpp
               LIBS ng2meter_core ponmeter_rules instr::testsupport platform::kerneldrvsim)
instr_test_definitions(tst_xgponhead XGPONHEAD_SCRIPT="${_xgponhead_script}")

# The program as a process with the simulated kernel drivers and the system stand-in.
instr_add_test(tst_ng2meterprocess SOURCES ${_ng2_tests}/tst_ng2meterprocess.cpp
               LIBS measprocessfixture kvx410helpers platform::kerneldrvsim platform::mcupeer standinclient
                    instr::testsupport TIMEOUT 240)
instr_test_definitions(tst_ng2meterprocess XGPONHEAD_SCRIPT="${_xgponhead_script}")
instr_test_dependencies(tst_ng2meterprocess MeasNg2Meter systemstandin)

# GuiNg2Meter's window against the real program on the simulated head.
instr_add_test(tst_guing2meterwindow SOURCES ${_ng2_tests}/tst_guing2meterwindow.cpp
               LIBS GuiNg2Meter_classes GuiNg2Meter_resources poncustomer_resources instr::testsupport
                    instr::quicktestsupport measprocessfixture kvx410helpers platform::mcupeer
                    platform::kerneldrvsim standinclient Qt5::Quick TIMEOUT 240)
instr_test_definitions(tst_guing2meterwindow XGPONHEAD_SCRIPT="${_xgponhead_script}")
instr_test_dependencies(tst_guing2meterwindow MeasNg2Meter systemstandin kerneldrvsim)

# GuiNg2Meter's containers against the real program on the simulated head.
instr_add_test(tst_guing2metercontainers SOURCES ${_ng2_tests}/tst_guing2metercontainers.cpp
               LIBS GuiNg2Meter_classes GuiNg2Meter_resources poncustomer_resources instr::testsupport
                    measprocessfixture kvx410helpers platform::mcupeer platform::kerneldrvsim standinclient Qt5::Quick
                    TIMEOUT 240 INCLUDES ${PROJECT_SOURCE_DIR}/programs/GuiPonCustom/tests)
instr_test_definitions(tst_guing2metercontainers XGPONHEAD_SCRIPT="${_xgponhead_script}")
instr_test_dependencies(tst_guing2metercontainers MeasNg2Meter systemstandin kerneldrvsim)
