# Unity builds: the C++ sources of a target are compiled in batches of INSTR_UNITY_BATCH, one
# compile unit per batch, so the Qt and standard headers the files share are parsed once per
# batch instead of once per file. Only targets with at least two C++ sources of their own take
# part: a single-file target (most tests) gains nothing and keeps its plain unit, and with it its
# ccache entries. Generated sources (moc, rcc) are never batched.
#
# A file that cannot share a unit with its neighbours is kept apart with the source property
# SKIP_UNITY_BUILD_INCLUSION; a target that cannot take part at all is listed in
# INSTR_UNITY_EXCLUDE (top CMakeLists.txt).

# Gives every target below `dir` (its sub-folders included) a unity build, except those named in
# `exclude`.
function(instr_unity_builds dir exclude)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(bundle ${t} INSTR_TEST_BUNDLE)
    if(t IN_LIST exclude OR bundle)
      continue()  # a test bundle makes compile units of its own
    endif()
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    # Resource sources of qt5_add_resources all define the same file-local names: apart.
    set(resources ${sources})
    list(FILTER resources INCLUDE REGEX "(^|/)qrc_[^/]*\\.cpp$")
    if(resources)
      set_source_files_properties(${resources} TARGET_DIRECTORY ${t}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    list(FILTER sources EXCLUDE REGEX "_autogen/|(^|/)qrc_[^/]*\\.cpp$")
    list(LENGTH sources count)
    if(count GREATER 1)
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON
                            UNITY_BUILD_BATCH_SIZE ${INSTR_UNITY_BATCH})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    instr_unity_builds(${sub} "${exclude}")
  endforeach()
endfunction()
