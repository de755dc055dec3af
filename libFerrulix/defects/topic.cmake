# Defect detection on an end face: the circular regions and core saturation, dark and light
# particle detection, the tuning tables of "Sensitivity.xml", line-segment voting, the scratch
# search and the focus rating.
target_sources(Ferrulix PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/defectptrs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/masks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/particles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sensitivity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linevoting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scratches.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combineparticles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packaging.cpp
)

set(ferrulix_tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
foreach(t tst_defectmasks tst_defectparticles tst_defectlinevoting tst_defectscratches tst_defectfocus tst_defectcombine tst_defectpackaging)
  instr_add_test(${t} SOURCES ${ferrulix_tests}/${t}.cpp LIBS instr::ferrulix NO_BUS)
endforeach()
instr_add_test(tst_defectsensitivity SOURCES ${ferrulix_tests}/tst_defectsensitivity.cpp LIBS instr::ferrulix NO_BUS)
instr_test_definitions(tst_defectsensitivity DEFECT_FIXTURES="${ferrulix_tests}/data/defects")
instr_test_definitions(tst_defectpackaging SHIPPED_TABLE="${CMAKE_CURRENT_LIST_DIR}/data")
