# The window's symbols at twice the scale, as on a HiDPI laptop, and at a fractional scale: the
# same test program twice, each under its own scale factor.
set_tests_properties(ScaledWindowTest PROPERTIES ENVIRONMENT "${BRINQUELL_VIEWS_TEST_ENV};QT_SCALE_FACTOR=2")
add_test(NAME ScaledWindowTestFractional COMMAND ScaledWindowTest)
set_tests_properties(ScaledWindowTestFractional PROPERTIES
  ENVIRONMENT "${BRINQUELL_VIEWS_TEST_ENV};QT_SCALE_FACTOR=1.5" TIMEOUT 900)
