# The windows on a laptop's screen of 1600 x 1000 pixels at 150 % and at 200 %: the same test
# program twice, each under its own scale factor.
set(BRINQUELL_LAPTOP_TEST_ENV ${BRINQUELL_VIEWS_TEST_ENV})
list(TRANSFORM BRINQUELL_LAPTOP_TEST_ENV REPLACE "^QT_QPA_PLATFORM=.*$"
     "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/screens/laptop.json")
set_tests_properties(SmallScreenWindowTest PROPERTIES ENVIRONMENT "${BRINQUELL_LAPTOP_TEST_ENV};QT_SCALE_FACTOR=1.5")
add_test(NAME SmallScreenWindowTestDouble COMMAND SmallScreenWindowTest)
set_tests_properties(SmallScreenWindowTestDouble PROPERTIES
  ENVIRONMENT "${BRINQUELL_LAPTOP_TEST_ENV};QT_SCALE_FACTOR=2" TIMEOUT 900)
