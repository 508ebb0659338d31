# Run first by `cmake --install`: notes which folders the install is about to make (the
# prefix's own included, and those above it that are not there yet), so that `make uninstall`
# removes them again once they are empty and never removes a folder that was there before. The
# folders an earlier install under the same prefix made stay noted while they are there. The
# last step (install-manifest.cmake) writes the note under BRINQUELL_PREFIX, the prefix as an
# absolute path. Expects BRINQUELL_INSTALL_FOLDERS (the folders files are installed into,
# relative to the prefix) and BRINQUELL_DATADIR.

include("${CMAKE_CURRENT_LIST_DIR}/plain-path.cmake")

# A relative prefix is taken from the folder `cmake --install` runs in, as the install takes it.
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX OUTPUT_VARIABLE prefix)
brinquell_plain_path("${prefix}" prefix)
set(BRINQUELL_PREFIX "${prefix}")
set(made "")
set(note "${prefix}/${BRINQUELL_DATADIR}/brinquell/install_folders.txt")
if(EXISTS "$ENV{DESTDIR}${note}")
  file(STRINGS "$ENV{DESTDIR}${note}" earlier)
  foreach(dir IN LISTS earlier)
    if(IS_DIRECTORY "$ENV{DESTDIR}${dir}")
      list(APPEND made "${dir}")
    endif()
  endforeach()
endif()
foreach(relative IN LISTS BRINQUELL_INSTALL_FOLDERS)
  brinquell_plain_path("${prefix}/${relative}" dir)
  while(NOT IS_DIRECTORY "$ENV{DESTDIR}${dir}")
    list(APPEND made "${dir}")
    cmake_path(GET dir PARENT_PATH parent)
    if(parent STREQUAL dir)
      break()
    endif()
    set(dir "${parent}")
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
set(BRINQUELL_MADE_FOLDERS "${made}")
