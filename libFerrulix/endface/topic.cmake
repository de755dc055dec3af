# End-face inspection: the analysis step base, the image preparation, the circle primitives, the
# hole and glass finders, the fiber inspection engine and the ball-lens finder and engine.
target_sources(Ferrulix PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/locationtools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imagepreparation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edgeblur.cpp
  ${CMAKE_CURRENT_LIST_DIR}/circlevoting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/findhole.cpp
  ${CMAKE_CURRENT_LIST_DIR}/holefinders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/findglass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fiberengine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/balllens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/balllensengine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/balllensresult.cpp
)

set(ferrulix_tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
instr_add_test(tst_fiberlocation SOURCES ${ferrulix_tests}/tst_fiberlocation.cpp LIBS instr::ferrulix NO_BUS TIMEOUT 300)
instr_add_test(tst_fiberengine SOURCES ${ferrulix_tests}/tst_fiberengine.cpp LIBS instr::ferrulix NO_BUS TIMEOUT 300)
instr_add_test(tst_edgeblur SOURCES ${ferrulix_tests}/tst_edgeblur.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_balllensengine SOURCES ${ferrulix_tests}/tst_balllensengine.cpp LIBS instr::ferrulix NO_BUS)
instr_test_definitions(tst_fiberengine DEFECT_FIXTURES="${ferrulix_tests}/data/defects")
instr_test_definitions(tst_fiberengine SHIPPED_TABLE="${CMAKE_CURRENT_LIST_DIR}/../defects/data")
instr_add_test(tst_sensorpattern SOURCES ${ferrulix_tests}/tst_sensorpattern.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_balllensresult SOURCES ${ferrulix_tests}/tst_balllensresult.cpp LIBS instr::ferrulix NO_BUS)
instr_test_definitions(tst_balllensengine SHIPPED_TABLE="${CMAKE_CURRENT_LIST_DIR}/../defects/data")
