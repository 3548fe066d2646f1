find_package(GTest REQUIRED)

set(VQ_TEST_SHARDS 4)
math(EXPR VQ_TEST_SHARDS_LAST "${VQ_TEST_SHARDS} - 1")

# Helpers shared by every test program (fixtures, the in-process stand-in server, ...).
file(GLOB_RECURSE support_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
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
  foreach(shard RANGE 0 ${VQ_TEST_SHARDS_LAST})
    add_test(NAME ${folder}_${shard} COMMAND tests_${folder} --gtest_brief=1
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    # A hang fails the shard after a generous limit instead of stalling the whole run.
    set_tests_properties(${folder}_${shard} PROPERTIES TIMEOUT 300
      ENVIRONMENT "VQ_SOURCE_DIR=${CMAKE_SOURCE_DIR};GTEST_TOTAL_SHARDS=${VQ_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endforeach()
