# The secret-store tests need a Secret Service of their own: a private D-Bus session with
# gnome-keyring, run by a small script (see keychain-session.sh).
add_test(NAME KeychainSecretService
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cmake/keychain-session.sh $<TARGET_FILE:core_tests>)
set_tests_properties(KeychainSecretService PROPERTIES ENVIRONMENT "${BRINQUELL_TEST_ENV}" TIMEOUT 120)
