# Warnings are errors in our code; sanitizers in Debug builds.
function(vq_our_code target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Werror)
  # GCC's flow warnings can misfire inside libstdc++'s variant and string at -O3; they stay
  # warnings there, so the optimised build shows them without failing on them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized -Wno-error=restrict
      -Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=stringop-overread)
    # GCC 12 sees overlapping copies in every inlined std::string assign, insert and operator+
    # (GCC bugs 105329 and 105651): nothing of ours to change.
    if(CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12 AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
  endif()
  if(VQ_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    # No dynamic-type check: the browser's script engine releases its objects through libstdc++'s
    # inline code as our binary instantiates it, and that check cannot see the engine's hidden
    # type information, so it fails on sound objects.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# One library per layer, made of every .cpp below its folder (a folder's main.cpp is its
# executable's, not the library's):
#   vq_add_layer(name dir [DEPENDS target...] [EXCLUDE file...])
# EXCLUDE: files of the folder built elsewhere (the platform's modules).
# A folder that does not exist yet gives an empty interface library so later layers can name it.
function(vq_add_layer name dir)
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "DEPENDS;EXCLUDE")
  set(deps ${layer_DEPENDS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/${dir}/main\\.cpp$")
  if(layer_EXCLUDE)
    list(REMOVE_ITEM sources ${layer_EXCLUDE})
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${deps})
    target_compile_definitions(${name} PUBLIC ZX_USE_UTF8)
    vq_our_code(${name})
    if(VQ_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
      target_link_options(${name} INTERFACE -fsanitize=address,undefined)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps})
    target_compile_definitions(${name} INTERFACE ZX_USE_UTF8)
  endif()
endfunction()

# The checkout's path reaches only the files that read it, so moving the checkout rebuilds them
# alone and a compiler cache can share every other object between checkouts.
function(vq_source_dir_users)
  foreach(file ${ARGN})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${file})
      set_property(SOURCE ${CMAKE_SOURCE_DIR}/${file} APPEND PROPERTY
        COMPILE_DEFINITIONS VQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    endif()
  endforeach()
endfunction()

# A module of the platform, opened on first use (platform/foundation/LoadableModule.h): a shared
# library beside the programs, which links the outside libraries of its piece and takes
# everything of ours from the program that opens it (every program linking the platform exports
# the whole of it). A test that looks inside the piece links the module as well:
#   vq_add_module(target file-name SOURCES file... DEPENDS target...)
function(vq_add_module name output)
  cmake_parse_arguments(PARSE_ARGV 2 module "" "" "SOURCES;DEPENDS")
  add_library(${name} SHARED ${module_SOURCES})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${output})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PUBLIC ZX_USE_UTF8)
  target_link_libraries(${name} PUBLIC ${module_DEPENDS})
  # What its piece does not use (the platform's other libraries, for their headers) stays unlisted.
  target_link_options(${name} PRIVATE -Wl,--as-needed)
  vq_our_code(${name})
endfunction()
