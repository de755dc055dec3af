# Setup and result components: typed settings and read-only results exported as bus objects,
# their registries, the setup file and the result overview file.
file(GLOB instrcore_component_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(instrcore PRIVATE ${instrcore_component_sources})
target_include_directories(instrcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})

set(component_tests
    tst_setupcomponent
    tst_setupfile
    tst_setupbool
    tst_resultcomponent
    tst_setupint
    tst_setupdouble
    tst_setupenum
    tst_resultnumeric
    tst_setupmapitem
    tst_setupstring
    tst_setupmapmapitem
    tst_resultarrays
    tst_setuparrayitem
    tst_setupmaplist
    tst_setupthresholdmanager
    tst_setuplength
    tst_setupchildmap
    tst_componentshared
)
# The bus objects of the test-only measurement processes GUI tests run against, compiled once.
add_library(instrcore_fakeprocess STATIC ${CMAKE_CURRENT_SOURCE_DIR}/tests/fakeprocessobjects.h)
set_target_properties(instrcore_fakeprocess PROPERTIES AUTOMOC ON LINKER_LANGUAGE CXX)
target_include_directories(instrcore_fakeprocess PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_link_libraries(instrcore_fakeprocess PUBLIC Qt5::DBus instr::core)
# The recording driver and bus client of the component tests, compiled once.
add_library(instrcore_componenttestsupport STATIC ${CMAKE_CURRENT_SOURCE_DIR}/tests/componenttestsupport.h)
set_target_properties(instrcore_componenttestsupport PROPERTIES AUTOMOC ON LINKER_LANGUAGE CXX)
target_include_directories(instrcore_componenttestsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_link_libraries(instrcore_componenttestsupport PUBLIC instr::core instr::testsupport)
foreach(t ${component_tests})
  instr_add_test(${t} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/${t}.cpp
                 LIBS instr::core instrcore_componenttestsupport instr::testsupport)
endforeach()

# Bus calls reach the slot of the called object's class when one adaptor serves several classes.
instr_add_test(tst_adaptorforward SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_adaptorforward.cpp
               LIBS instr::core instrcore_componenttestsupport instr::testsupport)
