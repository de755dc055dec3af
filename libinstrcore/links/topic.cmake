# Instrument-to-instrument links: so far the USB-ACM link that the system process uses.
target_sources(instrcore PRIVATE ${CMAKE_CURRENT_LIST_DIR}/acmcomminterface.cpp)
target_include_directories(instrcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(instrcore PUBLIC Qt5::SerialPort)
