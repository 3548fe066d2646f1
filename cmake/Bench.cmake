find_package(benchmark REQUIRED)

# One program per bench/*.cpp; `make bench` runs them from a Release build.
file(GLOB bench_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(source ${bench_sources})
  get_filename_component(name ${source} NAME_WE)
  add_executable(bench_${name} ${source})
  target_link_libraries(bench_${name} PRIVATE ${VQ_ALL_LAYERS} vq_server_lib benchmark::benchmark)
  vq_our_code(bench_${name})
endforeach()

# The wheel benchmark turns the wheel through the X server, as a parent's mouse does.
if(NOT TARGET PkgConfig::XTST)
  pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst)
endif()
target_link_libraries(bench_web_scroll PRIVATE PkgConfig::XTST)
