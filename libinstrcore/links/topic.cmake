# Instrument-to-instrument links: so far the USB-ACM link that the system process uses. A library
# of its own, linked only by the programs that use a link.
instr_library(instrlinks instr::links
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/acmcomminterface.cpp
    PUBLIC_LIBS Qt5::Core
    PRIVATE_LIBS Qt5::SerialPort instr::root)
target_include_directories(instrlinks PUBLIC ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(instrlinks PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_options(instrlinks PRIVATE "LINKER:-Bsymbolic-functions")
