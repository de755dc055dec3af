set(_xgs_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# The program as a process with the simulated kernel drivers and the system stand-in; the NG-PON2
# and DWDM meters join it for the hand-over of the head.
instr_add_test(tst_xgsmeterprocess SOURCES ${_xgs_tests}/tst_xgsmeterprocess.cpp
               LIBS measprocessfixture kvx410helpers platform::kerneldrvsim platform::mcupeer standinclient
                    instr::viewkit instr::testsupport TIMEOUT 240
               INCLUDES ${PROJECT_SOURCE_DIR}/programs/MeasNg2Meter/tests)
instr_test_definitions(tst_xgsmeterprocess XGPONHEAD_SCRIPT="${PROJECT_SOURCE_DIR}/programs/MeasNg2Meter/sim/xgponhead.py")
instr_test_dependencies(tst_xgsmeterprocess MeasXgsMeter MeasNg2Meter MeasNg2Dwdm systemstandin)

# GuiXgsMeter's window against the real program on the simulated head.
instr_add_test(tst_guixgsmeterwindow SOURCES ${_xgs_tests}/tst_guixgsmeterwindow.cpp $<TARGET_OBJECTS:guixgsmeter_qml>
               LIBS guixgsmeter_core instr::testsupport measprocessfixture kvx410helpers platform::mcupeer
                    platform::kerneldrvsim standinclient Qt5::Quick TIMEOUT 240
               INCLUDES ${PROJECT_SOURCE_DIR}/programs/MeasNg2Meter/tests)
instr_test_definitions(tst_guixgsmeterwindow XGPONHEAD_SCRIPT="${PROJECT_SOURCE_DIR}/programs/MeasNg2Meter/sim/xgponhead.py")
instr_test_dependencies(tst_guixgsmeterwindow MeasXgsMeter systemstandin kerneldrvsim)
