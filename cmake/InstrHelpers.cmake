# Shared CMake helpers of the project.

# What the tests' programs and the libraries they load keep in the user's folders (the QML disk
# cache, the runtime folder, dconf's and a browser's files) goes to the build's test-home, never
# to the user's $HOME or /tmp; nor do Python's compiled modules go next to the checkout's scripts.
set(INSTR_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${INSTR_TEST_HOME}/runtime)
file(CHMOD ${INSTR_TEST_HOME}/runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(INSTR_QT_TEST_ENV "QT_QPA_PLATFORM=offscreen" "QT_FORCE_STDERR_LOGGING=1" "HOME=${INSTR_TEST_HOME}"
    "XDG_CACHE_HOME=${INSTR_TEST_HOME}/.cache" "XDG_CONFIG_HOME=${INSTR_TEST_HOME}/.config"
    "XDG_DATA_HOME=${INSTR_TEST_HOME}/.local/share" "XDG_RUNTIME_DIR=${INSTR_TEST_HOME}/runtime"
    "PYTHONDONTWRITEBYTECODE=1" "INSTR_BUS_DIR=${INSTR_TEST_HOME}/bus")

# Tests of one folder that link the same libraries are built into one executable, a bundle
# (testsupport/bundle/), several test files per compile unit, so the headers they share are
# parsed once per unit instead of once per test. Each test stays a CTest test of its own name and
# runs in a process of its own: `<bundle> <test name> [QTest options]`. INSTR_TEST_BUNDLES=OFF
# builds every test as an executable of its own.
option(INSTR_TEST_BUNDLES "Build the tests of a folder that share their libraries into one executable" ON)
set(INSTR_TEST_BUNDLE_BATCH 8 CACHE STRING "Test files per compile unit of a test bundle")
# moc of the bundles' test files without the include folders (cmake/moc-lean.sh.in).
option(INSTR_TEST_MOC_LEAN "Run moc on a test file without the headers it includes" ON)
set(INSTR_LEAN_MOC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/moc-lean.sh.in)

# instr_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>]
#                [TIMEOUT <seconds>] [NO_BUS] [ALONE] [OWN_UNIT] [PARTS <n>]
#                [PROGRAMS <MACRO>=<target>...] [DEPENDS <targets...>]
#                [DEFINES <NAME>=<value>...] [INCLUDES <dirs...>]
#                [TEST_PROPERTIES <property> <value>...])
# Builds one test and registers it with CTest. Every test runs on a private session bus of its
# own (dbus-run-session) unless NO_BUS is given, so tests that register bus names can run in
# parallel.
# The first source holds the test (its QTEST_*MAIN or INSTR_XVFB_TEST_MAIN); further sources are
# compiled once per bundle. DEFINES are macros of the test's files only. ALONE keeps the test out
# of any bundle (a test with a main() of its own); OWN_UNIT compiles the test in a unit of its
# own (a test whose headers leave macros behind, such as Xlib's None, Status or Bool).
# PROGRAMS: helper programs the test starts; each MACRO is defined to the quoted path of its
# target's executable, and the target is built before the test. DEPENDS: further targets the
# test needs built first (programs the helpers start in turn). TEST_PROPERTIES: further CTest
# properties of the test (the test is registered at the end of the folder).
# PARTS: a long data-driven test registered as n CTest tests, <name>_1 .. <name>_n, run at once,
# part k with INSTR_TEST_PART=k/n: the test's init() skips the rows of the other parts
# (testsupport/testparts.h).
# instr_test_definitions(), instr_test_include_directories() and instr_test_dependencies() add
# to a test registered before in the same folder.
function(instr_add_test name)
  cmake_parse_arguments(T "NO_BUS;ALONE;OWN_UNIT" "TIMEOUT;PARTS"
                        "SOURCES;LIBS;LABELS;PROGRAMS;DEPENDS;DEFINES;INCLUDES;TEST_PROPERTIES" ${ARGN})
  if(NOT T_SOURCES)
    set(T_SOURCES ${name}.cpp)
  endif()
  set(sources)
  foreach(source ${T_SOURCES})
    if(NOT source MATCHES "^\\$<")  # generator expressions (object files) as they are
      get_filename_component(source ${source} ABSOLUTE)
    endif()
    list(APPEND sources ${source})
  endforeach()
  set(defines ${T_DEFINES})
  set(depends ${T_DEPENDS})
  foreach(program ${T_PROGRAMS})
    string(REPLACE "=" ";" pair "${program}")
    list(GET pair 0 macro)
    list(GET pair 1 target)
    list(APPEND defines "${macro}=\"$<TARGET_FILE:${target}>\"")
    list(APPEND depends ${target})
  endforeach()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # Property values here are single words; the labels and the environment are set apart.
  set(properties TIMEOUT ${T_TIMEOUT} ${T_TEST_PROPERTIES})
  set_property(GLOBAL PROPERTY INSTR_TEST_${name}_PARTS ${T_PARTS})

  if(INSTR_TEST_BUNDLES AND NOT T_ALONE)
    get_property(tests DIRECTORY PROPERTY INSTR_TESTS_TO_BUNDLE)
    if(NOT tests)
      cmake_language(DEFER CALL _instr_make_test_bundles)
    endif()
    set_property(DIRECTORY APPEND PROPERTY INSTR_TESTS_TO_BUNDLE ${name})
    foreach(field SOURCES DEFINES DEPENDS)
      string(TOLOWER ${field} variable)
      set_property(GLOBAL PROPERTY INSTR_TEST_${name}_${field} ${${variable}})
    endforeach()
    set_property(GLOBAL PROPERTY INSTR_TEST_${name}_LIBS ${T_LIBS})
    set_property(GLOBAL PROPERTY INSTR_TEST_${name}_INCLUDES ${T_INCLUDES})
    set_property(GLOBAL PROPERTY INSTR_TEST_${name}_NO_BUS ${T_NO_BUS})
    set_property(GLOBAL PROPERTY INSTR_TEST_${name}_OWN_UNIT ${T_OWN_UNIT})
    set_property(GLOBAL PROPERTY INSTR_TEST_${name}_PROPERTIES ${properties})
    set_property(GLOBAL PROPERTY INSTR_TEST_${name}_LABELS ${T_LABELS})
  else()
    add_executable(${name} ${sources})
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON
                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
    target_compile_definitions(${name} PRIVATE ${defines})
    target_include_directories(${name} PRIVATE ${T_INCLUDES})
    # (QTest's main() macros print the usage before the test makes anything, as in a bundle)
    target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/testsupport/bundle/testmain.h)
    if(depends)
      add_dependencies(${name} ${depends})
    endif()
    _instr_register_test(${name} "${T_NO_BUS}" $<TARGET_FILE:${name}> "${properties}" "${T_LABELS}")
  endif()
