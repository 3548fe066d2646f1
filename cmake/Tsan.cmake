# A ThreadSanitizer build (`make tsan`): everything of ours with -fsanitize=thread in place of
# AddressSanitizer, which cannot be combined with it. Included before any target is made; the
# program it runs, the platform foundation tests (run loop, queues, notifications, stores), is
# made once the libraries exist.
option(VQ_TSAN "Build with ThreadSanitizer instead of AddressSanitizer" OFF)

function(vq_add_tsan_tests)
  find_package(GTest REQUIRED)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/foundation/*.cpp)
  add_executable(tests_tsan ${sources})
  target_link_libraries(tests_tsan PRIVATE platform GTest::gmock_main)
  vq_our_code(tests_tsan)
  add_test(NAME tsan_foundation COMMAND tests_tsan --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(tsan_foundation PROPERTIES TIMEOUT 600
    ENVIRONMENT "VQ_SOURCE_DIR=${CMAKE_SOURCE_DIR};TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1")
endfunction()

if(VQ_TSAN)
  set(VQ_SANITIZE OFF)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  cmake_language(DEFER CALL vq_add_tsan_tests)
endif()
