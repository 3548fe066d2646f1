# Unity builds: each library and test program compiles its sources in batches, so the standard
# library headers that every file includes are parsed once per batch instead of once per file.
# Names at file scope must therefore differ between the files of one target: shared texts and
# helpers live in their folder's header, not in copies. A file with compile definitions of its
# own (the checkout's path) is compiled alone.
#
# The batch files include their members by paths relative to themselves, not CMake's absolute
# ones, so a batch reads the same in every checkout and a compiler cache can share its object.
option(VQ_UNITY_BUILD "Compile each target's sources in batches" ON)
set(VQ_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch")

function(vq_unity_batch target index members)
  set(dir ${CMAKE_BINARY_DIR}/unity)
  set(content "// Generated: one batch of ${target}'s sources.\n")
  foreach(member ${members})
    file(RELATIVE_PATH relative ${dir} ${member})
    string(APPEND content "#include \"${relative}\"\n")
  endforeach()
  set(batch ${dir}/${target}_${index}.cpp)
  file(CONFIGURE OUTPUT ${batch} CONTENT "${content}")
  set_source_files_properties(${members} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batch})
  # Test fixtures sit in anonymous namespaces and the tests derived from them outside; GCC takes
  # an included .cpp for a header and warns about that, though each file is still compiled once.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${batch} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
endfunction()

function(vq_unity_build target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  # The ThreadSanitizer build's programs take test files of several folders: batches of the
  # folders' own programs would take those files away from them (cmake/Tsan.cmake).
  if(VQ_TSAN AND type STREQUAL "EXECUTABLE")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(members)
  set(index 0)
  foreach(source ${sources})
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    if(NOT source MATCHES "\\.cpp$" OR definitions)
      continue()
    endif()
    list(APPEND members ${source})
    list(LENGTH members count)
    if(count EQUAL VQ_UNITY_BATCH_SIZE)
      vq_unity_batch(${target} ${index} "${members}")
      math(EXPR index "${index} + 1")
      set(members)
    endif()
  endforeach()
  list(LENGTH members count)
  if(count GREATER 1)
    vq_unity_batch(${target} ${index} "${members}")
  endif()
endfunction()

# Call once every target is defined.
function(vq_unity_build_all)
  if(NOT VQ_UNITY_BUILD)
    return()
  endif()
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    vq_unity_build(${target})
  endforeach()
endfunction()