endfunction()

# In a sanitizer build a test runs under scripts/run-sanitized-test.sh, which keeps the reports
# of every process the test starts in <build>/sanitizer-reports/<test> and prints them.
function(instr_sanitized_test_command out name)
  if(INSTR_SANITIZE)
    set(${out} bash ${CMAKE_SOURCE_DIR}/scripts/run-sanitized-test.sh
        ${CMAKE_BINARY_DIR}/sanitizer-reports/${name} ${ARGN} PARENT_SCOPE)
  else()
    set(${out} ${ARGN} PARENT_SCOPE)
  endif()
endfunction()

# Instrumented code runs several times slower: a sanitizer build gives each test three times
# its time limit, so that a slow test is not taken for a hanging one.
set(INSTR_SANITIZE_TIMEOUT_FACTOR 3 CACHE STRING "Time limit factor of the tests in a sanitizer build")

function(_instr_register_test name no_bus command properties labels)
  if(INSTR_SANITIZE)
    list(FIND properties TIMEOUT at)
    if(at GREATER -1)
      math(EXPR at "${at} + 1")
      list(GET properties ${at} seconds)
      math(EXPR seconds "${seconds} * ${INSTR_SANITIZE_TIMEOUT_FACTOR}")
      list(REMOVE_AT properties ${at})
      list(INSERT properties ${at} ${seconds})
    endif()
  endif()
  if(NOT no_bus)
    # (its socket in the test-home's bus folder, not in /tmp: scripts/bus-daemon.sh)
    set(command dbus-run-session --dbus-daemon=${CMAKE_SOURCE_DIR}/scripts/bus-daemon.sh -- ${command})
  endif()
  get_property(parts GLOBAL PROPERTY INSTR_TEST_${name}_PARTS)
  if(NOT parts OR parts LESS 2)
    _instr_add_ctest(${name} "${command}" "${properties}" "${labels}" "")
    return()
  endif()
  foreach(part RANGE 1 ${parts})
    _instr_add_ctest(${name}_${part} "${command}" "${properties}" "${labels}" "INSTR_TEST_PART=${part}/${parts}")
  endforeach()
