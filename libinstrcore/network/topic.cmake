# Network management: wired and Wi-Fi connections through NetworkManager (NetworkManagerQt).
# A library of its own, so that only the programs that manage the network load NetworkManagerQt
# and Qt Network.
find_package(KF5NetworkManagerQt REQUIRED)
instr_library(instrnetwork instr::network
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/networkmanagement.cpp ${CMAKE_CURRENT_LIST_DIR}/networkmanagement.h
    PUBLIC_LIBS Qt5::Core Qt5::DBus KF5::NetworkManagerQt)
target_include_directories(instrnetwork PUBLIC ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(instrnetwork PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_options(instrnetwork PRIVATE "LINKER:-Bsymbolic-functions")

# The tests run against python-dbusmock's NetworkManager on a private system bus
# (platform/nmsim/nmsim.py), driven through the real NetworkManagerQt.
add_library(instr_nmsim_fixture STATIC ${CMAKE_CURRENT_SOURCE_DIR}/tests/nmsimfixture.cpp
                                       ${CMAKE_CURRENT_SOURCE_DIR}/tests/nmsimfixture.h)
set_target_properties(instr_nmsim_fixture PROPERTIES AUTOMOC ON)
target_include_directories(instr_nmsim_fixture PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_link_libraries(instr_nmsim_fixture PUBLIC Qt5::Core Qt5::DBus Qt5::Network Qt5::Test KF5::NetworkManagerQt)
target_compile_definitions(instr_nmsim_fixture PRIVATE
    NMSIM_SCRIPT="${PROJECT_SOURCE_DIR}/platform/nmsim/nmsim.py")

foreach(t tst_networkmanagement_wired tst_networkmanagement_wifi tst_networkmanagement_wifiprofiles)
  instr_add_test(${t} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/${t}.cpp
                 LIBS instr::network instr::testsupport instr_nmsim_fixture TIMEOUT 120)
endforeach()
