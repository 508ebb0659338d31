# A helper program for the single-application guard test: two real processes meet at the lock.
qt_add_executable(single_instance_probe ${CMAKE_CURRENT_SOURCE_DIR}/support/programs/single_instance_probe.cpp)
set_target_properties(single_instance_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/support)
target_link_libraries(single_instance_probe PRIVATE brinquell_appmodel)
add_dependencies(SingleInstanceTest single_instance_probe)
