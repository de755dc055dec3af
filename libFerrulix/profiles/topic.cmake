# Inspection profiles and results: the profile (".pro" record) with its criteria and zones,
# fiber kinds and nominal dimensions; the particle, scratch and zone-result records and the
# graphic overlays; XML and CSV text helpers.
target_sources(Ferrulix PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/nominaldimensions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profilezone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profilecriteria.cpp
  ${CMAKE_CURRENT_LIST_DIR}/endfaceprofile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xmltext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/particle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scratch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zoneresult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rawresult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detailedresult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/passfailapi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/passfailjudge.cpp
)
# The pass/fail run needs the fiber engine of endface/.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../endface/fiberengine.h)
  target_sources(Ferrulix PRIVATE ${CMAKE_CURRENT_LIST_DIR}/passfailrun.cpp)
  # One inspection of a stored image outside the instrument.
  add_executable(ferrulix_inspect ${CMAKE_CURRENT_LIST_DIR}/../tools/analysisrun.cpp)
target_link_libraries(ferrulix_inspect PRIVATE instr::root)
  target_link_libraries(ferrulix_inspect PRIVATE instr::ferrulix)
  set_target_properties(ferrulix_inspect PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  instr_add_test(tst_analysisrun SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tests/tst_analysisrun.cpp LIBS instr::ferrulix
                 NO_BUS TIMEOUT 300)
  instr_test_definitions(tst_analysisrun INSPECT_PROGRAM="$<TARGET_FILE:ferrulix_inspect>"
                             SHIPPED_TABLE="${CMAKE_CURRENT_LIST_DIR}/../defects/data/")
  instr_test_dependencies(tst_analysisrun ferrulix_inspect)
endif()

# The factory inspection profiles of the instrument image, written from the table the verdict
# tests use (tests/iecprofiles.h); the run command installs them.
add_executable(ferrulix_factoryprofiles ${CMAKE_CURRENT_LIST_DIR}/../tools/factoryprofiles.cpp)
target_link_libraries(ferrulix_factoryprofiles PRIVATE instr::root)
target_link_libraries(ferrulix_factoryprofiles PRIVATE Qt5::Core)
target_include_directories(ferrulix_factoryprofiles PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
set_target_properties(ferrulix_factoryprofiles PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Each drawn face's inspection time as a ratio to the median face, faces of every verdict sweep
# class and over-exposed faces with particles, in one process (docs/endface-verdicts.md, speed).
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../endface/fiberengine.h)
  add_executable(ferrulix_speedratios ${CMAKE_CURRENT_LIST_DIR}/../tools/speedratios.cpp)
  target_compile_definitions(ferrulix_speedratios PRIVATE TUNING_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/../defects/data")
  target_link_libraries(ferrulix_speedratios PRIVATE instr::ferrulix instr::root Qt5::Core)
  set_target_properties(ferrulix_speedratios PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endif()

set(ferrulix_tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
instr_add_test(tst_endfaceprofile SOURCES ${ferrulix_tests}/tst_endfaceprofile.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_fiberkinds SOURCES ${ferrulix_tests}/tst_fiberkinds.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_resultrecords SOURCES ${ferrulix_tests}/tst_resultrecords.cpp LIBS instr::ferrulix NO_BUS)
instr_add_test(tst_rawresult SOURCES ${ferrulix_tests}/tst_rawresult.cpp LIBS instr::ferrulix LibXml2::LibXml2 NO_BUS)
instr_add_test(tst_evaluation SOURCES ${ferrulix_tests}/tst_evaluation.cpp LIBS instr::ferrulix LibXml2::LibXml2 NO_BUS)
# The C interface exactly as its caller meets it: the built library loaded with dlopen().
# Apart from the other tests, which link the library: this one must be first to load it.
instr_add_test(tst_passfailapi SOURCES ${ferrulix_tests}/tst_passfailapi.cpp LIBS ${CMAKE_DL_LIBS} NO_BUS TIMEOUT 300 ALONE)
instr_test_include_directories(tst_passfailapi $<TARGET_PROPERTY:Ferrulix,INTERFACE_INCLUDE_DIRECTORIES>)
instr_test_definitions(tst_passfailapi DEFECT_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/../defects/data")
instr_test_definitions(tst_passfailapi FERRULIX_SO="$<TARGET_FILE:Ferrulix>")
instr_test_dependencies(tst_passfailapi Ferrulix)
# Drawn end faces with known defects judged through the C interface by the standard's tables.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../endface/fiberengine.h)
  # (the longest test of the suite: eight CTest tests of an eighth of its rows each, run at once;
  # one part is about 35 s of a core, its limit of 900 s leaves room for a machine loaded far
  # beyond twice its cores: docs/build.md)
  instr_add_test(tst_endfaceverdicts SOURCES ${ferrulix_tests}/tst_endfaceverdicts.cpp LIBS instr::ferrulix Qt5::Gui NO_BUS
                 TIMEOUT 900 PARTS 8 INCLUDES ${CMAKE_SOURCE_DIR}/testsupport)
  instr_test_definitions(tst_endfaceverdicts SHIPPED_TABLE="${CMAKE_CURRENT_LIST_DIR}/../defects/data")
  # Which zones an inspection looked into, by magnification.
  instr_add_test(tst_zonesjudged SOURCES ${ferrulix_tests}/tst_zonesjudged.cpp LIBS instr::ferrulix NO_BUS TIMEOUT 300)
  instr_test_definitions(tst_zonesjudged SHIPPED_TABLE="${CMAKE_CURRENT_LIST_DIR}/../defects/data")
endif()
