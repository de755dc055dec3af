# Hardware access and signal analysis: driver base, device data, serial links to the MCUs and the
# FPGA, the kernel-driver nodes, the instrument's common data and the signal analysers.
target_sources(instrcore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/hwdriverinterface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devdatamgr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fftanalyzer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cseriallambdamanager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kvx410commondata.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mcutempcontrol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicenode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/buzzerdriver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mpoplatformdriver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/firmwareversion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/couplerpowerprocessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ttyport.cpp
)
target_include_directories(instrcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# The serial links to the MCUs and the FPGA, and HWDriverInterface::createMcuInterface(): a
# library of their own, so that only the programs that talk to an MCU load the link code.
instr_library(instrmcu instr::mcu
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mcuinterface.cpp
            ${CMAKE_CURRENT_LIST_DIR}/fpgainterface.cpp
            ${CMAKE_CURRENT_LIST_DIR}/mpomcuinterface.cpp
            ${CMAKE_CURRENT_LIST_DIR}/hwdrivermcu.cpp
    PUBLIC_LIBS instr::core)
set_target_properties(instrmcu PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_options(instrmcu PRIVATE "LINKER:-Bsymbolic-functions")

set(_hw_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)
instr_add_test(tst_hwdriverinterface SOURCES ${_hw_tests}/tst_hwdriverinterface.cpp
               LIBS instr::core instr::mcu instr::testsupport platform::kerneldrvsim platform::mcupeer NO_BUS)
instr_add_test(tst_devdatamgr SOURCES ${_hw_tests}/tst_devdatamgr.cpp
               LIBS instr::core instr::testsupport NO_BUS)
instr_add_test(tst_fftanalyzer SOURCES ${_hw_tests}/tst_fftanalyzer.cpp
               LIBS instr::core instr::testsupport NO_BUS)
instr_add_test(tst_cseriallambdamanager SOURCES ${_hw_tests}/tst_cseriallambdamanager.cpp
               LIBS instr::core instr::testsupport NO_BUS)
instr_add_test(tst_commondata SOURCES ${_hw_tests}/tst_commondata.cpp
               LIBS instr::core instr::testsupport NO_BUS)
instr_add_test(tst_ttyport SOURCES ${_hw_tests}/tst_ttyport.cpp LIBS instr::core NO_BUS)
instr_add_test(tst_mcuinterface SOURCES ${_hw_tests}/tst_mcuinterface.cpp
               LIBS instr::core instr::mcu instr::testsupport platform::mcupeer NO_BUS)
instr_add_test(tst_fpgainterface SOURCES ${_hw_tests}/tst_fpgainterface.cpp
               LIBS instr::core instr::mcu instr::testsupport platform::fpgapeer NO_BUS)
instr_add_test(tst_mpomcuinterface SOURCES ${_hw_tests}/tst_mpomcuinterface.cpp
               LIBS instr::core instr::mcu instr::testsupport platform::mpomcupeer platform::kerneldrvsim NO_BUS)
instr_add_test(tst_mponoderequests SOURCES ${_hw_tests}/tst_mponoderequests.cpp LIBS instr::core NO_BUS)
# (its own program: it counts allocations through a malloc of its own)
instr_add_test(tst_tickallocations SOURCES ${_hw_tests}/tst_tickallocations.cpp
               LIBS instr::core instr::testsupport platform::kerneldrvsim NO_BUS ALONE)
instr_add_test(tst_couplerpowerprocessor SOURCES ${_hw_tests}/tst_couplerpowerprocessor.cpp
               LIBS instr::core instr::testsupport)
