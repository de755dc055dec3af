# The GUIs against the real MeasScope and MeasScopeAlt on the probe emulator and the system
# stand-in, under Xvfb.
set(_guiscope_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)
instr_add_test(tst_guiscope SOURCES ${_guiscope_tests}/tst_guiscope.cpp
               LIBS guiscope_core measprocessfixture kvx410helpers platform::kerneldrvsim platform::probepeer standinclient instr::testsupport instr::quicktestsupport scopeview_core
               TIMEOUT 600)
instr_test_dependencies(tst_guiscope MeasScope MeasScopeAlt systemstandin Ferrulix)
instr_test_definitions(tst_guiscope FERRULIX_LIB="$<TARGET_FILE:Ferrulix>"
                       SENSITIVITY_XML="${PROJECT_SOURCE_DIR}/libFerrulix/defects/data/Sensitivity.xml")
instr_test_include_directories(tst_guiscope ${PROJECT_SOURCE_DIR}/libFerrulix)
