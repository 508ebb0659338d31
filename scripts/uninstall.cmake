# `make uninstall PREFIX=…`: removes every file the last `make install` put under that prefix,
# by the list the install keeps there (share/brinquell/install_manifest.txt), and then the
# folders the install made (share/brinquell/install_folders.txt) and the program's own folders
# once they are empty. Only that list is read, and only paths under the prefix are removed: a
# prefix never installed to removes nothing, however many installs there are elsewhere. Without
# a list it says so and fails (exit status 1): a mistyped prefix must not look like a removed
# install. Background archiving units that start a removed program are switched off and removed
# as well: they would only fail.
# Usage: cmake -DBRINQUELL_PREFIX=~/.local -P scripts/uninstall.cmake
cmake_minimum_required(VERSION 3.25)

# A path without "//", "." and a trailing "/".
function(brinquell_plain_path path out)
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE "(.)/+$" "\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

if("${BRINQUELL_PREFIX}" STREQUAL "")
  message(FATAL_ERROR "Which install? Give its prefix: cmake -DBRINQUELL_PREFIX=<prefix> -P scripts/uninstall.cmake")
endif()
cmake_path(ABSOLUTE_PATH BRINQUELL_PREFIX OUTPUT_VARIABLE prefix)
brinquell_plain_path("${prefix}" prefix)
set(manifest "${prefix}/share/brinquell/install_manifest.txt")
if(NOT EXISTS "${manifest}")
  # Said on one line of its own; the error after it only sets the exit status.
  message(NOTICE "Nothing to uninstall under ${prefix}: there is no ${manifest}, the list that "
                 "`make install` keeps under its prefix. Give the PREFIX you installed with "
                 "(`make uninstall PREFIX=<prefix>`; without PREFIX it is ~/.local).")
  message(FATAL_ERROR "Nothing was removed.")
endif()
# The folders the install made: the prefix, folders in it, and those above it that it made.
set(made "")
if(EXISTS "${prefix}/share/brinquell/install_folders.txt")
  file(STRINGS "${prefix}/share/brinquell/install_folders.txt" noted)
  foreach(dir IN LISTS noted)
    brinquell_plain_path("${dir}" dir)
    cmake_path(IS_PREFIX prefix "${dir}" inside)
    cmake_path(IS_PREFIX dir "${prefix}" above)
    if(inside OR above)
      list(APPEND made "${dir}")
    endif()
  endforeach()
endif()

message(STATUS "Removing what ${manifest} lists")
file(STRINGS "${manifest}" installed)
set(removed "")
set(folders "${made}")
foreach(f IN LISTS installed)
  brinquell_plain_path("${f}" path)
  cmake_path(IS_PREFIX prefix "${path}" inside)
  if(NOT inside OR path STREQUAL prefix)
    message(WARNING "Left as it is, as it is not under ${prefix}: ${f}")
    continue()
  endif()
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    file(REMOVE "${path}")
    message(STATUS "Removed ${path}")
  endif()
  list(APPEND removed "${path}")
  # The program's own folders (lib/brinquell, share/brinquell/systemd) go too, noted or not.
  cmake_path(GET path PARENT_PATH dir)
  while(NOT dir STREQUAL prefix)
    cmake_path(RELATIVE_PATH dir BASE_DIRECTORY "${prefix}" OUTPUT_VARIABLE below)
    if("/${below}/" MATCHES "/brinquell/")
      list(APPEND folders "${dir}")
    endif()
    cmake_path(GET dir PARENT_PATH dir)
  endwhile()
endforeach()

# Deepest first (a folder sorts before those inside it); only empty ones, so a folder that holds
# anything else stays.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(dir IN LISTS folders)
  if(dir STREQUAL "" OR NOT IS_DIRECTORY "${dir}" OR IS_SYMLINK "${dir}")
    continue()
  endif()
  file(GLOB left LIST_DIRECTORIES true "${dir}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${dir}")
    message(STATUS "Removed the empty folder ${dir}")
  endif()
endforeach()

if(NOT "$ENV{XDG_CONFIG_HOME}" STREQUAL "")
  set(unit_dir "$ENV{XDG_CONFIG_HOME}/systemd/user")
else()
  set(unit_dir "$ENV{HOME}/.config/systemd/user")
endif()
set(service "${unit_dir}/org.brinquell.Brinquell.archiver.service")
if(EXISTS "${service}")
  file(STRINGS "${service}" exec_lines REGEX "^ExecStart=\"")
  if(exec_lines)
    list(GET exec_lines 0 line)
    string(REGEX REPLACE "^ExecStart=\"(([^\"\\\\]|\\\\.)*)\".*$" "\\1" word "${line}")
    string(REPLACE "\\\\" "@BACKSLASH@" word "${word}")
    string(REPLACE "\\\"" "\"" word "${word}")
    string(REPLACE "@BACKSLASH@" "\\" word "${word}")
    string(REPLACE "%%" "%" word "${word}")
    string(REPLACE "$$" "$" word "${word}")
    brinquell_plain_path("${word}" word)
    if(word IN_LIST removed)
      execute_process(COMMAND systemctl --user disable --now org.brinquell.Brinquell.archiver.timer
                      OUTPUT_QUIET ERROR_QUIET)
      file(REMOVE "${service}" "${unit_dir}/org.brinquell.Brinquell.archiver.timer")
      execute_process(COMMAND systemctl --user daemon-reload OUTPUT_QUIET ERROR_QUIET)
      message(STATUS "Background archiving switched off: its units started ${word}")
    endif()
  endif()
endif()
