# `cmake --install` of this build into a throw-away prefix and the uninstall script after it.
add_test(NAME InstallAndUninstall
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cmake/install-check.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(InstallAndUninstall PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0")