endfunction()

function(_instr_add_ctest name command properties labels environment)
  instr_sanitized_test_command(command ${name} ${command})
  add_test(NAME ${name} COMMAND ${command})
  set(env ${INSTR_QT_TEST_ENV} "INSTR_BUILD_DIR=${CMAKE_BINARY_DIR}" ${environment})
  # QTest's watchdog (5 minutes by default) is meant for one data row, but its thread, woken late
  # on a loaded machine, can miss the moment between two rows and time several of them together:
  # a long data-driven test is then ended well within its own limit. It gets the test's limit,
  # which CTest keeps.
  list(FIND properties TIMEOUT at)
  if(at GREATER -1)
    math(EXPR at "${at} + 1")
    list(GET properties ${at} seconds)
    math(EXPR milliseconds "${seconds} * 1000")
    list(APPEND env "QTEST_FUNCTION_TIMEOUT=${milliseconds}")
  endif()
  set_tests_properties(${name} PROPERTIES ${properties} ENVIRONMENT "${env}")
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  endif()
endfunction()

# Adds to a test of instr_add_test what its arguments would have given.
function(instr_test_definitions name)
  _instr_test_add(${name} DEFINES target_compile_definitions ${ARGN})
endfunction()
function(instr_test_include_directories name)
  _instr_test_add(${name} INCLUDES target_include_directories ${ARGN})
endfunction()
function(instr_test_dependencies name)
  if(TARGET ${name})
    add_dependencies(${name} ${ARGN})
  else()
    set_property(GLOBAL APPEND PROPERTY INSTR_TEST_${name}_DEPENDS ${ARGN})
  endif()
endfunction()
function(_instr_test_add name field command)
  if(TARGET ${name})
    cmake_language(CALL ${command} ${name} PRIVATE ${ARGN})
  else()
    set_property(GLOBAL APPEND PROPERTY INSTR_TEST_${name}_${field} ${ARGN})
  endif()
endfunction()

# The kind of application QTest's main() makes for a test of these libraries: "widgets",
# "gui" or "core" (from the Qt modules they reach); empty when one of them is not a known
# target (yet).
function(_instr_test_kind out)
  set(kind core)
  set(stack ${ARGN})
  set(seen)
  while(stack)
    list(POP_FRONT stack lib)
    if(lib IN_LIST seen OR lib MATCHES "^\\$<")  # link-only items give no compile definitions
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib STREQUAL "Qt5::Widgets")
      set(kind widgets)
    elseif(lib STREQUAL "Qt5::Gui" AND kind STREQUAL "core")
      set(kind gui)
    endif()
    if(TARGET ${lib})
      get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND stack ${more})
      endif()
    elseif(lib MATCHES "::")
      set(${out} "" PARENT_SCOPE)
      return()
    endif()  # else a system library (util, dl): no compile definitions
  endwhile()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# Makes the bundles of the tests registered in the current folder (run at the folder's end).
