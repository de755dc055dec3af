set(_pcg_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# GuiPonCustom's window against the real MeasPonCustom on the simulated PON head.
instr_add_test(tst_guiponcustom SOURCES ${_pcg_tests}/tst_guiponcustom.cpp
               LIBS GuiPonCustom_classes GuiPonCustom_resources poncustomer_resources instr::testsupport
                    instr::quicktestsupport platform::kerneldrvsim standinclient Qt5::Quick TIMEOUT 240)
instr_test_definitions(tst_guiponcustom
                           PONHEAD_SCRIPT="${CMAKE_SOURCE_DIR}/programs/MeasPONCUST/sim/ponhead.py")
instr_test_dependencies(tst_guiponcustom MeasPonCustom systemstandin kerneldrvsim)

# The containers of GuiPonCustom against a stand-in process serving its paths (GuiNg2Meter's
# containers are tested against the real MeasNg2Meter in programs/MeasNg2Meter/tests).
add_executable(poncustomer_measfixture ${_pcg_tests}/fixture/measfixture.cpp)
set_target_properties(poncustomer_measfixture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(poncustomer_measfixture PRIVATE Qt5::Core Qt5::DBus instr::busclient)
instr_add_test(tst_guiponcustomcontainers SOURCES ${_pcg_tests}/tst_poncustomercontainers.cpp
               LIBS GuiPonCustom_classes GuiPonCustom_resources poncustomer_resources instr::testsupport
                    standinclient Qt5::Quick INCLUDES ${_pcg_tests})
instr_test_definitions(tst_guiponcustomcontainers FIXTURE_PATH="$<TARGET_FILE:poncustomer_measfixture>")
instr_test_dependencies(tst_guiponcustomcontainers poncustomer_measfixture systemstandin)
