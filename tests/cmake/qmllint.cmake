# Every QML file of the module passes qmllint (a warning fails the test).
add_test(NAME qmllint COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target brinquell_views_qmllint)
