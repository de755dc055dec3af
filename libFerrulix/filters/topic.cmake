# Image filters and morphology: neighbourhood and median filters, rectangle and
# structuring-element morphology with their line filters, local statistics, distance transform,
# roughness detection and the connected (area and attribute) filters.
target_sources(Ferrulix PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/areaflood.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filterimage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simdkernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/structuringelement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entropytables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filters_u8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filters_u16.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filters_u32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filters_float.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imagefilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imageoperations.cpp
)
# The filters of each pixel type are the library's largest units: kept out of unity units, so the
# four still compile side by side.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/filters_u8.cpp ${CMAKE_CURRENT_LIST_DIR}/filters_u16.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/filters_u32.cpp ${CMAKE_CURRENT_LIST_DIR}/filters_float.cpp
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

set(ferrulix_tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
foreach(t tst_fastpaths tst_neighbourhoodfilters tst_morphology tst_areafilters tst_localstatistics tst_attributefilters tst_imagefilters)
  instr_add_test(${t} SOURCES ${ferrulix_tests}/${t}.cpp LIBS instr::ferrulix NO_BUS)
  instr_test_definitions(${t} FILTER_FIXTURES="${ferrulix_tests}/data/filters")
endforeach()
