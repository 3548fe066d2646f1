find_package(GTest REQUIRED)

# Shards per test program: a few, more for the programs whose tests drive whole windows, pages
# and long texts, so that no shard comes near its limit on a busy machine. The client's own
# program gets one shard per test: each starts a client and its server.
set(VQ_TEST_SHARDS 4)
set(VQ_TEST_SHARDS_app 12)
set(VQ_TEST_SHARDS_kit 12)
set(VQ_TEST_SHARDS_attendance 12)
set(VQ_TEST_SHARDS_classcircle 8)
set(VQ_TEST_SHARDS_faults 8)
set(VQ_TEST_SHARDS_platform 14)

# Helpers shared by every test program (fixtures, the in-process stand-in server, ...).
file(GLOB_RECURSE support_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
# The layers' hooks as the client installs them at launch: a test that launches the client's
# delegate installs the same ones.
list(APPEND support_sources ${CMAKE_SOURCE_DIR}/app/LayerHooks.cpp)
if(support_sources)
  add_library(vq_test_support STATIC ${support_sources})
  target_link_libraries(vq_test_support PUBLIC ${VQ_ALL_LAYERS} vq_server_lib GTest::gmock)
  target_include_directories(vq_test_support PUBLIC ${CMAKE_SOURCE_DIR})
  vq_our_code(vq_test_support)
else()
  add_library(vq_test_support INTERFACE)
  target_link_libraries(vq_test_support INTERFACE ${VQ_ALL_LAYERS} vq_server_lib GTest::gmock)
endif()

# One test program per top-level folder: tests/<folder>/**/*.cpp.
file(GLOB test_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
foreach(test_dir ${test_dirs})
  get_filename_component(folder ${test_dir} NAME)
  if(NOT IS_DIRECTORY ${test_dir} OR folder STREQUAL "support" OR folder STREQUAL "fuzz")
    continue()
  endif()
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${test_dir}/*.cpp)
  if(NOT test_sources)
    continue()
  endif()
  add_executable(tests_${folder} ${test_sources})
  target_link_libraries(tests_${folder} PRIVATE vq_test_support GTest::gmock_main)
  vq_our_code(tests_${folder})
  # A few shards per program: one process per test costs more in start-up than the tests take.
  if(DEFINED VQ_TEST_SHARDS_${folder})
    set(shards ${VQ_TEST_SHARDS_${folder}})
  else()
    set(shards ${VQ_TEST_SHARDS})
  endif()
  math(EXPR last_shard "${shards} - 1")
  foreach(shard RANGE 0 ${last_shard})
    add_test(NAME ${folder}_${shard} COMMAND tests_${folder} --gtest_brief=1
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    # A hang fails the shard after a generous limit instead of stalling the whole run.
    set_tests_properties(${folder}_${shard} PROPERTIES TIMEOUT 300
      ENVIRONMENT "VQ_SOURCE_DIR=${CMAKE_SOURCE_DIR};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endforeach()

# The platform's tests look inside the browser engine's module (its session, pages and script
# values): they link it, and so have it from their start; every other program opens it on the
# first web view, as the client does. The code tests draw codes with ZXing to show the camera.
if(TARGET tests_platform)
  target_link_libraries(tests_platform PRIVATE vq_web_module ZXing::ZXing)
endif()
if(TARGET tests_faults)
  target_link_libraries(tests_faults PRIVATE ZXing::ZXing)
endif()

# The window's tests click through the X server (its test extension), as a parent's mouse does.
if(TARGET tests_platform)
  if(NOT TARGET PkgConfig::XTST)
    pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst)
  endif()
  target_link_libraries(tests_platform PRIVATE PkgConfig::XTST)
endif()
