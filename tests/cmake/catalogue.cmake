# The English catalogue holds a finished translation of every text the build extracts: the test
# runs lupdate over the same files with the same options as the build's catalogue.
string(REPLACE ";" "\n" CATALOGUE_SOURCE_LINES "${BRINQUELL_TRANSLATED_SOURCES}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/catalogue-sources.lst "${CATALOGUE_SOURCE_LINES}\n")
set(CATALOGUE_OPTIONS ${BRINQUELL_LUPDATE_OPTIONS} -I ${CMAKE_SOURCE_DIR}/src/appmodel -I ${CMAKE_SOURCE_DIR}/src/core)
string(REPLACE ";" "\n" CATALOGUE_OPTION_LINES "${CATALOGUE_OPTIONS}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/catalogue-options.lst "${CATALOGUE_OPTION_LINES}\n")

qt_add_executable(CatalogueTest ${CMAKE_CURRENT_SOURCE_DIR}/catalogue/CatalogueTest.cpp)
target_link_libraries(CatalogueTest PRIVATE Qt6::Core Qt6::Test)
target_compile_definitions(CatalogueTest PRIVATE
    BRINQUELL_LUPDATE="$<TARGET_FILE:Qt6::lupdate>"
    BRINQUELL_CATALOGUE="${CMAKE_SOURCE_DIR}/resources/translations/brinquell_en.ts"
    BRINQUELL_CATALOGUE_SOURCES="${CMAKE_CURRENT_BINARY_DIR}/catalogue-sources.lst"
    BRINQUELL_CATALOGUE_OPTIONS="${CMAKE_CURRENT_BINARY_DIR}/catalogue-options.lst")
add_test(NAME CatalogueTest COMMAND CatalogueTest)
set_tests_properties(CatalogueTest PROPERTIES ENVIRONMENT "${BRINQUELL_TEST_ENV}")
