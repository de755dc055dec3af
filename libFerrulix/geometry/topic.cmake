# Geometry and fitting: dense linear algebra and its decompositions, surface-fit accumulators
# and the surface fits of the images, and the spline image (bicubic B-spline of an image band,
# its reduction, reconstruction, smoothing, derivatives and edges).
target_sources(Ferrulix PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/decompositions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/surfacefits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imagefits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/polygon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/polygonhulls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/polygonsmooth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linegraphicoverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linecaliper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/splineimage.cpp
)

set(ferrulix_tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
instr_add_test(tst_splineimage SOURCES ${ferrulix_tests}/tst_splineimage.cpp LIBS instr::ferrulix NO_BUS)
foreach(t tst_linearalgebra tst_surfacefits tst_polygon tst_polygonhulls tst_linecaliper tst_linegraphicoverlay tst_splineedges)
  instr_add_test(${t} SOURCES ${ferrulix_tests}/${t}.cpp LIBS instr::ferrulix NO_BUS)
  instr_test_definitions(${t} GEOMETRY_FIXTURES="${ferrulix_tests}/data/geometry")
endforeach()
