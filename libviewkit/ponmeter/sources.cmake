# What the PON power meter GUIs share: the setup, result and action containers they derive
# from and the threshold-set editor of their views.
target_sources(viewkit PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ponmetersetupcontainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ponmeterresultcontainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ponmeteractioncontainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thresholdseteditor.cpp)
target_include_directories(viewkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
