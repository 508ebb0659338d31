# Runs qmllint over the QML module with the compiler's warnings and unused imports on and fails
# on any warning, then reads every QML file for looks that belong to the theme: a literal radius,
# font size, font family or colour, or a colour computed in QML. Called by the qmllint test with
# BUILD_DIR, QMLLINT, ARGUMENTS (the file the views' CMakeLists writes) and SOURCE_DIR.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target all_qmltyperegistrations
                RESULT_VARIABLE built OUTPUT_QUIET)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the QML type registrations did not build")
endif()

file(STRINGS ${ARGUMENTS} arguments)
execute_process(COMMAND ${QMLLINT} --compiler warning --unused-imports warning ${arguments}
                WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE linted)
set(report "${out}${err}")

string(REPLACE ";" "," report_lines "${report}")
string(REPLACE "\n" ";" report_lines "${report_lines}")
set(findings "")
foreach(line IN LISTS report_lines)
  if(line MATCHES "^Warning:")
    string(APPEND findings "${line}\n")
  endif()
endforeach()

if(NOT findings STREQUAL "")
  message(FATAL_ERROR "qmllint warnings:\n${findings}\nFull output:\n${report}")
endif()
if(NOT linted EQUAL 0)
  message(FATAL_ERROR "qmllint failed:\n${report}")
endif()

# Each pattern with what it finds; a line matching one names its file and line. A zero is no
# look (a square corner, a size not set yet).
set(token_checks
    "radius *: *([1-9]|0?\\.[0-9])|a literal radius"
    "(pointSize|pixelSize|fontSize|textSize) *: *([1-9]|0?\\.[0-9])|a literal font size"
    "family *: *\"|a literal font family"
    "\"#[0-9a-fA-F]+\"|a literal colour"
    "Qt\\.(rgba|hsla|hsva|lighter|darker|tint)|a colour computed in QML")
file(GLOB_RECURSE qml_files ${SOURCE_DIR}/qml/*.qml)
set(literals "")
foreach(qml IN LISTS qml_files)
  # One list entry a line: semicolons and brackets would split or join entries.
  file(READ ${qml} text)
  string(REGEX REPLACE "[][;]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    foreach(check IN LISTS token_checks)
      string(REGEX REPLACE "\\|[^|]*$" "" pattern "${check}")
      string(REGEX REPLACE "^.*\\|" "" what "${check}")
      if(line MATCHES "${pattern}")
        file(RELATIVE_PATH name ${SOURCE_DIR} ${qml})
        string(STRIP "${line}" shown)
        string(APPEND literals "${name}:${number}: ${what}: ${shown}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(NOT literals STREQUAL "")
  message(FATAL_ERROR "looks outside the theme (take them from Theme by name):\n${literals}")
endif()
message(STATUS "qmllint: no warnings, no literal looks")
