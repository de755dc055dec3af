set(_pcg_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# GuiPonCustom's window against the real MeasPonCustom on the simulated PON head.
instr_add_test(tst_guiponcustom SOURCES ${_pcg_tests}/tst_guiponcustom.cpp
               LIBS GuiPonCustom_classes GuiPonCustom_resources poncustomer_resources instr::testsupport
                    platform::kerneldrvsim standinclient Qt5::Quick TIMEOUT 240)
target_compile_definitions(tst_guiponcustom PRIVATE
                           PONHEAD_SCRIPT="${CMAKE_SOURCE_DIR}/programs/MeasPONCUST/sim/ponhead.py")
add_dependencies(tst_guiponcustom MeasPonCustom systemstandin kerneldrvsim)
