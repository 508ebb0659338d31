# Every QML file of the module passes qmllint with the compiler's warnings on: any warning fails
# the test. The type registrations are brought up to date first.
add_test(NAME qmllint COMMAND ${CMAKE_COMMAND}
         -DBUILD_DIR=${CMAKE_BINARY_DIR}
         -DQMLLINT=$<TARGET_FILE:Qt6::qmllint>
         -DARGUMENTS=${CMAKE_BINARY_DIR}/src/views/qmllint-arguments.txt
         -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/src/views
         -P ${CMAKE_SOURCE_DIR}/scripts/qmllint-check.cmake)
