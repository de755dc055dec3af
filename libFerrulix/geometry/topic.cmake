# Geometry and fitting: the spline image (bicubic B-spline of an image band, its reduction and
# reconstruction).
target_sources(Ferrulix PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/splineimage.cpp
)
target_include_directories(Ferrulix PUBLIC ${CMAKE_CURRENT_LIST_DIR})

set(ferrulix_tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
instr_add_test(tst_splineimage SOURCES ${ferrulix_tests}/tst_splineimage.cpp LIBS instr::ferrulix NO_BUS)
