# A ThreadSanitizer build (`make tsan`): everything of ours with -fsanitize=thread in place of
# AddressSanitizer, which cannot be combined with it. Included before any target is made; its
# programs are made once the libraries exist:
#   tests_tsan         the platform foundation tests (run loop, queues, notifications, stores);
#   tests_tsan_client  the network, push and core tests, with the stand-in server in process;
#   tests_tsan_threads the classes that start threads of their own: the push client and
#                      its back-off, the media player, the webcam source, the image cache, the
#                      text layout-ahead worker, the stand-in's push channel and busy server.
# Every report fails its run but the ones tests/tsan.supp names, each with its reason.
option(VQ_TSAN "Build with ThreadSanitizer instead of AddressSanitizer" OFF)

function(vq_add_tsan_program test name)
  cmake_parse_arguments(PARSE_ARGV 2 program "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${program_SOURCES})
  target_link_libraries(${name} PRIVATE ${program_LIBRARIES} GTest::gmock_main)
  vq_our_code(${name})
  add_test(NAME ${test} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(${test} PROPERTIES TIMEOUT 900
    ENVIRONMENT "VQ_SOURCE_DIR=${CMAKE_SOURCE_DIR};TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1 suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
endfunction()

function(vq_add_tsan_tests)
  find_package(GTest REQUIRED)
  file(GLOB foundation CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/foundation/*.cpp)
  vq_add_tsan_program(tsan_foundation tests_tsan SOURCES ${foundation} LIBRARIES platform)
  file(GLOB_RECURSE client CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/net/*.cpp ${CMAKE_SOURCE_DIR}/tests/core/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/shell/*.cpp)
  vq_add_tsan_program(tsan_client tests_tsan_client SOURCES ${client} LIBRARIES vq_test_support)
  set(threads tests/platform/devices/PushClientTest.cpp tests/platform/devices/PushBackOffTest.cpp
    tests/platform/devices/MediaPlayerTest.cpp tests/platform/devices/MediaPlayerBoundsTest.cpp
    tests/platform/devices/WebcamFrameSourceTest.cpp tests/platform/services/ImageCacheTest.cpp
    tests/ui/ZKTextViewTest.cpp tests/ui/ZKTextTypesetterTest.cpp
    tests/server/PushChannelTest.cpp tests/server/BusyServerTest.cpp)
  list(TRANSFORM threads PREPEND ${CMAKE_SOURCE_DIR}/)
  vq_add_tsan_program(tsan_threads tests_tsan_threads SOURCES ${threads} LIBRARIES vq_test_support)
  add_custom_target(tsan_all DEPENDS tests_tsan tests_tsan_client tests_tsan_threads)
endfunction()

if(VQ_TSAN)
  set(VQ_SANITIZE OFF)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  cmake_language(DEFER CALL vq_add_tsan_tests)
endif()