# Tests share a bundle when their libraries give them the same kind of QTest main()
# (QApplication, QGuiApplication or QCoreApplication) and they compile the same further
# sources (which may define what a library of another test defines, or resources of the same
# path); a test whose libraries are not all known bundles only with tests of the same
# libraries; a test file is in a bundle once.
function(_instr_make_test_bundles)
  get_property(tests DIRECTORY PROPERTY INSTR_TESTS_TO_BUNDLE)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "[^A-Za-z0-9]+" "_" folder "tests_${folder}")
  set(keys)
  foreach(test ${tests})
    get_property(libs GLOBAL PROPERTY INSTR_TEST_${test}_LIBS)
    get_property(sources GLOBAL PROPERTY INSTR_TEST_${test}_SOURCES)
    list(POP_FRONT sources main)
    list(FILTER sources EXCLUDE REGEX "\\.(h|hpp)$")
    _instr_test_kind(kind ${libs})
    set(key ${kind})
    if(kind STREQUAL "" OR sources)
      set(key_libs ${libs})
      list(REMOVE_DUPLICATES key_libs)
      list(SORT key_libs)
      list(SORT sources)
      string(MD5 key "${kind};${sources};${key_libs}")
      string(SUBSTRING ${key} 0 10 key)
      if(kind STREQUAL "")
        set(kind ${key})
      endif()
    endif()
    set(base ${key})
    set(copy 1)
    while(key IN_LIST keys AND main IN_LIST mains_${key})
      math(EXPR copy "${copy} + 1")
      set(key ${base}_${copy})
    endwhile()
    if(NOT key IN_LIST keys)
      list(APPEND keys ${key})
      set(kind_${key} ${kind})
      set(bundle_${key})
      set(libs_${key})
      set(mains_${key})
    endif()
    list(APPEND bundle_${key} ${test})
    list(APPEND libs_${key} ${libs})
    list(APPEND mains_${key} ${main})
  endforeach()
  set(index 0)
  foreach(key ${keys})
    set(bundle ${folder})
    if(kind_${key} MATCHES "^(gui|widgets)$")
      string(APPEND bundle "_${kind_${key}}")
    endif()
    if(NOT key MATCHES "^(core|gui|widgets)$")
      math(EXPR index "${index} + 1")
      string(APPEND bundle "_${index}")
    endif()
    _instr_make_test_bundle(${bundle} "${bundle_${key}}" "${libs_${key}}")
  endforeach()
endfunction()

# Writes the unit being collected in `content` (a macro of _instr_make_test_bundle).
macro(_instr_write_unit)
  list(LENGTH units _index)
  set(_unit ${CMAKE_CURRENT_BINARY_DIR}/${bundle}_${_index}.cpp)
  file(GENERATE OUTPUT ${_unit} CONTENT "${content}")
  list(APPEND units ${_unit})
  set(in_unit 0)
endmacro()

