# The Claude tab's key and its API connection test against a private Secret Service.
add_test(NAME SettingsTabsSecretService
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cmake/keychain-session.sh --qt $<TARGET_FILE:SettingsTabsTest>)
set_tests_properties(SettingsTabsSecretService PROPERTIES ENVIRONMENT "${BRINQUELL_TEST_ENV}" TIMEOUT 120)
