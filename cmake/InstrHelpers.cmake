# Shared CMake helpers of the project.

set(INSTR_QT_TEST_ENV "QT_QPA_PLATFORM=offscreen" "QT_FORCE_STDERR_LOGGING=1")

# instr_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>]
#                [TIMEOUT <seconds>] [NO_BUS]
#                [PROGRAMS <MACRO>=<target>...] [DEPENDS <targets...>])
# Builds one test executable and registers it with CTest. Every test runs on a private
# session bus of its own (dbus-run-session) unless NO_BUS is given, so tests that register
# bus names can run in parallel.
# PROGRAMS: helper programs the test starts; each MACRO is defined to the quoted path of its
# target's executable, and the target is built before the test. DEPENDS: further targets the
# test needs built first (programs the helpers start in turn).
function(instr_add_test name)
  cmake_parse_arguments(T "NO_BUS" "TIMEOUT" "SOURCES;LIBS;LABELS;PROGRAMS;DEPENDS" ${ARGN})
  if(NOT T_SOURCES)
    set(T_SOURCES ${name}.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
  foreach(program ${T_PROGRAMS})
    string(REPLACE "=" ";" pair "${program}")
    list(GET pair 0 macro)
    list(GET pair 1 target)
    target_compile_definitions(${name} PRIVATE ${macro}="$<TARGET_FILE:${target}>")
    add_dependencies(${name} ${target})
  endforeach()
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  if(T_NO_BUS)
    add_test(NAME ${name} COMMAND $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND dbus-run-session -- $<TARGET_FILE:${name}>)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
                       ENVIRONMENT "${INSTR_QT_TEST_ENV};INSTR_BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# instr_library(<name> <alias> SOURCES <files...> [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A shared library of the project with its generated export header <name>_export.h.
function(instr_library name alias)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
  add_library(${alias} ALIAS ${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  string(TOLOWER ${name} lower)
  generate_export_header(${name} BASE_NAME ${name} EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/${lower}_export.h)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
endfunction()