function(_instr_make_test_bundle bundle tests libs)
  list(REMOVE_DUPLICATES libs)
  set(units)
  set(mains)
  set(helpers)
  set(includes)
  set(depends)
  set(content)
  set(in_unit 0)
  foreach(test ${tests})
    get_property(sources GLOBAL PROPERTY INSTR_TEST_${test}_SOURCES)
    get_property(defines GLOBAL PROPERTY INSTR_TEST_${test}_DEFINES)
    get_property(more_includes GLOBAL PROPERTY INSTR_TEST_${test}_INCLUDES)
    get_property(more_depends GLOBAL PROPERTY INSTR_TEST_${test}_DEPENDS)
    list(APPEND includes ${more_includes})
    list(APPEND depends ${more_depends})
    list(POP_FRONT sources main)
    list(APPEND mains ${main})
    list(APPEND helpers ${sources})
    get_property(own_unit GLOBAL PROPERTY INSTR_TEST_${test}_OWN_UNIT)
    if(own_unit AND in_unit GREATER 0)
      _instr_write_unit()
    endif()
    if(in_unit EQUAL 0)
      set(content "// Generated by CMake: tests of ${bundle}.\n#include \"testbundle.h\"\n")
    endif()
    string(APPEND content "\n#define INSTR_TEST_NAME \"${test}\"\n#define INSTR_TEST_ID ${test}\n")
    set(undefs "#undef INSTR_TEST_ID\n#undef INSTR_TEST_NAME\n")
    foreach(define ${defines})
      if(define MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.*)$")
        string(APPEND content "#define ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}\n")
        string(PREPEND undefs "#undef ${CMAKE_MATCH_1}\n")
      else()
        string(APPEND content "#define ${define} 1\n")
        string(PREPEND undefs "#undef ${define}\n")
      endif()
    endforeach()
    string(APPEND content "#include \"${main}\"\n${undefs}")
    math(EXPR in_unit "${in_unit} + 1")
    if(own_unit OR in_unit EQUAL INSTR_TEST_BUNDLE_BATCH)
      _instr_write_unit()
    endif()

    get_property(no_bus GLOBAL PROPERTY INSTR_TEST_${test}_NO_BUS)
    get_property(properties GLOBAL PROPERTY INSTR_TEST_${test}_PROPERTIES)
    get_property(labels GLOBAL PROPERTY INSTR_TEST_${test}_LABELS)
    _instr_register_test(${test} "${no_bus}" "$<TARGET_FILE:${bundle}>;${test}" "${properties}" "${labels}")
  endforeach()
  if(in_unit GREATER 0)
    _instr_write_unit()
  endif()
  list(REMOVE_DUPLICATES helpers)
  # The test files are compiled through the units; AUTOMOC still reads them for their .moc.
  set_source_files_properties(${mains} PROPERTIES HEADER_FILE_ONLY ON)
  set_source_files_properties(${units} PROPERTIES GENERATED ON SKIP_AUTOMOC ON)
  add_executable(${bundle} ${units} ${mains} ${helpers})
  set_target_properties(${bundle} PROPERTIES AUTOMOC ON AUTORCC ON INSTR_TEST_BUNDLE ON
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(INSTR_TEST_MOC_LEAN)
    get_target_property(INSTR_REAL_MOC Qt5::moc IMPORTED_LOCATION)
    configure_file(${INSTR_LEAN_MOC_TEMPLATE} ${CMAKE_BINARY_DIR}/moc-lean.sh @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
    set_target_properties(${bundle} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc-lean.sh)
  endif()
  # AUTOMOC reruns only for files it has seen: when the bundle's files change, its time stamp
  # goes, so a test added to the bundle gets its .moc in an existing build folder too.
  string(MD5 files "${mains};${helpers}")
  if(NOT files STREQUAL "${INSTR_TEST_BUNDLE_FILES_${bundle}}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${bundle}_autogen/timestamp)
    set(INSTR_TEST_BUNDLE_FILES_${bundle} ${files} CACHE INTERNAL "")
  endif()
  target_link_libraries(${bundle} PRIVATE instr::testbundle Qt5::Test ${libs})
  # A test file's types in an unnamed namespace, used in its test class, are no fault when the
  # file is included into a unit (GCC takes it for a header).
  target_compile_options(${bundle} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  if(includes)
    list(REMOVE_DUPLICATES includes)
    target_include_directories(${bundle} PRIVATE ${includes})
  endif()
  if(depends)
    list(REMOVE_DUPLICATES depends)
    add_dependencies(${bundle} ${depends})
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

# instr_gui_icons(<name> <list file> <comment>)
# The icons of a GUI that the framework does not draw, by the framework's drawer: one PNG per name
# of <list file> and colour, in an object library <name> holding their resources (link it as
# $<TARGET_OBJECTS:<name>>).
function(instr_gui_icons name list comment)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
  add_custom_command(OUTPUT ${dir}/${name}.qrc
                     COMMAND viewkit_icongen ${dir} ${list} ${name}.qrc
                     DEPENDS viewkit_icongen ${list}
                     COMMENT "${comment}")
  qt5_add_resources(qrc_sources ${dir}/${name}.qrc)
  add_library(${name} OBJECT ${qrc_sources})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  target_link_libraries(${name} PRIVATE Qt5::Core)
endfunction()
