# Fuzz targets: each tests/fuzz/targets/<name>.cpp is one entry function taking any bytes.
# With VQ_FUZZ (a clang build, `make fuzz`) each becomes a libFuzzer program fuzz_<name>, and our
# libraries are built with coverage for it. Otherwise the tests replay each target's seed corpus
# (tests/fuzz/corpus/<name>) and every crash saved so far (tests/fuzz/regressions/<name>) through
# the same function, so the replay needs no clang.
option(VQ_FUZZ "Build the fuzz targets as libFuzzer programs (needs clang)" OFF)

file(GLOB vq_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/targets/*.cpp)

if(VQ_FUZZ)
  foreach(layer ${VQ_ALL_LAYERS} vq_server_lib ${VQ_MODULES})
    get_target_property(layer_type ${layer} TYPE)
    if(layer_type MATCHES "^(STATIC|SHARED)_LIBRARY$")
      target_compile_options(${layer} PRIVATE -O1 -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
  add_custom_target(fuzz_all)
endif()

# A target links the lowest layers that hold what it includes, so it builds (and can run) before
# the layers above are compiled: the platform alone, the core, the kit, or the features it names.
# One that includes the shell links every layer, as the running client has every screen
# registered. One that speaks HTTP or reads as the stand-in server does links the server's library.
function(vq_fuzz_layers source out)
  file(STRINGS ${source} shell REGEX "#include \"shell/")
  file(STRINGS ${source} features REGEX "#include \"(account|classcircle|attendance|contacts)/")
  file(STRINGS ${source} kit REGEX "#include \"kit/")
  file(STRINGS ${source} core REGEX "#include \"core/")
  file(STRINGS ${source} server REGEX "#include (\"server/|\"tests/fuzz/LoopbackReplies.h\"|<httplib.h>)")
  set(layers platform)
  if(shell)
    set(layers ${VQ_ALL_LAYERS})
  elseif(features)
    set(layers "")
    foreach(line ${features})
      string(REGEX REPLACE ".*#include \"([a-z]+)/.*" "vq_\\1" feature "${line}")
      list(APPEND layers ${feature})
    endforeach()
    list(REMOVE_DUPLICATES layers)
  elseif(kit)
    set(layers vq_kit)
  elseif(core)
    set(layers vq_core)
  endif()
  if(server)
    list(APPEND layers vq_server_lib)
  endif()
  # Inside the browser engine's module: the target links it.
  file(STRINGS ${source} web REGEX "#include \"platform/web/")
  if(web)
    list(APPEND layers vq_web_module)
  endif()
  set(${out} ${layers} PARENT_SCOPE)
endfunction()

foreach(source ${vq_fuzz_sources})
  get_filename_component(name ${source} NAME_WE)
  vq_fuzz_layers(${source} layers)
  if(VQ_FUZZ)
    add_executable(fuzz_${name} ${source})
    target_link_libraries(fuzz_${name} PRIVATE ${layers})
    vq_our_code(fuzz_${name})
    target_compile_options(fuzz_${name} PRIVATE -O1 -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_all fuzz_${name})
  elseif(VQ_BUILD_TESTS)
    add_executable(fuzz_replay_${name} ${source} ${CMAKE_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
    target_link_libraries(fuzz_replay_${name} PRIVATE ${layers})
    vq_our_code(fuzz_replay_${name})
    add_test(NAME fuzz_${name} COMMAND fuzz_replay_${name}
      tests/fuzz/corpus/${name} tests/fuzz/regressions/${name}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300)
  endif()
endforeach()
