set(_ponplus_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)
set(_ponemu_dir ${PROJECT_SOURCE_DIR}/programs/MeasPonSim)

# The program as a process on a private bus with the simulated head (kerneldrvsim), its FPGA
# (the FPGA peer with the head's model, in the test) and the system stand-in.
instr_add_test(tst_measponplus SOURCES ${_ponplus_tests}/tst_measponplus.cpp ${_ponplus_tests}/ponplusinstrument.cpp
               LIBS measponplus_core ponmeter_rules instr::testsupport platform::kerneldrvsim platform::fpgapeer
                    standinclient
               INCLUDES ${PROJECT_SOURCE_DIR}/programs/MeasPONCUST/tests TIMEOUT 310)
instr_test_definitions(tst_measponplus FLASHTOOLS_DIR="${PROJECT_SOURCE_DIR}/platform/flashtools"
    MEASPONPLUS_PROGRAM="$<TARGET_FILE:MeasPonPlus>")
instr_test_dependencies(tst_measponplus MeasPonPlus measponplus_fpgaimage systemstandin kerneldrvsim)

# The PON emulator's unit and this meter's unit joined by a downstream fiber: both programs on
# one bus, each with its simulated drivers and FPGA.
instr_add_test(tst_ponjoint SOURCES ${_ponplus_tests}/tst_ponjoint.cpp ${_ponplus_tests}/ponplusinstrument.cpp
                                    ${_ponemu_dir}/tests/ponemuinstrument.cpp ${_ponemu_dir}/devdatamgrponemu.cpp
               LIBS measponplus_core ponmeter_rules measprocessfixture instr::testsupport platform::kerneldrvsim
                    platform::fpgapeer platform::mcupeer kvx410helpers standinclient
               INCLUDES ${PROJECT_SOURCE_DIR}/programs/MeasPONCUST/tests ${_ponemu_dir} ${_ponemu_dir}/tests
               TIMEOUT 180)
instr_test_definitions(tst_ponjoint FLASHTOOLS_DIR="${PROJECT_SOURCE_DIR}/platform/flashtools"
    MEASPONPLUS_PROGRAM="$<TARGET_FILE:MeasPonPlus>")
instr_test_dependencies(tst_ponjoint MeasPonPlus MeasPonSim measponplus_fpgaimage systemstandin kerneldrvsim)

# The head without the process: device-data layout against the calibration script, the driver's
# requests on the simulated node and FPGA.
instr_add_test(tst_ponplushead SOURCES ${_ponplus_tests}/tst_ponplushead.cpp
               LIBS measponplus_core ponmeter_rules instr::testsupport platform::kerneldrvsim platform::fpgapeer
               NO_BUS)
instr_test_definitions(tst_ponplushead PONPLUSHEAD_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/sim/ponplushead.py")
instr_test_dependencies(tst_ponplushead kerneldrvsim)
