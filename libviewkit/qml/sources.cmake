# The theme and the painted items of the QML component library.
target_sources(viewkit PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/style.cpp
    ${CMAKE_CURRENT_LIST_DIR}/barsegment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/segmentedbar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transparentcolor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/circularpowerindicator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialindicator.cpp)
target_include_directories(viewkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
