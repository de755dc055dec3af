# HTML reports of stored results: the generator, one provider per application, and the style sheet and logo each report folder gets.
target_sources(viewkit PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/reportgenerator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reportprovider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reportproviderpowermeter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reportproviderrazedu.cpp)
target_include_directories(viewkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
qt5_add_resources(VIEWKIT_REPORTS_QRC ${CMAKE_CURRENT_LIST_DIR}/reports.qrc)
target_sources(viewkit PRIVATE ${VIEWKIT_REPORTS_QRC})
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/reports_tests)
