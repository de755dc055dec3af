# Model items, list models and converters of the QML component library.
target_sources(viewkit PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/menuitem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mapdatalistmodel.cpp)
