# A window started on an X display without a session bus leaves no bus process behind.
add_test(NAME WindowLeavesNoSessionBus
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cmake/window-bus.sh $<TARGET_FILE:brinquell>)
set_tests_properties(WindowLeavesNoSessionBus PROPERTIES
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0;DISPLAY=")
