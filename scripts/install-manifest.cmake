# Run last by `cmake --install`: keeps the list of installed files under the prefix as well
# ($PREFIX/share/brinquell/install_manifest.txt), so that `make uninstall PREFIX=…` finds what
# to remove under that prefix and nowhere else, also once the build folder is cleaned. Like the
# build folder's list it names the installed paths without DESTDIR, itself included. Beside it,
# install_folders.txt names the folders the install made (noted by install-folders.cmake, which
# ran first, and set BRINQUELL_PREFIX). Expects BRINQUELL_DATADIR (relative to the prefix).

set(kept "${BRINQUELL_PREFIX}/${BRINQUELL_DATADIR}/brinquell/install_manifest.txt")
set(folders "${BRINQUELL_PREFIX}/${BRINQUELL_DATADIR}/brinquell/install_folders.txt")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${folders}" "${kept}")
list(REMOVE_DUPLICATES CMAKE_INSTALL_MANIFEST_FILES)
string(REPLACE ";" "\n" content "${BRINQUELL_MADE_FOLDERS}")
message(STATUS "Installing: $ENV{DESTDIR}${folders}")
file(WRITE "$ENV{DESTDIR}${folders}" "${content}\n")
string(REPLACE ";" "\n" content "${CMAKE_INSTALL_MANIFEST_FILES}")
message(STATUS "Installing: $ENV{DESTDIR}${kept}")
file(WRITE "$ENV{DESTDIR}${kept}" "${content}\n")
