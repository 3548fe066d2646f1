# With clang installed (scripts/setup-fuzz-deps), the tests also compile what `make fuzz` builds
# (our libraries and the fuzz targets) with clang, syntax and templates only: clang checks
# templates GCC lets pass, and the fuzz build must not break unnoticed between fuzzing runs.
find_program(VQ_CLANG_CXX clang++)
if(NOT VQ_CLANG_CXX OR VQ_FUZZ OR NOT VQ_BUILD_TESTS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  return()
endif()

set(vq_clang_targets ${VQ_ALL_LAYERS} ${VQ_MODULES})
foreach(source ${vq_fuzz_sources})
  get_filename_component(name ${source} NAME_WE)
  list(APPEND vq_clang_targets fuzz_replay_${name})
endforeach()

foreach(target ${vq_clang_targets})
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_source_file_property(header_only ${source} HEADER_FILE_ONLY)
    if(header_only OR NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE)
    get_filename_component(stem ${source} NAME_WE)
    if(NOT path MATCHES "/unity/")
      file(RELATIVE_PATH stem ${CMAKE_SOURCE_DIR} ${path})
      string(REGEX REPLACE "[/.]" "_" stem ${stem})
    endif()
    add_test(NAME clang_${target}_${stem}
      COMMAND ${CMAKE_COMMAND} -DCLANG=${VQ_CLANG_CXX} -DSOURCE=${path}
        -DCOMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json -P ${CMAKE_SOURCE_DIR}/cmake/ClangSyntax.cmake)
    set_tests_properties(clang_${target}_${stem} PROPERTIES LABELS clang TIMEOUT 600)
  endforeach()
endforeach()
