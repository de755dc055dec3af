# The classic binding of a GUI: setup, result and action containers.
target_sources(viewkit PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/actioncontainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultcontainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setupcontainer.cpp)
target_include_directories(viewkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/containers_tests)
