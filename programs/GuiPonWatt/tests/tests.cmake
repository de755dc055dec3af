# The GUI against the real MeasPonWatt on the simulated PON head and the system stand-in.
set(_guiponwatt_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)
instr_add_test(tst_guiponwatt SOURCES ${_guiponwatt_tests}/tst_guiponwatt.cpp
               LIBS guiponwatt_core instr::testsupport instr::quicktestsupport platform::kerneldrvsim standinclient TIMEOUT 240)
instr_test_definitions(tst_guiponwatt
    PONHEAD_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/../MeasPONCUST/sim/ponhead.py")
instr_test_dependencies(tst_guiponwatt MeasPonWatt systemstandin kerneldrvsim)

# The answers of the measurement process the GUI checks, with python-dbusmock in its place.
instr_add_test(tst_ponwattfaults SOURCES ${_guiponwatt_tests}/tst_ponwattfaults.cpp LIBS guiponwatt_core
               ALONE)  # main() of its own
