# Binary images: the one-bit bitmap that thresholds, distance transforms and roughness
# detection hand out or take, its stream, and the random generators of the robust fits.
target_sources(Ferrulix PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmapstream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blobmeasurements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bloblabelling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blobsort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/morphology.cpp
  ${CMAKE_CURRENT_LIST_DIR}/diskmorphology.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blobcontour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/elementmorphology.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thinning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shaperegion.cpp
)

set(ferrulix_tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
instr_add_test(tst_bitmap SOURCES ${ferrulix_tests}/tst_bitmap.cpp LIBS instr::ferrulix NO_BUS)
instr_test_definitions(tst_bitmap ZLIB_SCRIPT="${ferrulix_tests}/data/binary/zlib_check.py")
instr_add_test(tst_random SOURCES ${ferrulix_tests}/tst_random.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_blobs SOURCES ${ferrulix_tests}/tst_blobs.cpp LIBS instr::ferrulix NO_BUS)
instr_test_definitions(tst_blobs LABEL_SCRIPT="${ferrulix_tests}/data/binary/label_reference.py")
instr_add_test(tst_binarymorphology SOURCES ${ferrulix_tests}/tst_binarymorphology.cpp LIBS instr::ferrulix NO_BUS)
instr_test_definitions(tst_binarymorphology MORPHOLOGY_SCRIPT="${ferrulix_tests}/data/binary/morphology_reference.py")
instr_add_test(tst_blobcontour SOURCES ${ferrulix_tests}/tst_blobcontour.cpp LIBS instr::ferrulix NO_BUS)
instr_test_definitions(tst_blobcontour OUTLINE_SCRIPT="${ferrulix_tests}/data/binary/outline_reference.py")
instr_add_test(tst_thinning SOURCES ${ferrulix_tests}/tst_thinning.cpp LIBS instr::ferrulix NO_BUS)
instr_test_definitions(tst_thinning ELEMENT_SCRIPT="${ferrulix_tests}/data/binary/element_reference.py")
instr_add_test(tst_shaperegion SOURCES ${ferrulix_tests}/tst_shaperegion.cpp LIBS instr::ferrulix NO_BUS)
