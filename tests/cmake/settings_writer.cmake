# A helper program for the settings-file tests: one process of two that write their own keys
# into the same settings file at the same time.
add_executable(settings_writer ${CMAKE_CURRENT_SOURCE_DIR}/support/programs/settings_writer.cpp)
set_target_properties(settings_writer PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/support AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_link_libraries(settings_writer PRIVATE brinquell_core)
add_dependencies(core_tests settings_writer)
