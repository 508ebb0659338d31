# Runs qmllint over the QML module with the compiler's warnings on and fails on any warning.
# Called by the qmllint test with BUILD_DIR, QMLLINT, ARGUMENTS (the file the views' CMakeLists
# writes) and SOURCE_DIR.
#
# One warning is let through while it stands: the QML tooling cannot see that SidebarModel is a
# QObject while its base class is a template.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target all_qmltyperegistrations
                RESULT_VARIABLE built OUTPUT_QUIET)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the QML type registrations did not build")
endif()

file(STRINGS ${ARGUMENTS} arguments)
execute_process(COMMAND ${QMLLINT} --compiler warning ${arguments}
                WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE linted)
set(report "${out}${err}")

string(REPLACE ";" "," report_lines "${report}")
string(REPLACE "\n" ";" report_lines "${report_lines}")
set(findings "")
foreach(line IN LISTS report_lines)
  if(line MATCHES "^Warning:" AND NOT line MATCHES "SidebarModel is not derived from QObject")
    string(APPEND findings "${line}\n")
  endif()
endforeach()

if(NOT findings STREQUAL "")
  message(FATAL_ERROR "qmllint warnings:\n${findings}\nFull output:\n${report}")
endif()
if(NOT linted EQUAL 0 AND NOT report MATCHES "SidebarModel is not derived from QObject")
  message(FATAL_ERROR "qmllint failed:\n${report}")
endif()
message(STATUS "qmllint: no warnings")
