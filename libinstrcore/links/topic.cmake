# Instrument-to-instrument links: the fiber link with its framing, the fiber-communication
# application base of the Tier 1 processes and the USB-ACM link of the system process. A library
# of its own, linked only by the programs that use a link.
instr_library(instrlinks instr::links
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/acmcomminterface.cpp
            ${CMAKE_CURRENT_LIST_DIR}/fibercomminterface.cpp
            ${CMAKE_CURRENT_LIST_DIR}/measfibercomapp.cpp
    PUBLIC_LIBS Qt5::Core instr::core instr::busclient platform::zelarch
    PRIVATE_LIBS instr::root)
target_include_directories(instrlinks PUBLIC ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(instrlinks PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_options(instrlinks PRIVATE "LINKER:-Bsymbolic-functions")

set(_links_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)
instr_add_test(tst_fibercomminterface SOURCES ${_links_tests}/tst_fibercomminterface.cpp
               LIBS instr::links instr::testsupport NO_BUS TIMEOUT 300)
instr_add_test(tst_acmcomminterface SOURCES ${_links_tests}/tst_acmcomminterface.cpp ${_links_tests}/secondunitpeer.cpp
               LIBS instr::links instr::testsupport TIMEOUT 300)
instr_add_test(tst_measfibercomapp SOURCES ${_links_tests}/tst_measfibercomapp.cpp
               LIBS instr::links instr::testsupport standinclient platform::zelarch TIMEOUT 120)
instr_test_dependencies(tst_measfibercomapp systemstandin)
