set(_wattage_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# The program as a process with the simulated kernel drivers and the system stand-in; the PON
# meter joins it for the hand-over of the meter group.
instr_add_test(tst_wattageprocess SOURCES ${_wattage_tests}/tst_wattageprocess.cpp
               LIBS measprocessfixture kvx410helpers platform::kerneldrvsim standinclient instr::viewkit instr::testsupport
                    TIMEOUT 240)
instr_test_definitions(tst_wattageprocess BBPOWHEAD_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/sim/bbpowhead.py"
                       PONHEAD_SCRIPT="${PROJECT_SOURCE_DIR}/programs/MeasPONCUST/sim/ponhead.py")
instr_test_dependencies(tst_wattageprocess MeasWattage MeasPonWatt systemstandin)

# The driver object against the simulated head, without a bus.
instr_add_test(tst_bbpowdriver SOURCES ${_wattage_tests}/tst_bbpowdriver.cpp
               LIBS measwattage_core ponmeter_rules platform::kerneldrvsim instr::testsupport NO_BUS)
