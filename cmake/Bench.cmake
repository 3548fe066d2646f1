find_package(benchmark REQUIRED)

# The benchmarks that start the stand-in server read its fixtures from the checkout.
vq_source_dir_users(bench/push_flood.cpp)

# One program per bench/*.cpp; `make bench` runs them from a Release build.
file(GLOB bench_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(source ${bench_sources})
  get_filename_component(name ${source} NAME_WE)
  add_executable(bench_${name} ${source})
  target_link_libraries(bench_${name} PRIVATE ${VQ_ALL_LAYERS} vq_server_lib benchmark::benchmark)
  vq_our_code(bench_${name})
endforeach()

# The cold start's floor: a program of its own linking only what its work needs (the store, the
# property lists, Pango and Cairo), so its loader pays for no more than that work. Not a bench_*
# program: bench_cold_start runs it in turn with the client.
add_executable(vaxiqo-cold-start-floor ${CMAKE_SOURCE_DIR}/bench/floor/cold_start_floor.cpp)
target_link_libraries(vaxiqo-cold-start-floor PRIVATE PkgConfig::SQLITE PkgConfig::PLIST PkgConfig::CAIRO PkgConfig::PANGO)
target_link_options(vaxiqo-cold-start-floor PRIVATE -Wl,--as-needed)
vq_our_code(vaxiqo-cold-start-floor)
add_dependencies(bench_cold_start vaxiqo-cold-start-floor vaxiqo)

# The web rows look inside the browser engine's module; the video row's floor is libav alone.
foreach(web bench_web_article bench_web_idle bench_web_scroll)
  target_link_libraries(${web} PRIVATE vq_web_module)
endforeach()
target_link_libraries(bench_video_decode PRIVATE PkgConfig::FFMPEG)

# The wheel and drag benchmarks move the mouse through the X server, as a parent's hand does.
if(NOT TARGET PkgConfig::XTST)
  pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst)
endif()
target_link_libraries(bench_web_scroll PRIVATE PkgConfig::XTST)
target_link_libraries(bench_window_frames PRIVATE PkgConfig::XTST)
