# Run by `cmake --install` after the program is in place (the install prefix may be chosen only
# now, with --prefix): writes the desktop entry with the installed program's path, and points
# background archiving units that the program wrote earlier (from a build folder, say) at the
# installed program. Expects BRINQUELL_SOURCE_DIR, BRINQUELL_BINARY_DIR, BRINQUELL_BINDIR and
# BRINQUELL_DATADIR (the last two relative to the prefix).

set(exe "${CMAKE_INSTALL_PREFIX}/${BRINQUELL_BINDIR}/brinquell")
if(exe MATCHES "[\n\r\t]")
  message(FATAL_ERROR "The install path holds a line break or tab: ${exe}")
endif()

# The desktop entry: Exec is one quoted argument (with its own escapes, then those of every
# string value), TryExec a plain string value.
set(quoted "${exe}")
string(REPLACE "\\" "\\\\\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\\\"" quoted "${quoted}")
string(REPLACE "`" "\\\\`" quoted "${quoted}")
string(REPLACE "$" "\\\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(BRINQUELL_DESKTOP_EXEC "\"${quoted}\"")
string(REPLACE "\\" "\\\\" BRINQUELL_DESKTOP_TRYEXEC "${exe}")
set(entry "${BRINQUELL_BINARY_DIR}/desktop/org.brinquell.Brinquell.desktop")
configure_file("${BRINQUELL_SOURCE_DIR}/resources/desktop/org.brinquell.Brinquell.desktop.in" "${entry}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${BRINQUELL_DATADIR}/applications" TYPE FILE FILES "${entry}")

# The background archiving units live in the user's own systemd folder, not under the prefix:
# only an install for this user (no DESTDIR) touches them, and only when they are there.
if("$ENV{DESTDIR}" STREQUAL "")
  if(NOT "$ENV{XDG_CONFIG_HOME}" STREQUAL "")
    set(unit_dir "$ENV{XDG_CONFIG_HOME}/systemd/user")
  else()
    set(unit_dir "$ENV{HOME}/.config/systemd/user")
  endif()
  set(service "${unit_dir}/org.brinquell.Brinquell.archiver.service")
  set(timer "${unit_dir}/org.brinquell.Brinquell.archiver.timer")
  if(EXISTS "${service}")
    # The program's own quoting for ExecStart (see BackgroundService).
    set(word "${exe}")
    string(REPLACE "\\" "\\\\" word "${word}")
    string(REPLACE "\"" "\\\"" word "${word}")
    string(REPLACE "%" "%%" word "${word}")
    string(REPLACE "$" "$$" word "${word}")
    file(READ "${BRINQUELL_SOURCE_DIR}/resources/systemd/org.brinquell.Brinquell.archiver.service" text)
    string(REPLACE "@BRINQUELL_EXECUTABLE@" "\"${word}\"" text "${text}")
    file(READ "${service}" current)
    if(NOT current STREQUAL text)
      file(WRITE "${service}" "${text}")
      file(COPY_FILE "${BRINQUELL_SOURCE_DIR}/resources/systemd/org.brinquell.Brinquell.archiver.timer" "${timer}")
      execute_process(COMMAND systemctl --user daemon-reload RESULT_VARIABLE reloaded OUTPUT_QUIET ERROR_QUIET)
      message(STATUS "Background archiving now starts ${exe}")
    endif()
  endif()
endif()
