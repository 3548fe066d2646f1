# A ThreadSanitizer build (`make tsan`): everything of ours with -fsanitize=thread in place of
# AddressSanitizer, which cannot be combined with it. Included before any target is made; its
# programs are made once the libraries exist:
#   tests_tsan         the platform foundation tests (run loop, queues, notifications, stores);
#   tests_tsan_client  the network, push, core and shell tests (the launch image among them), with
#                      the stand-in server in process;
#   tests_tsan_threads the classes that start threads of their own: the push client and
#                      its back-off, the media player, the webcam source, the image cache, the
#                      text layout-ahead worker, the stand-in's push channel and busy server;
#   tests_tsan_roads   the stand-in's routes through the real HTTP stack, the features' work on
#                      the global queue (post and hand-in uploads, album thumbnails, the avatar
#                      upload), the browser opener's thread, and the planted races below (the
#                      feed's activity-button frames are not here: their test needs the browser
#                      engine, whose own threads and locks ThreadSanitizer cannot follow);
#   tests_tsan_app     the client program itself, built with ThreadSanitizer and run as a parent
#                      runs it: its ending-signal thread (SIGTERM) and the session's end.
# Every report fails its run but the ones tests/tsan.supp names, each with its reason.
#
# The libraries compile in unity batches as in `make test`; the test programs compile their files
# one by one (a test file is in its folder's program as well as here, and a unity batch of the
# folder would take it away from this one). Only what these programs need is built.
option(VQ_TSAN "Build with ThreadSanitizer instead of AddressSanitizer" OFF)

set(vq_tsan_environment "VQ_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1 suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")

# LEAVE_OUT: tests (a gtest filter) that time a loaded machine's sockets and cannot keep their
# limits ten times slower (the trickling connections' 15 s; a camera's cover, encoded on first
# use, within cpp-httplib's default 5 s read limit).
function(vq_add_tsan_program test name)
  cmake_parse_arguments(PARSE_ARGV 2 program "" "LEAVE_OUT" "SOURCES;LIBRARIES")
  add_executable(${name} ${program_SOURCES})
  target_link_libraries(${name} PRIVATE ${program_LIBRARIES} GTest::gmock_main)
  vq_our_code(${name})
  set(filter)
  if(program_LEAVE_OUT)
    set(filter --gtest_filter=-${program_LEAVE_OUT})
  endif()
  add_test(NAME ${test} COMMAND ${name} --gtest_brief=1 ${filter} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(${test} PROPERTIES TIMEOUT 1500 ENVIRONMENT "${vq_tsan_environment}")
endfunction()

# A race planted in our own code beside an outside library's frames (tests/*/Planted*RaceTest.cpp,
# skipped unless VQ_PLANTED_RACES is set): the run passes only when ThreadSanitizer reports it,
# so no entry of tests/tsan.supp can hide a race of ours behind that library.
function(vq_add_planted_race test program filter)
  add_test(NAME ${test} COMMAND ${program} --gtest_filter=${filter} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(${test} PROPERTIES TIMEOUT 600 ENVIRONMENT "${vq_tsan_environment};VQ_PLANTED_RACES=1"
    PASS_REGULAR_EXPRESSION "WARNING: ThreadSanitizer: data race")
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
    tests/kit/ZKTextViewTest.cpp tests/kit/ZKTextTypesetterTest.cpp
    tests/server/PushChannelTest.cpp tests/server/BusyServerTest.cpp)
  list(TRANSFORM threads PREPEND ${CMAKE_SOURCE_DIR}/)
  vq_add_tsan_program(tsan_threads tests_tsan_threads SOURCES ${threads} LIBRARIES vq_test_support)

  # The stand-in's routes, each test a client of the in-process server over loopback.
  file(GLOB server CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/server/*.cpp)
  list(REMOVE_ITEM server ${CMAKE_SOURCE_DIR}/tests/server/PushChannelTest.cpp ${CMAKE_SOURCE_DIR}/tests/server/BusyServerTest.cpp)
  set(roads
    # the post's uploads
    tests/classcircle/feed/SendRoadTest.cpp
    # the hand-in's uploads, sent from the global queue as the detail screen sends them (the
    # screen's own test needs the browser engine)
    tests/classcircle/familyactive/FamilyActiveBussinessTest.cpp
    # the avatar's upload
    tests/account/AvatarSendTest.cpp
    # album thumbnails
    tests/platform/photos/PhotoLibraryTest.cpp
    # the browser opener's thread
    tests/platform/display/DesktopLinksTest.cpp
    # the planted race in a cairo write callback
    tests/platform/graphics/PlantedCairoRaceTest.cpp)
  list(TRANSFORM roads PREPEND ${CMAKE_SOURCE_DIR}/)
  vq_add_tsan_program(tsan_roads tests_tsan_roads SOURCES ${server} ${roads} LIBRARIES vq_test_support
    LEAVE_OUT FamilySharesTest.TricklingConnections*:FixturePicturesTest.EveryPictureTheFixturesNameIsServed)
  vq_add_planted_race(tsan_planted_route_race tests_tsan_roads PlantedRouteRace.*)
  vq_add_planted_race(tsan_planted_cairo_race tests_tsan_roads PlantedCairoRace.*)

  # The client program, started as a separate process by these tests: its reports end it with
  # ThreadSanitizer's status, which the tests see. The close during an upload joins this list.
  set(app tests/app/WindowLaunchTest.cpp)
  list(TRANSFORM app PREPEND ${CMAKE_SOURCE_DIR}/)
  vq_add_tsan_program(tsan_app tests_tsan_app SOURCES ${app} LIBRARIES vq_test_support)
  add_dependencies(tests_tsan_app vaxiqo)

  add_custom_target(tsan_all DEPENDS tests_tsan tests_tsan_client tests_tsan_threads tests_tsan_roads tests_tsan_app)
endfunction()

if(VQ_TSAN)
  set(VQ_SANITIZE OFF)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  cmake_language(DEFER CALL vq_add_tsan_tests)
endif()
