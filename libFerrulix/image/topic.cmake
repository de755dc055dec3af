# Image core: typed images of four pixel types, pixel access, display mapping, histograms,
# point operations, the PNG codec and the BMP reader.
target_sources(Ferrulix PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/imagemath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/histogramcore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/histogram.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imagereport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pngcore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chunk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chunkio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pngentries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imageformat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graymeasurements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imagebase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imageprocess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imagepng.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imagestream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image.cpp
)
# The one source that instantiates the typed image's class: kept out of unity units, so that no
# unit instantiates a member of another source before the class (imagebase_p.h).
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/imagebase.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

set(ferrulix_tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
instr_add_test(tst_imagemath SOURCES ${ferrulix_tests}/tst_imagemath.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_histogram SOURCES ${ferrulix_tests}/tst_histogram.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_pngchunk SOURCES ${ferrulix_tests}/tst_pngchunk.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_image SOURCES ${ferrulix_tests}/tst_image.cpp LIBS instr::ferrulix NO_BUS)
find_package(PNG REQUIRED)
instr_add_test(tst_imagefiles SOURCES ${ferrulix_tests}/tst_imagefiles.cpp LIBS instr::ferrulix PNG::PNG NO_BUS)
instr_test_definitions(tst_imagefiles FIXTURE_SCRIPT="${ferrulix_tests}/data/make_image_fixtures.py")

# Writes the seed image streams of fuzz/corpus/fuzz_imagestream (run by hand).
add_executable(fuzz_make_stream_seeds EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/fuzz/make_stream_seeds.cpp)
target_link_libraries(fuzz_make_stream_seeds PRIVATE instr::ferrulix)
instr_add_test(tst_imageprocess SOURCES ${ferrulix_tests}/tst_imageprocess.cpp LIBS instr::ferrulix NO_BUS)
