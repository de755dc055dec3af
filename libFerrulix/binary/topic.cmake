# Binary images: the one-bit bitmap that thresholds, distance transforms and roughness
# detection hand out or take.
target_sources(Ferrulix PRIVATE ${CMAKE_CURRENT_LIST_DIR}/bitmap.cpp)
target_include_directories(Ferrulix PUBLIC ${CMAKE_CURRENT_LIST_DIR})
