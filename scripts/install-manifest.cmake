# Run last by `cmake --install`: keeps the list of installed files under the prefix as well
# ($PREFIX/share/brinquell/install_manifest.txt), so that `make uninstall` still finds what to
# remove once the build folder is cleaned. Like the build folder's list it names the installed
# paths without DESTDIR, itself included. Expects BRINQUELL_DATADIR (relative to the prefix).

set(kept "${CMAKE_INSTALL_PREFIX}/${BRINQUELL_DATADIR}/brinquell/install_manifest.txt")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${kept}")
list(REMOVE_DUPLICATES CMAKE_INSTALL_MANIFEST_FILES)
string(REPLACE ";" "\n" content "${CMAKE_INSTALL_MANIFEST_FILES}")
message(STATUS "Installing: $ENV{DESTDIR}${kept}")
file(WRITE "$ENV{DESTDIR}${kept}" "${content}\n")
