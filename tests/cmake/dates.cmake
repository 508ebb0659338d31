# The window's dates under the C locale: the interface language alone decides their words.
set_tests_properties(DateFormatTest PROPERTIES ENVIRONMENT
    "${BRINQUELL_TEST_ENV};LC_ALL=C;LANG=C;LANGUAGE=;TZ=Europe/Berlin")
